#include "platform/messaging/messagestoreschema.h"

#include "platform/messaging/chatmessage.h"
#include "platform/messaging/messagestore.h"

#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Q_DECLARE_LOGGING_CATEGORY(lcMessageStore)

namespace MessageStoreSchema {

namespace {

// 4: rows in the order of the messages' times; deleted messages remembered.
constexpr int kVersion = 4;

bool exec(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    qCWarning(lcMessageStore) << "statement failed:" << q.lastError().text();
    return false;
}

} // namespace

QString orderSecond()
{
    return QStringLiteral("timestamp / 1000");
}

// Written with literal values: SQLite serves a statement from a partial index only when its
// condition is plainly the index's own.
QString unfinishedSends()
{
    return QStringLiteral("direction = %1 AND status IN (%2, %3)")
        .arg(int(MessageDirection::Send))
        .arg(int(MessageStatus::Pending))
        .arg(int(MessageStatus::Delivering));
}

QString sendsNotReadAcked()
{
    return QStringLiteral("direction = %1 AND read_acked = 0").arg(int(MessageDirection::Send));
}

bool ensureCurrent(QSqlDatabase &db, bool *created)
{
    *created = false;
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("PRAGMA user_version")) || !q.next())
        return false;
    // A store of this version is opened without writing: the login's first open happens aside
    // (see MessagingClient::login), so the one on the main thread stays short.
    if (q.value(0).toInt() == kVersion)
        return true;
    q.finish();
    if (!exec(q, QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'messages'")))
        return false;
    const bool fresh = !q.next();
    q.finish();
    QStringList steps {
        QStringLiteral("CREATE TABLE IF NOT EXISTS conversations ("
                       "id TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS messages ("
                       "seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "conversation TEXT NOT NULL, id TEXT NOT NULL, "
                       "chat_type INTEGER NOT NULL, direction INTEGER NOT NULL, "
                       "sender TEXT NOT NULL, receiver TEXT NOT NULL, "
                       "status INTEGER NOT NULL, timestamp INTEGER NOT NULL, "
                       "is_read INTEGER NOT NULL, read_acked INTEGER NOT NULL, "
                       "deliver_acked INTEGER NOT NULL, kind INTEGER NOT NULL, "
                       "body TEXT NOT NULL, ext TEXT NOT NULL, "
                       "UNIQUE (conversation, id))"),
        // A conversation's messages in the order of their times. SQLite appends the row id to
        // every index, so the messages of one second keep the order they arrived in (in an
        // earlier store too: the index is built from the stored times). A page is a short walk
        // from one entry.
        QStringLiteral("CREATE INDEX IF NOT EXISTS messages_in_time ON messages (conversation, ")
            + orderSecond() + u')',
        // The index by conversation alone that earlier versions kept: the one above serves.
        QStringLiteral("DROP INDEX IF EXISTS messages_by_conversation"),
        // Unread messages are counted here, never among all of a conversation's: with both
        // columns the query planner takes this index over the one above.
        QStringLiteral("DROP INDEX IF EXISTS messages_unread"),
        QStringLiteral("CREATE INDEX messages_unread ON messages (conversation, is_read) "
                       "WHERE is_read = 0"),
        // Unfinished sends are few: opening finds them here, not in the whole history.
        QStringLiteral("CREATE INDEX IF NOT EXISTS messages_unfinished_sends ON messages "
                       "(status) WHERE ")
            + unfinishedSends(),
        // A read marker finds the sends it covers here, among few.
        QStringLiteral("CREATE INDEX IF NOT EXISTS messages_sends_not_read ON messages "
                       "(conversation) WHERE ")
            + sendsNotReadAcked(),
        QStringLiteral("CREATE TABLE IF NOT EXISTS marks ("
                       "name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"),
        // The messages the learner deleted: a catch-up that reads them again does not store
        // them again.
        QStringLiteral("CREATE TABLE IF NOT EXISTS removed_messages ("
                       "conversation TEXT NOT NULL, id TEXT NOT NULL, "
                       "PRIMARY KEY (conversation, id)) WITHOUT ROWID"),
        QStringLiteral("PRAGMA user_version = %1").arg(kVersion),
    };
    // Written with the tables: a new store says so even when the disk is full by the time the
    // store is first used.
    if (fresh) {
        steps.append(QStringLiteral("INSERT INTO marks (name, value) VALUES ('%1', '%2')")
                         .arg(kFirstStartMark, kFirstStartNew));
    }
    // One transaction: the file is this version's whole or as it was.
    if (!db.transaction())
        return false;
    for (const QString &step : steps) {
        if (!exec(q, step)) {
            db.rollback();
            return false;
        }
    }
    if (!db.commit())
        return false;
    *created = fresh;
    return true;
}

} // namespace MessageStoreSchema
