// What an account's store carries from one session to the next, over the in-process fake
// server: where a catch-up starts when nothing says where the last one ended, and receipts
// owed when the learner signs out or the app quits.
#include "platform/core/clock.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "support/fakes/fakemessaging.h"
#include "support/fulldisk.h"
#include "support/waits.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kWindowMs = 30LL * 24 * 3600'000; // how far back a read by time reaches
constexpr qint64 kSlackMs = 10 * 60'000; // allowed for a device clock off the server's
} // namespace

class TestMessagingCarryOver : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    FakeMessaging m_chat;
    std::unique_ptr<MessagingClient> m_client;
    QString m_root;
    bool m_finishCatchUp = false;
    QList<std::pair<QString, QString>> m_receipts; // sent by any of the app's starts

    // The app (re)started on the same data folder: a client over a fresh fake transport.
    void startClient()
    {
        m_client = FakeMessaging::create(&m_chat);
        m_client->setDataRoot(m_root);
        m_client->setServiceAccount(u"zt_kefu"_s);
        m_chat.transport->finishCatchUp = m_finishCatchUp;
        m_chat.transport->onReceipt = [this](const QString &to, const QString &id) {
            m_receipts.append({to, id});
        };
    }

    MessagingError logIn()
    {
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        std::optional<MessagingError> answer;
        m_client->login(u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &e) { answer = e; });
        if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kTryMs))
            return MessagingError::Timeout;
        return *answer;
    }

    QString storeFile() const
    {
        QDirIterator files(
            m_root, {u"messages.sqlite"_s}, QDir::Files, QDirIterator::Subdirectories);
        return files.hasNext() ? files.next() : QString();
    }

    QString storeMark(const QString &name) const
    {
        MessageStore store;
        return store.open(storeFile()) ? store.mark(name) : u"?"_s;
    }

    bool setStoreMark(const QString &name, const QString &value) const
    {
        MessageStore store;
        return store.open(storeFile()) && store.setMark(name, value);
    }

    // Customer service's text "k<n>", archived as "arch-<n>": from the catch-up, taken by the
    // archive at `archivedAt`, or live (the server tells no such time then).
    void arriveFromService(int n, qint64 archivedAt)
    {
        IncomingStanza in;
        in.id = u"k%1"_s.arg(n);
        in.from = u"zt_kefu"_s;
        in.body = in.id;
        in.archiveId = u"arch-%1"_s.arg(n);
        in.archived = archivedAt > 0;
        in.archivedAt = archivedAt;
        in.stamp = archivedAt;
        m_chat.transport->receiveStanza(in);
    }

    // The account's store as another run of the app made it, still saying that it is new.
    bool makeStoreElsewhere()
    {
        const QByteArray hash = QCryptographicHash::hash("zt_amy", QCryptographicHash::Sha256);
        const QString folder = m_root + u'/' + QString::fromLatin1(hash.toHex().left(32));
        MessageStore store;
        return QDir().mkpath(folder) && store.open(folder + u"/messages.sqlite"_s)
            && store.mark(kFirstStartMark) == kFirstStartNew;
    }

    // The store as an earlier version left it: no word of a first start at all.
    bool makeEarlierStore()
    {
        if (!makeStoreElsewhere())
            return false;
        bool done = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"earlier"_s);
            db.setDatabaseName(storeFile());
            QSqlQuery q(db);
            done = db.open() && q.exec(u"DELETE FROM marks WHERE name = 'archive.firstStart'"_s)
                && q.numRowsAffected() == 1;
        }
        QSqlDatabase::removeDatabase(u"earlier"_s);
        return done;
    }

private slots:
    void init()
    {
        Clock::setManual(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
        m_root = m_dir.path() + u'/' + QString::number(QDateTime::currentMSecsSinceEpoch());
        m_finishCatchUp = false;
        m_receipts.clear();
        startClient();
    }

    void cleanup()
    {
        m_client.reset();
        Clock::setReal();
    }

    // A new store's first catch-up marks the archive's newest entry and reads nothing before
    // it; it happens once. Every other catch-up without a mark or a message reads back the
    // window by time, so what the server handed an earlier session that could not store it
    // comes again: an earlier version's empty store too, and a store that an earlier run of the
    // app left saying it is new (a full disk kept its session from taking the word back).
    void whereACatchUpStartsAfterTheFirstStart_data()
    {
        QTest::addColumn<QString>("before"); // what the account's sessions did
        QTest::addColumn<QString>("afterId");
        QTest::addColumn<qint64>("sinceBeforeNow"); // ms; 0: none (read from the mark, or probe)
        QTest::newRow("none: a new store") << u""_s << u""_s << qint64(0);
        QTest::newRow("a first start on an empty archive")
            << u"emptyArchive"_s << u""_s << kWindowMs;
        QTest::newRow("a first start cut short") << u"cutShort"_s << u""_s << kWindowMs;
        QTest::newRow("a first start that marked the newest entry")
            << u"marked"_s << u"arch-9"_s << qint64(0);
        QTest::newRow("an earlier version's empty store") << u"earlier"_s << u""_s << kWindowMs;
        QTest::newRow("a store an earlier run left new") << u"leftNew"_s << u""_s << kWindowMs;
    }

    void whereACatchUpStartsAfterTheFirstStart()
    {
        QFETCH(QString, before);
        QFETCH(QString, afterId);
        QFETCH(qint64, sinceBeforeNow);
        if (before == u"earlier") {
            QVERIFY(makeEarlierStore());
        } else if (before == u"leftNew") {
            QVERIFY(makeStoreElsewhere());
        } else if (!before.isEmpty()) {
            QCOMPARE(logIn(), MessagingError());
            QCOMPARE(m_chat.transport->catchUps.last().afterId, QString()); // the probe
            QCOMPARE(m_chat.transport->catchUps.last().sinceMs, 0);
            QCOMPARE(storeMark(kFirstStartMark), QString()); // taken back before it began
            if (before == u"emptyArchive")
                emit m_chat.transport->catchUpFinished(QString(), true);
            if (before == u"marked") {
                emit m_chat.transport->catchUpFinished(u"arch-9"_s, true);
                QTRY_COMPARE_WITH_TIMEOUT(
                    storeMark(u"archive.last"_s), u"arch-9"_s, TestWaits::kTryMs);
            }
            m_client.reset(); // the app quits
            startClient();
        }
        Clock::advance(std::chrono::hours(1));
        QCOMPARE(logIn(), MessagingError());
        const ArchiveCursor cursor = m_chat.transport->catchUps.last();
        QCOMPARE(cursor.afterId, afterId);
        QCOMPARE(cursor.sinceMs, sinceBeforeNow == 0 ? 0 : Clock::nowMSecs() - sinceBeforeNow);
    }

    // What the server held for the learner arrives on its own after a first start's catch-up,
    // older than the archive's newest entry. Refused by a full disk, and the app ended before
    // it could write down the refusal (killed, or on the full disk still), it comes again: the
    // first start's mark is written only once what it was handed is stored.
    void aFirstStartThatStoredNothingIsReadBackByTime()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        m_root = disk.path();
        startClient();
        QCOMPARE(logIn(), MessagingError());
        QSignalSpy notStored(m_client.get(), &MessagingClient::arrivalsNotStored);
        QVERIFY(disk.fill());
        const qint64 written = Clock::nowMSecs() - 3600'000;
        IncomingStanza held; // reported after the catch-up's end, as a session holds it back
        held.id = u"k1"_s;
        held.from = u"zt_kefu"_s;
        held.body = u"您好"_s;
        held.stamp = written;
        held.archiveId = u"arch-1"_s;
        emit m_chat.transport->catchUpFinished(u"arch-9"_s, true);
        m_chat.transport->receiveStanza(held);
        QTRY_COMPARE_WITH_TIMEOUT(notStored.size(), 1, TestWaits::kTryMs);
        m_client.reset(); // the disk is still full
        disk.free();

        startClient();
        QCOMPARE(logIn(), MessagingError());
        const ArchiveCursor cursor = m_chat.transport->catchUps.last();
        QCOMPARE(cursor.afterId, QString());
        QVERIFY(cursor.sinceMs > 0);
        QVERIFY(cursor.sinceMs <= written);
        m_client.reset();
    }

    // The archive's time on the mark's entry goes with the mark to the next start, to read
    // from should the archive drop that entry: the time of the entry a catch-up read last (a
    // first start's probe, a text, the end of a page), and the time the mark had when a live
    // text moves it (the server tells none for the text's entry). A mark that an earlier
    // version of the app wrote or moved has no time: the read then starts at the archive's
    // oldest entry.
    void theArchivesTimeGoesWithTheMark_data()
    {
        QTest::addColumn<QString>("moved"); // what moved the mark last
        QTest::addColumn<QString>("afterId");
        QTest::addColumn<qint64>("takenAfterProbe"); // the mark's time, from the probe's; -1: none
        QTest::newRow("a first start's probe") << u"probe"_s << u"arch-1"_s << qint64(0);
        QTest::newRow("a text of a catch-up") << u"text"_s << u"arch-5"_s << qint64(60'000);
        QTest::newRow("the end of a catch-up") << u"end"_s << u"arch-6"_s << qint64(120'000);
        QTest::newRow("a live text after a catch-up") << u"live"_s << u"arch-7"_s << qint64(60'000);
        QTest::newRow("an earlier version") << u"earlier"_s << u"arch-8"_s << qint64(-1);
        QTest::newRow("an earlier version's store")
            << u"earlierStore"_s << u"arch-3"_s << qint64(-1);
    }

    void theArchivesTimeGoesWithTheMark()
    {
        QFETCH(QString, moved);
        QFETCH(QString, afterId);
        QFETCH(qint64, takenAfterProbe);
        const qint64 probed = Clock::nowMSecs() - 3600'000; // the newest entry is an hour old
        if (moved == u"earlierStore") {
            QVERIFY(makeEarlierStore());
            QVERIFY(setStoreMark(u"archive.last"_s, afterId));
        } else {
            QCOMPARE(logIn(), MessagingError());
            emit m_chat.transport->catchUpFinished(u"arch-1"_s, true, probed);
            QTRY_COMPARE_WITH_TIMEOUT(storeMark(u"archive.last"_s), u"arch-1"_s, TestWaits::kTryMs);
            if (moved != u"probe" && moved != u"earlier") {
                m_chat.transport->dropConnection();
                Clock::advance(std::chrono::seconds(1));
                QTRY_VERIFY_WITH_TIMEOUT(m_client->isConnected(), TestWaits::kTryMs);
                QCOMPARE(m_chat.transport->catchUps.last().afterId, u"arch-1"_s);
                arriveFromService(5, probed + 60'000);
                QTRY_VERIFY_WITH_TIMEOUT(
                    m_client->message(u"zt_kefu"_s, u"k5"_s), TestWaits::kTryMs);
            }
            if (moved == u"end")
                emit m_chat.transport->catchUpFinished(u"arch-6"_s, true, probed + 120'000);
            if (moved == u"live") {
                emit m_chat.transport->catchUpFinished(u"arch-5"_s, true, probed + 60'000);
                arriveFromService(7, 0);
                QTRY_VERIFY_WITH_TIMEOUT(
                    m_client->message(u"zt_kefu"_s, u"k7"_s), TestWaits::kTryMs);
            }
            QTRY_COMPARE_WITH_TIMEOUT(storeMark(u"archive.last"_s),
                moved == u"earlier" ? u"arch-1"_s : afterId, TestWaits::kTryMs);
            m_client.reset(); // the app quits
            if (moved == u"earlier")
                QVERIFY(setStoreMark(u"archive.last"_s, afterId));
            startClient();
        }
        Clock::advance(std::chrono::hours(1));
        QCOMPARE(logIn(), MessagingError());
        const ArchiveCursor cursor = m_chat.transport->catchUps.last();
        QCOMPARE(cursor.afterId, afterId);
        QCOMPARE(cursor.sinceMs, takenAfterProbe < 0 ? 0 : probed + takenAfterProbe - kSlackMs);
    }

    // A text stored while the link was down owes its receipt to the next live session; when
    // the learner signs out or the app quits first, the account's next session sends it, once.
    void aReceiptOwedAtTheCloseGoesWithTheNextSession_data()
    {
        QTest::addColumn<bool>("quit"); // the app quits instead of signing out
        QTest::newRow("signed out") << false;
        QTest::newRow("the app quit") << true;
    }

    void aReceiptOwedAtTheCloseGoesWithTheNextSession()
    {
        QFETCH(bool, quit);
        m_finishCatchUp = true;
        startClient();
        QCOMPARE(logIn(), MessagingError());
        m_chat.transport->dropConnection(); // the reconnect waits for the clock
        IncomingStanza in;
        in.id = u"k1"_s;
        in.from = u"zt_kefu"_s;
        in.body = u"您好"_s;
        in.receiptRequested = true;
        m_chat.transport->receiveStanza(in);
        QTRY_VERIFY_WITH_TIMEOUT(m_client->message(u"zt_kefu"_s, u"k1"_s), TestWaits::kTryMs);
        QCOMPARE(m_receipts.size(), 0);
        if (quit) {
            m_client.reset();
            startClient();
        } else {
            m_client->logout();
        }

        const QList<std::pair<QString, QString>> once {{u"zt_kefu"_s, u"k1"_s}};
        QCOMPARE(logIn(), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(m_receipts, once, TestWaits::kTryMs);
        // Neither a later session nor a later start sends it again.
        m_client->logout();
        QCOMPARE(logIn(), MessagingError());
        m_client.reset();
        startClient();
        QCOMPARE(logIn(), MessagingError());
        QVERIFY(m_client->isConnected());
        QCOMPARE(m_receipts, once);
    }
};

QTEST_GUILESS_MAIN(TestMessagingCarryOver)
#include "tst_messagingcarryover.moc"
