#pragma once

#include <QString>

// Where the device's hardware model code comes from. The phone asked the system for its machine
// name; on Linux the honest answer is the board's product name, else the machine architecture.
class MachineNameSource
{
public:
    virtual ~MachineNameSource() = default;
    virtual QString machineName() const = 0;
};

// Reads /sys/devices/virtual/dmi/id/product_name, falling back to the kernel's machine name
// (uname -m, the same kind of value as "hw.machine").
class LinuxMachineNameSource final : public MachineNameSource
{
public:
    explicit LinuxMachineNameSource(
        QString productNameFile = QStringLiteral("/sys/devices/virtual/dmi/id/product_name"));
    QString machineName() const override;

private:
    QString m_productNameFile;
};

class deviceType final
{
public:
    // The marketing name of the device (sent at start-up and in the feedback chat): the model
    // code looked up in the known table, or the code itself when it is not there.
    static QString getCurrentDeviceModel();
    static QString getCurrentDeviceModel(const MachineNameSource &source);
    static QString modelNameForCode(const QString &code);

    // A new random UUID as upper-case hex with hyphens.
    static QString gen_uuid();
};
