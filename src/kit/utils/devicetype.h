#pragma once

#include <QString>

// Where the device's hardware model code comes from: the system's machine name.
class MachineNameSource
{
public:
    virtual ~MachineNameSource() = default;
    virtual QString machineName() const = 0;
};

// The kernel's machine name (uname -m: "x86_64", "aarch64"), the same kind of value as the
// phone's "hw.machine"; the CPU architecture Qt reports when the kernel gives none.
class LinuxMachineNameSource final : public MachineNameSource
{
public:
    QString machineName() const override;
};

class deviceType final
{
public:
    // The marketing name of the device (sent at start-up and in the feedback chat): the model
    // code looked up in the known table, or the code itself when it is not there. "i386" and
    // "x86_64" name a phone simulator only on the phone's own platform: here they are the
    // machine itself and are answered as they are.
    static QString getCurrentDeviceModel();
    static QString getCurrentDeviceModel(const MachineNameSource &source);
    static QString modelNameForCode(const QString &code);

    // A new random UUID as upper-case hex with hyphens.
    static QString gen_uuid();
};
