#include "platform/messaging/messagestore.h"
#include "support/waits.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {
// Rows that SQLite stepped through in scans of a whole table, on every connection of this
// process (the store's own included: each connection gets the trace as it opens).
std::atomic<qint64> g_scanSteps {0};

int countScanSteps(unsigned type, void *, void *statement, void *)
{
    if (type == SQLITE_TRACE_PROFILE)
        g_scanSteps += sqlite3_stmt_status(
            static_cast<sqlite3_stmt *>(statement), SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
    return 0;
}

int traceScans(sqlite3 *db, char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, countScanSteps, nullptr);
    return SQLITE_OK;
}

ChatMessage message(const QString &conversation, const QString &id,
    MessageDirection direction = MessageDirection::Receive)
{
    ChatMessage m;
    m.conversationId = conversation;
    m.messageId = id;
    m.from = direction == MessageDirection::Receive ? conversation : u"me"_s;
    m.to = direction == MessageDirection::Receive ? u"me"_s : conversation;
    m.direction = direction;
    m.status = MessageStatus::Delivered;
    m.timestamp = 1'700'000'000'000;
    m.body = MessageBody::textBody(id);
    return m;
}

QStringList ids(const QList<ChatMessage> &messages)
{
    QStringList out;
    for (const ChatMessage &m : messages)
        out << m.messageId;
    return out;
}

// "id@seconds" after 1,700,000,000 s, in the order they arrive.
QList<ChatMessage> timed(const QString &conversation, const QStringList &idsAtSeconds)
{
    QList<ChatMessage> out;
    for (const QString &entry : idsAtSeconds) {
        const QStringList parts = entry.split(u'@');
        ChatMessage m = message(conversation, parts.at(0));
        m.timestamp = (1'700'000'000 + parts.at(1).toDouble()) * 1000;
        out << m;
    }
    return out;
}

// Every page of the conversation, `size` at a time from the newest back, in reading order.
QStringList allPages(const MessageStore &store, const QString &conversation, int size)
{
    QStringList out;
    QList<ChatMessage> page = store.page(conversation, QString(), size);
    while (!page.isEmpty()) {
        out = ids(page) + out;
        page = store.page(conversation, page.first().messageId, size);
    }
    return out;
}
} // namespace

class TestMessageStore : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::unique_ptr<MessageStore> m_store;
    int m_round = 0;
    // A file of its own per test: a checkpoint of the previous test's store may still have that
    // one open, and its journal must not meet a new database under the same name.
    QString path() const { return m_dir.filePath(u"messages-%1.sqlite"_s.arg(m_round)); }

private slots:
    void initTestCase()
    {
        QCOMPARE(sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceScans)), SQLITE_OK);
    }

    void init()
    {
        ++m_round;
        m_store = std::make_unique<MessageStore>();
        QVERIFY(m_store->open(path()));
    }
    void cleanup()
    {
        MessageStore::setFailingStepForTests(MessageStore::FailingStep::None);
        m_store.reset();
    }

    // A batch whose transaction fails at any step keeps none of its rows, also not in a
    // transaction left open for the next write to commit; a transaction SQLite will not take
    // back closes the store, which takes it back.
    void aFailedBatchLeavesNoRowBehind_data()
    {
        QTest::addColumn<int>("step"); // a MessageStore::FailingStep
        QTest::addColumn<bool>("staysOpen");
        QTest::newRow("no transaction") << int(MessageStore::FailingStep::Begin) << true;
        QTest::newRow("commit rolled back") << int(MessageStore::FailingStep::Commit) << true;
        QTest::newRow("rollback refused")
            << int(MessageStore::FailingStep::CommitAndRollback) << false;
    }

    void aFailedBatchLeavesNoRowBehind()
    {
        QFETCH(int, step);
        QFETCH(bool, staysOpen);
        QCOMPARE(ids(m_store->insertAll({message(u"kefu"_s, u"m1"_s)})), QStringList {u"m1"_s});

        MessageStore::setFailingStepForTests(MessageStore::FailingStep(step));
        QCOMPARE(
            ids(m_store->insertAll({message(u"kefu"_s, u"m2"_s), message(u"kefu"_s, u"m3"_s)})),
            QStringList());
        MessageStore::setFailingStepForTests(MessageStore::FailingStep::None);
        QCOMPARE(m_store->isOpen(), staysOpen);
        QVERIFY(!m_store->contains(u"kefu"_s, u"m2"_s));
        if (!staysOpen)
            QVERIFY(m_store->open(path()));

        QCOMPARE(ids(m_store->insertAll({message(u"kefu"_s, u"m4"_s)})), QStringList {u"m4"_s});
        m_store->close();
        QVERIFY(m_store->open(path()));
        QCOMPARE(ids(m_store->page(u"kefu"_s, QString(), 10)), QStringList({u"m1"_s, u"m4"_s}));
    }

    void everyFieldComesBackAsStored()
    {
        ChatMessage m = message(u"kefu"_s, u"m1"_s);
        m.chatType = ChatType::ChatRoom;
        m.from = u"阿明"_s;
        m.isRead = true;
        m.isReadAcked = true;
        m.isDeliverAcked = true;
        m.ext = QJsonObject {{u"isPlayed"_s, true}, {u"em_expression_id"_s, u"e7"_s}};
        MessageBody &b = m.body;
        b.kind = BodyKind::Video;
        b.text.clear();
        b.displayName = u"video.mp4"_s;
        b.localPath = u"/data/a.mp4"_s;
        b.remotePath = u"https://up.example/f/1"_s;
        b.thumbnailLocalPath = u"/data/a.jpg"_s;
        b.thumbnailRemotePath = u"https://up.example/f/2"_s;
        b.fileLength = 5'000'000'000;
        b.size = QSizeF(640, 480);
        b.thumbnailSize = QSizeF(120.5, 90);
        b.duration = 61;
        b.downloadStatus = DownloadStatus::Failed;
        b.thumbnailDownloadStatus = DownloadStatus::Succeeded;
        b.latitude = 31.2;
        b.longitude = 121.5;
        b.address = u"上海"_s;
        QVERIFY(m_store->insert(m));

        const auto got = m_store->message(u"kefu"_s, u"m1"_s);
        QVERIFY(got);
        QCOMPARE(got->from, m.from);
        QCOMPARE(got->chatType, m.chatType);
        QCOMPARE(got->timestamp, m.timestamp);
        QVERIFY(got->isRead && got->isReadAcked && got->isDeliverAcked);
        QCOMPARE(got->ext, m.ext);
        const MessageBody &g = got->body;
        QCOMPARE(g.kind, b.kind);
        QCOMPARE(g.displayName, b.displayName);
        QCOMPARE(g.localPath, b.localPath);
        QCOMPARE(g.remotePath, b.remotePath);
        QCOMPARE(g.thumbnailLocalPath, b.thumbnailLocalPath);
        QCOMPARE(g.thumbnailRemotePath, b.thumbnailRemotePath);
        QCOMPARE(g.fileLength, b.fileLength);
        QCOMPARE(g.size, b.size);
        QCOMPARE(g.thumbnailSize, b.thumbnailSize);
        QCOMPARE(g.duration, b.duration);
        QCOMPARE(g.downloadStatus, b.downloadStatus);
        QCOMPARE(g.thumbnailDownloadStatus, b.thumbnailDownloadStatus);
        QCOMPARE(g.address, b.address);
        QCOMPARE(m_store->conversation(u"kefu"_s)->type, ChatType::ChatRoom);
    }

    void anIdIsStoredOncePerConversation()
    {
        QVERIFY(m_store->insert(message(u"kefu"_s, u"m1"_s)));
        QVERIFY(!m_store->insert(message(u"kefu"_s, u"m1"_s)));
        QVERIFY(m_store->insert(message(u"other"_s, u"m1"_s))); // ids are the sender's
        const QList<ChatMessage> batch {
            message(u"kefu"_s, u"m1"_s), message(u"kefu"_s, u"m2"_s), message(u"kefu"_s, u"m2"_s)};
        QCOMPARE(ids(m_store->insertAll(batch)), QStringList {u"m2"_s});
        QCOMPARE(ids(m_store->page(u"kefu"_s, QString(), 10)), (QStringList {u"m1"_s, u"m2"_s}));
    }

    void pagesWalkBackFromAMessage()
    {
        QList<ChatMessage> all;
        for (int i = 1; i <= 25; ++i)
            all << message(u"kefu"_s, u"m%1"_s.arg(i));
        all << message(u"other"_s, u"x1"_s);
        m_store->insertAll(all);

        const QList<ChatMessage> newest = m_store->page(u"kefu"_s, QString(), 10);
        QCOMPARE(newest.first().messageId, u"m16"_s);
        QCOMPARE(newest.last().messageId, u"m25"_s);
        QCOMPARE(ids(m_store->page(u"kefu"_s, u"m16"_s, 10)).first(), u"m6"_s);
        QCOMPARE(ids(m_store->page(u"kefu"_s, u"m6"_s, 10)),
            (QStringList {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"m5"_s}));
        QVERIFY(m_store->page(u"kefu"_s, u"m1"_s, 10).isEmpty());
        QVERIFY(m_store->page(u"kefu"_s, u"nowhere"_s, 10).isEmpty());
        QVERIFY(m_store->page(u"kefu"_s, u"x1"_s, 10).isEmpty()); // another conversation's id
        QCOMPARE(m_store->latest(u"kefu"_s)->messageId, u"m25"_s);
    }

    // A conversation reads in the order of its messages' times, to the second (servers stamp
    // whole seconds); the messages of one second in the order they arrived. Pages, the latest
    // message and the conversation list agree, and a page steps through no whole table.
    void rowsFollowTheMessagesTimes()
    {
        // A live text came before the rest of a catch-up that is older than it.
        m_store->insertAll(timed(u"kefu"_s,
            {u"a@10"_s, u"b@20"_s, u"live@90.5"_s, u"c@30"_s, u"d@30.9"_s, u"e@30.1"_s,
                u"f@90"_s}));
        m_store->insertAll(timed(u"other"_s, {u"x@95"_s}));
        const QStringList inTime {u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"live"_s, u"f"_s};
        g_scanSteps = 0;
        for (int size : {1, 2, 3, 10})
            QCOMPARE(allPages(*m_store, u"kefu"_s, size), inTime);
        QCOMPARE(g_scanSteps.load(), 0);
        QCOMPARE(m_store->latest(u"kefu"_s)->messageId, u"f"_s);
        const auto summaries = m_store->conversationSummaries();
        QCOMPARE(summaries.size(), 2);
        QCOMPARE(summaries[1].conversation.id, u"kefu"_s);
        QCOMPARE(summaries[1].latest->messageId, u"f"_s);
    }

    // A deleted message is remembered: arriving again (a catch-up reads it once more) it is not
    // stored, and the same goes for the messages of a conversation deleted with them. Its id in
    // another conversation is another message.
    void aDeletedMessageIsNotStoredAgain()
    {
        m_store->insertAll(
            {message(u"kefu"_s, u"m1"_s), message(u"kefu"_s, u"m2"_s), message(u"amy"_s, u"a1"_s)});
        QVERIFY(m_store->remove(u"kefu"_s, u"m1"_s));
        QVERIFY(m_store->removeConversation(u"amy"_s, true));

        QVERIFY(!m_store->insert(message(u"kefu"_s, u"m1"_s)));
        QCOMPARE(ids(m_store->insertAll({message(u"kefu"_s, u"m1"_s), message(u"amy"_s, u"a1"_s),
                     message(u"kefu"_s, u"m3"_s)})),
            QStringList {u"m3"_s});
        QCOMPARE(allPages(*m_store, u"kefu"_s, 10), (QStringList {u"m2"_s, u"m3"_s}));
        QVERIFY(!m_store->conversation(u"amy"_s));
        QVERIFY(!m_store->contains(u"kefu"_s, u"m1"_s));
        QVERIFY(m_store->isKnown(u"kefu"_s, u"m1"_s));
        QVERIFY(m_store->isKnown(u"amy"_s, u"a1"_s));
        QVERIFY(!m_store->isKnown(u"kefu"_s, u"m9"_s));
        QVERIFY(m_store->insert(message(u"other"_s, u"m1"_s)));

        m_store->close();
        QVERIFY(m_store->open(path()));
        QVERIFY(!m_store->insert(message(u"kefu"_s, u"m1"_s)));
    }

    // A store of an earlier version keeps its messages, counts and marks; its rows then follow
    // their times too (those of one second in the order they arrived), and deletes hold. It
    // does not become a new store: only a file created here says it is one.
    void aNewStoreSaysSoFromItsFirstTransaction()
    {
        m_store->close();
        QFile::remove(path());
        QVERIFY(m_store->open(path()));
        QCOMPARE(m_store->mark(kFirstStartMark), kFirstStartNew);
        QVERIFY(m_store->setMark(kFirstStartMark, u""_s));
        m_store->close();
        QVERIFY(m_store->open(path())); // opened again, it is not new
        QCOMPARE(m_store->mark(kFirstStartMark), QString());
    }

    void anEarlierStoreIsBroughtUpToDate_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("1") << 1;
        QTest::newRow("2") << 2;
        QTest::newRow("3") << 3;
    }

    void anEarlierStoreIsBroughtUpToDate()
    {
        QFETCH(int, version);
        m_store->close();
        QFile::remove(path());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"earlier"_s);
            db.setDatabaseName(path());
            QVERIFY(db.open());
            QSqlQuery q(db);
            QStringList steps {
                u"CREATE TABLE conversations (id TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL)"_s,
                u"CREATE TABLE messages (seq INTEGER PRIMARY KEY AUTOINCREMENT, "
                "conversation TEXT NOT NULL, id TEXT NOT NULL, chat_type INTEGER NOT NULL, "
                "direction INTEGER NOT NULL, sender TEXT NOT NULL, receiver TEXT NOT NULL, "
                "status INTEGER NOT NULL, timestamp INTEGER NOT NULL, is_read INTEGER NOT NULL, "
                "read_acked INTEGER NOT NULL, deliver_acked INTEGER NOT NULL, "
                "kind INTEGER NOT NULL, body TEXT NOT NULL, ext TEXT NOT NULL, "
                "UNIQUE (conversation, id))"_s,
                u"CREATE INDEX messages_by_conversation ON messages (conversation)"_s,
                u"CREATE INDEX messages_unread ON messages (conversation) WHERE is_read = 0"_s,
            };
            if (version >= 2)
                steps << u"CREATE TABLE marks (name TEXT PRIMARY KEY NOT NULL, "
                         "value TEXT NOT NULL)"_s;
            if (version >= 3)
                steps << u"CREATE INDEX messages_unfinished_sends ON messages (status) WHERE "
                         "direction = 0 AND status IN (0, 1)"_s;
            steps << u"INSERT INTO conversations VALUES ('kefu', 0)"_s;
            // In the order they arrived: b (read), then the older a and c, at second 10.
            const QList<std::pair<QString, qint64>> rows {
                {u"b"_s, 20'500}, {u"a"_s, 10'900}, {u"c"_s, 10'100}};
            for (const auto &[id, ms] : rows) {
                steps << u"INSERT INTO messages (conversation, id, chat_type, direction, sender, "
                         "receiver, status, timestamp, is_read, read_acked, deliver_acked, kind, "
                         "body, ext) VALUES ('kefu', '%1', 0, 1, 'kefu', 'me', 2, %2, %3, 0, 0, "
                         "1, '{\"text\":\"%1\"}', '{}')"_s.arg(id)
                             .arg(1'700'000'000'000 + ms)
                             .arg(id == u"b"_s ? 1 : 0);
            }
            steps << u"PRAGMA user_version = %1"_s.arg(version);
            for (const QString &step : std::as_const(steps))
                QVERIFY2(q.exec(step), qPrintable(q.lastError().text()));
        }
        QSqlDatabase::removeDatabase(u"earlier"_s);

        QVERIFY(m_store->open(path()));
        QCOMPARE(m_store->mark(kFirstStartMark), QString());
        QCOMPARE(allPages(*m_store, u"kefu"_s, 1), (QStringList {u"a"_s, u"c"_s, u"b"_s}));
        QCOMPARE(m_store->message(u"kefu"_s, u"a"_s)->body.text, u"a"_s);
        QCOMPARE(m_store->unreadCount(u"kefu"_s), 2);
        QCOMPARE(m_store->conversationSummaries().value(0).latest->messageId, u"b"_s);
        QVERIFY(m_store->setMark(u"archive.last"_s, u"arch-1"_s));
        QVERIFY(m_store->remove(u"kefu"_s, u"a"_s));
        m_store->close();

        g_scanSteps = 0;
        QVERIFY(m_store->open(path()));
        QCOMPARE(m_store->mark(u"archive.last"_s), u"arch-1"_s);
        QVERIFY(!m_store->insert(timed(u"kefu"_s, {u"a@10.9"_s}).first()));
        QCOMPARE(allPages(*m_store, u"kefu"_s, 1), (QStringList {u"c"_s, u"b"_s}));
        QCOMPARE(m_store->unreadCount(u"kefu"_s), 1);
        QCOMPARE(g_scanSteps.load(), 0);
    }

    // Marks set together are one write: when one of them cannot be written, neither is.
    void marksSetTogetherAreWrittenWhole()
    {
        const QList<std::pair<QString, QString>> first {
            {u"archive.last"_s, u"arch-1"_s}, {u"archive.lastTime"_s, u"1000 arch-1"_s}};
        QVERIFY(m_store->setMarks(first));
        QCOMPARE(m_store->mark(u"archive.last"_s), u"arch-1"_s);
        QCOMPARE(m_store->mark(u"archive.lastTime"_s), u"1000 arch-1"_s);
        // A null text is refused by the file.
        QVERIFY(!m_store->setMarks(
            {{u"archive.last"_s, u"arch-2"_s}, {u"archive.lastTime"_s, QString()}}));
        QCOMPARE(m_store->mark(u"archive.last"_s), u"arch-1"_s);
        QCOMPARE(m_store->mark(u"archive.lastTime"_s), u"1000 arch-1"_s);
    }

    void readMarksCountAndClear()
    {
        ChatMessage mine = message(u"kefu"_s, u"s1"_s, MessageDirection::Send);
        mine.isRead = true;
        m_store->insertAll({message(u"kefu"_s, u"r1"_s), message(u"kefu"_s, u"r2"_s), mine,
            message(u"other"_s, u"r3"_s)});
        QCOMPARE(m_store->unreadCount(u"kefu"_s), 2);
        QVERIFY(m_store->markRead(u"kefu"_s, u"r1"_s));
        QCOMPARE(m_store->unreadCount(u"kefu"_s), 1);
        QVERIFY(m_store->markAllRead(u"kefu"_s));
        QCOMPARE(m_store->unreadCount(u"kefu"_s), 0);
        QCOMPARE(m_store->unreadCount(u"other"_s), 1);
    }

    void conversationSummariesBringLatestMessageAndUnreadCount()
    {
        ChatMessage read = message(u"kefu"_s, u"k2"_s, MessageDirection::Send);
        read.isRead = true;
        read.body.kind = BodyKind::Image;
        m_store->insertAll({message(u"kefu"_s, u"k1"_s), read, message(u"amy"_s, u"a1"_s),
            message(u"amy"_s, u"a2"_s), message(u"amy"_s, u"a3"_s)});
        QVERIFY(m_store->ensureConversation(u"room"_s, ChatType::ChatRoom));
        QVERIFY(m_store->markRead(u"amy"_s, u"a1"_s));

        // Most recently created first; the latest message is the last to arrive, whole.
        const auto summaries = m_store->conversationSummaries();
        QCOMPARE(summaries.size(), 3);
        QCOMPARE(summaries[0].conversation.id, u"room"_s);
        QCOMPARE(summaries[0].conversation.type, ChatType::ChatRoom);
        QVERIFY(!summaries[0].latest);
        QCOMPARE(summaries[0].unreadCount, 0);
        QCOMPARE(summaries[1].conversation.id, u"amy"_s);
        QCOMPARE(summaries[1].latest->messageId, u"a3"_s);
        QCOMPARE(summaries[1].unreadCount, 2);
        QCOMPARE(summaries[2].conversation.id, u"kefu"_s);
        QCOMPARE(summaries[2].latest->messageId, u"k2"_s);
        QCOMPARE(summaries[2].latest->body.kind, BodyKind::Image);
        QCOMPARE(summaries[2].latest->direction, MessageDirection::Send);
        QCOMPARE(summaries[2].latest->timestamp, 1'700'000'000'000);
        QCOMPARE(summaries[2].unreadCount, 1);

        // Deleting a conversation with its messages takes it out of the summaries.
        QVERIFY(m_store->removeConversation(u"amy"_s, true));
        QCOMPARE(m_store->conversationSummaries().size(), 2);
        QVERIFY(m_store->page(u"amy"_s, QString(), 10).isEmpty());
    }

    void updatesAndDeletesTouchOneMessage()
    {
        m_store->insertAll({message(u"kefu"_s, u"v1"_s), message(u"kefu"_s, u"v2"_s)});
        ChatMessage m = *m_store->message(u"kefu"_s, u"v1"_s);
        m.ext.insert(u"isPlayed"_s, true);
        QVERIFY(m_store->update(m));
        QCOMPARE(m_store->message(u"kefu"_s, u"v1"_s)->ext.value(u"isPlayed"_s), QJsonValue(true));
        QVERIFY(m_store->message(u"kefu"_s, u"v2"_s)->ext.isEmpty());

        QVERIFY(m_store->remove(u"kefu"_s, u"v1"_s));
        QVERIFY(!m_store->remove(u"kefu"_s, u"v1"_s));
        QCOMPARE(ids(m_store->page(u"kefu"_s, QString(), 5)), QStringList {u"v2"_s});

        QVERIFY(m_store->removeConversation(u"kefu"_s, true));
        QVERIFY(m_store->conversations().isEmpty());
        QVERIFY(m_store->page(u"kefu"_s, QString(), 5).isEmpty());
    }

    void aSendCutShortByTheEndOfTheAppIsFailedAtTheNextStart()
    {
        ChatMessage sending = message(u"kefu"_s, u"out"_s, MessageDirection::Send);
        sending.status = MessageStatus::Delivering;
        ChatMessage sent = message(u"kefu"_s, u"done"_s, MessageDirection::Send);
        m_store->insertAll({sending, sent, message(u"kefu"_s, u"in"_s)});
        m_store->close();
        QVERIFY(m_store->open(path()));
        QCOMPARE(m_store->message(u"kefu"_s, u"out"_s)->status, MessageStatus::Failed);
        QCOMPARE(m_store->message(u"kefu"_s, u"done"_s)->status, MessageStatus::Delivered);
        QCOMPARE(m_store->message(u"kefu"_s, u"in"_s)->status, MessageStatus::Delivered);
    }

    // Opening reads none of the history: a send cut short is found through an index of its
    // own, in a store made by this version and in one made before that index existed.
    void openingStepsThroughNoMessages_data()
    {
        QTest::addColumn<bool>("madeBefore");
        QTest::newRow("made by this version") << false;
        QTest::newRow("made before the index") << true;
    }

    void openingStepsThroughNoMessages()
    {
        QFETCH(bool, madeBefore);
        QList<ChatMessage> history;
        for (int i = 0; i < 2000; ++i)
            history << message(u"kefu"_s, QString::number(i),
                i % 2 ? MessageDirection::Send : MessageDirection::Receive);
        m_store->insertAll(history);
        m_store->close();
        if (madeBefore) {
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"earlier"_s);
                db.setDatabaseName(path());
                QVERIFY(db.open());
                QSqlQuery q(db);
                QVERIFY2(q.exec(u"DROP INDEX IF EXISTS messages_unfinished_sends"_s),
                    qPrintable(q.lastError().text()));
                QVERIFY(q.exec(u"PRAGMA user_version = 2"_s));
            }
            QSqlDatabase::removeDatabase(u"earlier"_s);
        }
        QVERIFY(m_store->open(path())); // an earlier store is brought up to date here
        ChatMessage cut = message(u"kefu"_s, u"cut"_s, MessageDirection::Send);
        cut.status = MessageStatus::Delivering;
        QVERIFY(m_store->insert(cut));
        m_store->close();

        g_scanSteps = 0;
        QVERIFY(m_store->open(path()));
        QCOMPARE(g_scanSteps.load(), 0);
        QCOMPARE(m_store->message(u"kefu"_s, u"cut"_s)->status, MessageStatus::Failed);
        QCOMPARE(m_store->message(u"kefu"_s, u"1"_s)->status, MessageStatus::Delivered);
    }

    void onlyTheOwnerCanReadTheFile()
    {
        m_store->insert(message(u"kefu"_s, u"m1"_s));
        const QFile::Permissions others
            = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
        QCOMPARE(int(QFile::permissions(path()) & others), 0);
        QCOMPARE(int(QFile::permissions(path() + u"-wal"_s) & others), 0);
    }

    void theJournalIsFoldedIntoTheFileWhileTheStoreStaysOpen()
    {
        // Sends and arrivals commit one by one. Until a checkpoint copies them, their pages live
        // in the journal only and the database file keeps its empty size.
        const QString wal = path() + u"-wal"_s;
        const qint64 emptySize = QFileInfo(path()).size();
        for (int i = 0; i < 2000; ++i)
            QVERIFY(m_store->insert(message(u"kefu"_s, QString::number(i))));
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo(path()).size() > emptySize + 256 * 1024, TestWaits::kTryMs);
        // Once the checkpoints have caught up, the next write starts the journal over and cuts
        // it back to its limit.
        int late = 0;
        QTRY_VERIFY_WITH_TIMEOUT(m_store->insert(message(u"late"_s, QString::number(late++)))
                && QFileInfo(wal).size() <= 4 * 1024 * 1024,
            TestWaits::kTryMs);

        m_store->close();
        QVERIFY(m_store->open(path()));
        QCOMPARE(m_store->page(u"kefu"_s, QString(), 5000).size(), 2000);
        QCOMPARE(m_store->page(u"late"_s, QString(), 5000).size(), late);
    }

    void hostileTextsAreOnlyData()
    {
        const QString evil = u"x'); DROP TABLE messages; --"_s;
        ChatMessage m = message(evil, evil);
        QVERIFY(m_store->insert(m));
        QCOMPARE(m_store->message(evil, evil)->messageId, evil);
        QCOMPARE(m_store->conversations().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestMessageStore)
#include "tst_messagestore.moc"
