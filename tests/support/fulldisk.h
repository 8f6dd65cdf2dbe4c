#pragma once

#include <QString>
#include <QTemporaryDir>

#include <chrono>

// A small RAM disk (tmpfs) mounted on a fresh folder for one test, which the test fills to the
// last byte and frees again: the truest full disk, where creating a journal fails as it does on
// a phone. Mounting needs the right to (root, as in CI); isMounted() tells whether it worked, so
// a test without it can skip. Unmounted when the object goes (detached at once, whatever
// still has files open on it).
class FullDisk final
{
public:
    explicit FullDisk(qint64 bytes = 8 * 1024 * 1024);
    ~FullDisk();
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }

    // Writes a filler file until the disk takes no byte more; whether it got there.
    bool fill();
    // Takes the filler away.
    void free();
    // Remounts the disk read-only, or writable again; whether it worked. Unmounts it; whether it
    // worked. A file open for writing on the disk keeps it writable (any open file keeps it
    // mounted): both wait, at most kReleaseBound, while the kernel answers so, since it may let
    // go of a killed process's files a few milliseconds after the process was reaped.
    bool setReadOnly(bool readOnly);
    bool unmount();

    static constexpr std::chrono::seconds kReleaseBound {5};

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
