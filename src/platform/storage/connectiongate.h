#pragma once

#include <QString>

#include <memory>
#include <mutex>

// The app's own SQLite connections to one file open and close one at a time: each holds the
// file's turn (one mutex per file in the process) while it opens or closes.
//
// The last connection to close a WAL database folds the journal back into the file and deletes
// it, holding the file to itself meanwhile: with a large journal and a busy disk that takes
// longer than the short busy time-out a store keeps for other processes, and an open that meets
// it is refused. A background checkpoint ending on its own thread just after its store closed is
// such a last connection. Taking turns here makes the app's own open wait for its own close
// instead, so only another process ever meets the time-out.
//
// Reads and writes need no turn: an open WAL connection keeps a shared lock on the file until it
// closes, so no other connection's close can take the file while it is in use.
class ConnectionGate final
{
public:
    // Waits for the file's turn; holds it until destroyed.
    explicit ConnectionGate(const QString &databasePath);
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate &) = delete;
    ConnectionGate &operator=(const ConnectionGate &) = delete;

    // How many of the app's connections wait for the file's turn now (tests).
    static int waiting(const QString &databasePath);

    struct Turn; // one file's turn (the .cpp keeps the table of them)

private:
    std::shared_ptr<Turn> m_turn;
    std::unique_lock<std::mutex> m_lock;
};
