#include "platform/messaging/messagestore.h"

#include "platform/messaging/messagestoreschema.h"
#include "platform/messaging/storedmessagerow.h"
#include "platform/storage/backgroundcheckpoint.h"
#include "platform/storage/connectionname.h"
#include "platform/storage/ownerfile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

Q_LOGGING_CATEGORY(lcMessageStore, "zhitu.messaging.store", QtInfoMsg)

using namespace StoredMessageRow;
using MessageStoreSchema::sendsNotReadAcked;
using MessageStoreSchema::unfinishedSends;

namespace {

MessageStore::FailingStep s_failingStep = MessageStore::FailingStep::None;

bool exec(QSqlQuery &q, const QString &sql)
{
    if (q.exec(sql))
        return true;
    qCWarning(lcMessageStore) << "statement failed:" << q.lastError().text();
    return false;
}

bool run(QSqlQuery &q)
{
    if (q.exec())
        return true;
    qCWarning(lcMessageStore) << "statement failed:" << q.lastError().text();
    return false;
}

} // namespace

struct MessageStore::Db
{
    QString name;
    QSqlDatabase db;
    std::optional<BackgroundCheckpoint> checkpoint;
    // Prepared once: the statements of every page, send and arrival.
    QSqlQuery insert, update, placeOf, pageBefore, pageNewest, one, unread, ensure;

    ~Db()
    {
        for (QSqlQuery *q :
            {&insert, &update, &placeOf, &pageBefore, &pageNewest, &one, &unread, &ensure})
            *q = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
    }
};

MessageStore::MessageStore() = default;
MessageStore::~MessageStore() = default;

bool MessageStore::committed(bool wrote, int commits)
{
    if (wrote && m_db)
        m_db->checkpoint->noteCommits(commits);
    return wrote;
}

bool MessageStore::open(const QString &filePath)
{
    close();
    if (!createOwnerOnlyFile(filePath)) {
        qCWarning(lcMessageStore) << "cannot create" << filePath;
        return false;
    }
    auto d = std::make_unique<Db>();
    d->name = uniqueConnectionName("messages");
    d->db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->name);
    d->db.setDatabaseName(filePath);
    d->db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!d->db.open()) {
        qCWarning(lcMessageStore) << "open failed:" << d->db.lastError().text();
        return false;
    }
    {
        QSqlQuery q(d->db);
        if (!exec(q, QStringLiteral("PRAGMA journal_mode=WAL"))
            || !exec(q, QStringLiteral("PRAGMA synchronous=NORMAL")))
            return false;
        // The journal is folded back into the file aside, not inside whichever send or arrival
        // crosses SQLite's threshold.
        for (const char *pragma : BackgroundCheckpoint::kPragmas) {
            if (!exec(q, QString::fromLatin1(pragma)))
                return false;
        }
    }
    if (!MessageStoreSchema::ensureCurrent(d->db, &m_created))
        return false;
    const QString select
        = QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM messages ");
    for (QSqlQuery *q : {&d->insert, &d->update, &d->placeOf, &d->pageBefore, &d->pageNewest,
             &d->one, &d->unread, &d->ensure}) {
        *q = QSqlQuery(d->db);
        q->setForwardOnly(true);
    }
    // Messages follow their times, and those of one second the order they arrived in.
    const QString second = MessageStoreSchema::orderSecond();
    const QString newestFirst
        = QStringLiteral(" ORDER BY ") + second + QStringLiteral(" DESC, seq DESC LIMIT ?");
    const bool prepared
        = d->insert.prepare(QStringLiteral("INSERT OR IGNORE INTO messages (") + columns()
              + QStringLiteral(
                  ") SELECT ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? WHERE NOT EXISTS "
                  "(SELECT 1 FROM removed_messages WHERE conversation = ? AND id = ?)"))
        && d->update.prepare(
            QStringLiteral("UPDATE messages SET status = ?, is_read = ?, read_acked = ?, "
                           "deliver_acked = ?, body = ?, ext = ? "
                           "WHERE conversation = ? AND id = ?"))
        && d->placeOf.prepare(QStringLiteral("SELECT ") + second
            + QStringLiteral(", seq FROM messages WHERE conversation = ? AND id = ?"))
        // The first condition is the index's range; the second the place within its second.
        && d->pageBefore.prepare(select + QStringLiteral("WHERE conversation = ? AND ") + second
            + QStringLiteral(" <= ? AND (") + second + QStringLiteral(", seq) < (?, ?)")
            + newestFirst)
        && d->pageNewest.prepare(select + QStringLiteral("WHERE conversation = ?") + newestFirst)
        && d->one.prepare(select + QStringLiteral("WHERE conversation = ? AND id = ?"))
        && d->unread.prepare(
            QStringLiteral("SELECT COUNT(*) FROM messages WHERE conversation = ? AND is_read = 0"))
        && d->ensure.prepare(
            QStringLiteral("INSERT OR IGNORE INTO conversations (id, type) VALUES (?, ?)"));
    if (!prepared) {
        qCWarning(lcMessageStore) << "cannot prepare statements:" << d->db.lastError().text();
        return false;
    }
    d->checkpoint.emplace(filePath);
    m_db = std::move(d);
    m_filePath = filePath;
    failUnfinishedSends();
    return true;
}

void MessageStore::close()
{
    m_db.reset();
    m_filePath.clear();
    m_created = false;
}

bool MessageStore::failUnfinishedSends()
{
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("UPDATE messages SET status = ? WHERE ") + unfinishedSends());
    q.addBindValue(int(MessageStatus::Failed));
    const bool ok = run(q);
    committed(ok && q.numRowsAffected() > 0);
    return ok;
}

MessageStore::Inserted MessageStore::bindAndInsert(const ChatMessage &m)
{
    QSqlQuery &q = m_db->insert;
    q.addBindValue(m.conversationId);
    q.addBindValue(m.messageId);
    q.addBindValue(int(m.chatType));
    q.addBindValue(int(m.direction));
    q.addBindValue(m.from);
    q.addBindValue(m.to);
    q.addBindValue(int(m.status));
    q.addBindValue(m.timestamp);
    q.addBindValue(int(m.isRead));
    q.addBindValue(int(m.isReadAcked));
    q.addBindValue(int(m.isDeliverAcked));
    q.addBindValue(int(m.body.kind));
    q.addBindValue(QString::fromUtf8(bodyToJson(m.body)));
    q.addBindValue(QString::fromUtf8(extToJson(m.ext)));
    q.addBindValue(m.conversationId);
    q.addBindValue(m.messageId);
    if (!run(q))
        return Inserted::Failed;
    const bool stored = q.numRowsAffected() > 0;
    q.finish();
    if (!stored)
        return Inserted::AlreadyKnown;
    return ensureConversation(m.conversationId, m.chatType) ? Inserted::New : Inserted::Failed;
}

bool MessageStore::insert(const ChatMessage &message)
{
    if (!m_db || message.messageId.isEmpty() || message.conversationId.isEmpty())
        return false;
    return committed(bindAndInsert(message) == Inserted::New);
}

QList<ChatMessage> MessageStore::insertAll(const QList<ChatMessage> &messages)
{
    QList<ChatMessage> stored;
    // Without a transaction each row would be kept on its own: a failure halfway would leave a
    // hole before the rows written after it.
    if (!m_db || !beginTransaction())
        return stored;
    for (const ChatMessage &m : messages) {
        if (m.messageId.isEmpty() || m.conversationId.isEmpty())
            continue;
        const Inserted result = bindAndInsert(m);
        if (result == Inserted::Failed) {
            // SQLite may already have rolled the transaction back (it does on a full disk):
            // the next statements would then be kept one by one, after a hole.
            rollbackTransaction();
            return {};
        }
        if (result == Inserted::New)
            stored.append(m);
    }
    if (!commitTransaction())
        stored.clear();
    committed(!stored.isEmpty(), int(stored.size()));
    return stored;
}

bool MessageStore::update(const ChatMessage &m)
{
    return m_db && committed(bindAndUpdate(m));
}

bool MessageStore::updateAll(const QList<ChatMessage> &messages)
{
    if (!m_db)
        return false;
    if (messages.size() == 1)
        return update(messages.first());
    if (!beginTransaction())
        return false;
    int updated = 0;
    for (const ChatMessage &m : messages)
        updated += bindAndUpdate(m);
    if (!commitTransaction())
        return false;
    return committed(updated > 0);
}

void MessageStore::setFailingStepForTests(FailingStep step)
{
    s_failingStep = step;
}

bool MessageStore::beginTransaction()
{
    if (s_failingStep != FailingStep::Begin && m_db->db.transaction())
        return true;
    qCWarning(lcMessageStore) << "cannot begin a transaction:" << m_db->db.lastError().text();
    return false;
}

bool MessageStore::commitTransaction()
{
    const bool fails
        = s_failingStep == FailingStep::Commit || s_failingStep == FailingStep::CommitAndRollback;
    if (!fails && m_db->db.commit())
        return true;
    qCWarning(lcMessageStore) << "commit failed:" << m_db->db.lastError().text();
    rollbackTransaction();
    return false;
}

void MessageStore::rollbackTransaction()
{
    // A statement still running keeps SQLite from rolling back.
    for (QSqlQuery *q : {&m_db->insert, &m_db->update, &m_db->placeOf, &m_db->pageBefore,
             &m_db->pageNewest, &m_db->one, &m_db->unread, &m_db->ensure})
        q->finish();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (s_failingStep != FailingStep::CommitAndRollback)
            m_db->db.rollback(); // fails too when SQLite has rolled back by itself already
        // Whether a transaction is still open: BEGIN fails inside one. Left open, the rows of
        // the failed batch would read as stored and go to disk with the next commit.
        QSqlQuery probe(m_db->db);
        if (probe.exec(QStringLiteral("BEGIN"))) {
            probe.exec(QStringLiteral("ROLLBACK"));
            return;
        }
    }
    // Closing the connection takes the transaction back; the store reads as closed until it
    // is opened again.
    qCWarning(lcMessageStore) << "cannot roll back; closing" << m_filePath;
    close();
}

bool MessageStore::bindAndUpdate(const ChatMessage &m)
{
    QSqlQuery &q = m_db->update;
    q.addBindValue(int(m.status));
    q.addBindValue(int(m.isRead));
    q.addBindValue(int(m.isReadAcked));
    q.addBindValue(int(m.isDeliverAcked));
    q.addBindValue(QString::fromUtf8(bodyToJson(m.body)));
    q.addBindValue(QString::fromUtf8(extToJson(m.ext)));
    q.addBindValue(m.conversationId);
    q.addBindValue(m.messageId);
    const bool ok = run(q) && q.numRowsAffected() > 0;
    q.finish();
    return ok;
}

std::optional<ChatMessage> MessageStore::message(
    const QString &conversationId, const QString &id) const
{
    if (!m_db)
        return std::nullopt;
    QSqlQuery &q = m_db->one;
    q.addBindValue(conversationId);
    q.addBindValue(id);
    std::optional<ChatMessage> found;
    if (run(q) && q.next())
        found = messageFromRow(q);
    q.finish();
    return found;
}

bool MessageStore::contains(const QString &conversationId, const QString &id) const
{
    if (!m_db)
        return false;
    QSqlQuery &q = m_db->placeOf;
    q.addBindValue(conversationId);
    q.addBindValue(id);
    const bool found = run(q) && q.next();
    q.finish();
    return found;
}

bool MessageStore::isKnown(const QString &conversationId, const QString &id) const
{
    if (!m_db)
        return false;
    if (contains(conversationId, id))
        return true;
    // Rarely asked (a deleted message that came again): prepared here, not at every open.
    QSqlQuery q(m_db->db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT 1 FROM removed_messages WHERE conversation = ? AND id = ?"));
    q.addBindValue(conversationId);
    q.addBindValue(id);
    return run(q) && q.next();
}

QList<ChatMessage> MessageStore::page(
    const QString &conversationId, const QString &beforeId, int count) const
{
    QList<ChatMessage> out;
    if (!m_db || count <= 0)
        return out;
    QSqlQuery *q = &m_db->pageNewest;
    if (!beforeId.isEmpty()) {
        QSqlQuery &place = m_db->placeOf;
        place.addBindValue(conversationId);
        place.addBindValue(beforeId);
        if (!run(place) || !place.next()) {
            place.finish();
            return out;
        }
        const qint64 second = place.value(0).toLongLong();
        const qint64 seq = place.value(1).toLongLong();
        place.finish();
        q = &m_db->pageBefore;
        q->addBindValue(conversationId);
        q->addBindValue(second);
        q->addBindValue(second);
        q->addBindValue(seq);
    } else {
        q->addBindValue(conversationId);
    }
    q->addBindValue(count);
    if (run(*q)) {
        out.reserve(count);
        while (q->next())
            out.append(messageFromRow(*q));
    }
    q->finish();
    std::reverse(out.begin(), out.end());
    return out;
}

QList<ChatMessage> MessageStore::sendsNotReadAckedUpTo(
    const QString &conversationId, const QString &id) const
{
    QList<ChatMessage> out;
    if (!m_db)
        return out;
    QSqlQuery q(m_db->db);
    q.setForwardOnly(true);
    // A send that failed never reached the other party.
    q.prepare(QStringLiteral("SELECT ") + columns()
        + QStringLiteral(" FROM messages WHERE conversation = ? AND ") + sendsNotReadAcked()
        + QStringLiteral(" AND status <> %1 AND seq <= (SELECT seq FROM messages WHERE "
                         "conversation = ? AND id = ?) ORDER BY seq")
              .arg(int(MessageStatus::Failed)));
    q.addBindValue(conversationId);
    q.addBindValue(conversationId);
    q.addBindValue(id);
    if (run(q)) {
        while (q.next())
            out.append(messageFromRow(q));
    }
    return out;
}

QString MessageStore::mark(const QString &name) const
{
    if (!m_db)
        return {};
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("SELECT value FROM marks WHERE name = ?"));
    q.addBindValue(name);
    return run(q) && q.next() ? q.value(0).toString() : QString();
}

bool MessageStore::setMark(const QString &name, const QString &value)
{
    if (!m_db)
        return false;
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO marks (name, value) VALUES (?, ?)"));
    q.addBindValue(name);
    q.addBindValue(value);
    return committed(run(q));
}

bool MessageStore::setMarks(const QList<std::pair<QString, QString>> &marks)
{
    if (!m_db || marks.isEmpty())
        return false;
    // One statement: SQLite keeps it whole or not at all.
    QStringList rows(marks.size(), QStringLiteral("(?, ?)"));
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO marks (name, value) VALUES ")
        + rows.join(QStringLiteral(", ")));
    for (const auto &[name, value] : marks) {
        q.addBindValue(name);
        q.addBindValue(value);
    }
    return committed(run(q));
}

qint64 MessageStore::newestArrivalTime() const
{
    if (!m_db)
        return 0;
    // Walks back from the newest row: received messages are never far from it.
    QSqlQuery q(m_db->db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT timestamp FROM messages WHERE direction = ? ORDER BY seq DESC LIMIT 1"));
    q.addBindValue(int(MessageDirection::Receive));
    return run(q) && q.next() ? q.value(0).toLongLong() : 0;
}

std::optional<ChatMessage> MessageStore::latest(const QString &conversationId) const
{
    const QList<ChatMessage> last = page(conversationId, QString(), 1);
    if (last.isEmpty())
        return std::nullopt;
    return last.first();
}

int MessageStore::unreadCount(const QString &conversationId) const
{
    if (!m_db)
        return 0;
    QSqlQuery &q = m_db->unread;
    q.addBindValue(conversationId);
    const int n = run(q) && q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

bool MessageStore::markAllRead(const QString &conversationId)
{
    if (!m_db)
        return false;
    QSqlQuery q(m_db->db);
    q.prepare(
        QStringLiteral("UPDATE messages SET is_read = 1 WHERE conversation = ? AND is_read = 0"));
    q.addBindValue(conversationId);
    return committed(run(q));
}

bool MessageStore::markRead(const QString &conversationId, const QString &id)
{
    if (!m_db)
        return false;
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("UPDATE messages SET is_read = 1 WHERE conversation = ? AND id = ?"));
    q.addBindValue(conversationId);
    q.addBindValue(id);
    return committed(run(q) && q.numRowsAffected() > 0);
}

bool MessageStore::markRead(const QString &conversationId, const QStringList &ids)
{
    if (!m_db || ids.isEmpty() || !beginTransaction())
        return false;
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral(
        "UPDATE messages SET is_read = 1 WHERE conversation = ? AND id = ? AND is_read = 0"));
    int marked = 0;
    for (const QString &id : ids) {
        q.addBindValue(conversationId);
        q.addBindValue(id);
        if (run(q))
            marked += q.numRowsAffected();
    }
    q.finish();
    if (!commitTransaction())
        return false;
    committed(marked > 0);
    return true;
}

bool MessageStore::remove(const QString &conversationId, const QString &id)
{
    if (!m_db || !beginTransaction())
        return false;
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("DELETE FROM messages WHERE conversation = ? AND id = ?"));
    q.addBindValue(conversationId);
    q.addBindValue(id);
    bool removed = run(q) && q.numRowsAffected() > 0;
    if (removed) {
        q.prepare(QStringLiteral(
            "INSERT OR IGNORE INTO removed_messages (conversation, id) VALUES (?, ?)"));
        q.addBindValue(conversationId);
        q.addBindValue(id);
        removed = run(q);
    }
    if (!removed) {
        q.finish();
        rollbackTransaction();
        return false;
    }
    return committed(commitTransaction());
}

QList<MessageStore::Conversation> MessageStore::conversations() const
{
    QList<Conversation> out;
    if (!m_db)
        return out;
    QSqlQuery q(m_db->db);
    q.setForwardOnly(true);
    if (!exec(q, QStringLiteral("SELECT id, type FROM conversations ORDER BY rowid DESC")))
        return out;
    while (q.next()) {
        out.append({q.value(0).toString(),
            clampedEnum(q.value(1).toInt(), ChatType::Chat, ChatType::ChatRoom)});
    }
    return out;
}

QList<MessageStore::ConversationSummary> MessageStore::conversationSummaries() const
{
    QList<ConversationSummary> out;
    if (!m_db)
        return out;
    // Each conversation's latest message is the last in time, found through the index of its
    // messages by time; the unread count goes through the index of unread messages.
    QString messageColumns;
    for (const QString &column : columns().split(QStringLiteral(", ")))
        messageColumns += QStringLiteral(", m.") + column;
    QSqlQuery q(m_db->db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT c.id, c.type, "
                                       "(SELECT COUNT(*) FROM messages u "
                                       "WHERE u.conversation = c.id AND u.is_read = 0), m.seq")
        + messageColumns
        + QStringLiteral(" FROM conversations c LEFT JOIN messages m ON m.seq = "
                         "(SELECT seq FROM messages WHERE conversation = c.id ORDER BY ")
        + MessageStoreSchema::orderSecond()
        + QStringLiteral(" DESC, seq DESC LIMIT 1) ORDER BY c.rowid DESC");
    if (!exec(q, sql))
        return out;
    while (q.next()) {
        ConversationSummary summary;
        summary.conversation = {q.value(0).toString(),
            clampedEnum(q.value(1).toInt(), ChatType::Chat, ChatType::ChatRoom)};
        summary.unreadCount = q.value(2).toInt();
        if (!q.value(3).isNull())
            summary.latest = messageFromRow(q, 4);
        out.append(std::move(summary));
    }
    return out;
}

std::optional<MessageStore::Conversation> MessageStore::conversation(const QString &id) const
{
    if (!m_db)
        return std::nullopt;
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("SELECT type FROM conversations WHERE id = ?"));
    q.addBindValue(id);
    if (!run(q) || !q.next())
        return std::nullopt;
    return Conversation {id, clampedEnum(q.value(0).toInt(), ChatType::Chat, ChatType::ChatRoom)};
}

bool MessageStore::ensureConversation(const QString &id, ChatType type)
{
    if (!m_db || id.isEmpty())
        return false;
    QSqlQuery &q = m_db->ensure;
    q.addBindValue(id);
    q.addBindValue(int(type));
    const bool ok = run(q);
    q.finish();
    return ok;
}

bool MessageStore::removeConversation(const QString &id, bool withMessages)
{
    if (!m_db || !beginTransaction())
        return false;
    QSqlQuery q(m_db->db);
    q.prepare(QStringLiteral("DELETE FROM conversations WHERE id = ?"));
    q.addBindValue(id);
    bool ok = run(q);
    if (ok && withMessages) {
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO removed_messages (conversation, id) "
                                 "SELECT conversation, id FROM messages WHERE conversation = ?"));
        q.addBindValue(id);
        ok = run(q);
    }
    if (ok && withMessages) {
        q.prepare(QStringLiteral("DELETE FROM messages WHERE conversation = ?"));
        q.addBindValue(id);
        ok = run(q);
    }
    q.finish();
    if (!ok) {
        rollbackTransaction();
        return false;
    }
    return committed(commitTransaction());
}
