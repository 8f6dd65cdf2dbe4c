#include "platform/storage/connectiongate.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <atomic>

struct ConnectionGate::Turn
{
    std::mutex mutex;
    std::atomic_int waiting {0};
};

namespace {

// One turn per file while anyone holds or waits for it; a path that is no longer used is
// forgotten on a later lookup, so the table stays as small as the set of open stores.
class Turns final
{
public:
    std::shared_ptr<ConnectionGate::Turn> find(const QString &path, bool create);

private:
    std::mutex m_mutex;
    QHash<QString, std::weak_ptr<ConnectionGate::Turn>> m_turns;
};

// The same file under two spellings ("a/../b", a relative path) shares one turn.
QString keyOf(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Never destroyed: a store may still open or close while the process ends (a checkpoint on its
// thread, a store of a static), after any static made later than this table has gone.
Turns &turns()
{
    static Turns *const table = new Turns;
    return *table;
}

} // namespace

std::shared_ptr<ConnectionGate::Turn> Turns::find(const QString &path, bool create)
{
    const QString key = keyOf(path);
    const std::lock_guard lock(m_mutex);
    if (std::shared_ptr<ConnectionGate::Turn> turn = m_turns.value(key).lock())
        return turn;
    if (!create)
        return nullptr;
    m_turns.removeIf([](const auto &entry) { return entry.value().expired(); });
    auto turn = std::make_shared<ConnectionGate::Turn>();
    m_turns.insert(key, turn);
    return turn;
}

ConnectionGate::ConnectionGate(const QString &databasePath)
    : m_turn(turns().find(databasePath, true))
{
    ++m_turn->waiting;
    m_lock = std::unique_lock(m_turn->mutex);
    --m_turn->waiting;
}

ConnectionGate::~ConnectionGate() = default;

int ConnectionGate::waiting(const QString &databasePath)
{
    const std::shared_ptr<Turn> turn = turns().find(databasePath, false);
    return turn ? turn->waiting.load() : 0;
}
