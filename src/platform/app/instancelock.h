#pragma once

#include <QLockFile>
#include <QString>

// Says which process is the one running app of a data folder: a lock file in the folder, held
// for as long as the app runs. Two processes on one folder would write over each other's stores,
// so a launch that does not get the lock is a second one. A lock left by an instance that was
// killed does not keep the learner out: QLockFile takes it over once the process it names no
// longer runs (its age plays no part, since the app holds it for as long as it runs). Where the
// volume lets nobody replace that file (full, or read-only), the file is kept as it is and held
// in place: the holder of a lock file keeps the kernel's lock on it open, so a file nobody holds
// is left over, whatever process its pid names now.
class InstanceLock final
{
public:
    enum State {
        Held, // this process is the folder's instance
        HeldElsewhere, // a running process is
        LeftOver, // the lock of a process that ended, which the volume does not let us replace;
                  // this process holds it where it is (or, where the volume has no file locks,
                  // nothing holds it): only the local socket can tell whether an instance runs
        Unusable, // no lock can be kept in the folder (no rights, a read-only volume)
    };

    // `filePath` defaults to defaultFilePath().
    explicit InstanceLock(const QString &filePath = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // Takes the lock when no running process holds it; at once, never waiting.
    State tryTake();
    bool isHeld() const { return m_lock.isLocked() || m_leftOver >= 0; }
    QString filePath() const { return m_lock.fileName(); }

    // The lock of the data folder in use (AppDirs: --data-dir, or the standard documents folder).
    static QString defaultFilePath();

private:
    State judgeTakenLock();

    QLockFile m_lock;
    int m_leftOver = -1; // the descriptor of a left-over lock file held in place
};
