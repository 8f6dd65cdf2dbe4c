// A learner's first sign-in on this device, or one after a sign-in on an empty archive (so no
// mark) and a sign-out, while customer service writes 600 texts and the disk is all but full: the
// texts arrive and the store refuses them (or cannot be made at all). Once there is room, the
// store's own retry, or the next sign-in after the app was killed or quit, stores all 600, once
// each and in order, and customer service gets each receipt once: nothing on disk may pass for
// "nothing to read", nor may a store whose word of a new start a full disk kept in place.
//
// The program is its own helper: started with ZHITU_CHAT_CHILD_DIR set, it signs the learner in
// on that data folder, says "refused" once the store has refused arrivals ("not signed in" when
// the login fails), and quits when a line "quit" comes on its input (or runs until it is killed).
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/messagingtransport.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/chattestapp.h"
#include "support/fulldisk.h"
#include "support/prosodyfixture.h"
#include "support/rawxmppclient.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kTexts = 600;

void say(const char *line)
{
    std::fputs(line, stdout);
    std::fflush(stdout);
}

int runChild()
{
    const QString user = qEnvironmentVariable("ZHITU_CHAT_CHILD_USER");
    const ProsodyFixture server; // not started: only its settings for a session
    const auto port = quint16(qEnvironmentVariableIntValue("ZHITU_CHAT_CHILD_PORT"));
    MessagingClient client(std::make_unique<XmppTransport>(server.sessionConfig(port)),
        std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
    client.setDataRoot(qEnvironmentVariable("ZHITU_CHAT_CHILD_DIR"));
    client.setServiceAccount(qEnvironmentVariable("ZHITU_CHAT_CHILD_SERVICE"));
    bool refused = false;
    QObject::connect(&client, &MessagingClient::arrivalsNotStored, &client, [&refused] {
        if (!std::exchange(refused, true))
            say("refused\n");
    });
    client.login(user, ChatTestApp::password(user), &client, [](const MessagingError &e) {
        if (e)
            say("not signed in\n");
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &client, [&input] {
        char line[64];
        if (::read(STDIN_FILENO, line, sizeof line) <= 0 || std::strncmp(line, "quit", 4) == 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec(); // the client goes as the app's would
}

// The helper run as a child process.
class Child final
{
public:
    bool start(const QProcessEnvironment &env)
    {
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        return m_process.waitForStarted(TestWaits::kHangMs);
    }
    bool said(const QByteArray &line)
    {
        return QTest::qWaitFor(
            [&] { return (m_output += m_process.readAllStandardOutput()).contains(line); },
            TestWaits::kHangMs);
    }
    QByteArray output() const { return m_output; }
    // SIGKILL: nothing is tidied up.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(TestWaits::kHangMs)
            && m_process.exitStatus() == QProcess::CrashExit;
    }
    bool quit()
    {
        m_process.write("quit\n");
        return m_process.waitForFinished(TestWaits::kHangMs)
            && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    QProcess m_process;
    QByteArray m_output;
};

QString storeFile(const QString &root)
{
    QDirIterator files(root, {u"messages.sqlite"_s}, QDir::Files, QDirIterator::Subdirectories);
    return files.hasNext() ? files.next() : QString();
}

// Fills the disk but for about `bytes`.
bool fillLeaving(FullDisk &disk, qint64 bytes)
{
    QFile room(disk.path() + u"/room"_s);
    if (!room.open(QIODevice::WriteOnly) || room.write(QByteArray(bytes, 'r')) != bytes)
        return false;
    room.close();
    return disk.fill() && room.remove();
}

QStringList expectedIds()
{
    QStringList ids;
    for (int i = 0; i < kTexts; ++i)
        ids.append(u"t%1"_s.arg(i, 3, 10, QChar(u'0')));
    return ids;
}

QStringList storedIds(const ChatTestApp &app, const QString &conversation)
{
    QStringList ids;
    for (const MessagePtr &m : app.client->loadMessages(conversation, QString(), 100'000))
        ids.append(m->messageId);
    return ids;
}

} // namespace

class TestXmppFirstStartFullDisk : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;
    std::unique_ptr<XmppTransport> m_service;
    QHash<QString, int> m_receipts; // by text id

    bool write(const QString &from, const QString &to)
    {
        constexpr int kBurst = 300; // leaves before the raw client's deadline on a busy machine
        for (int at = 0; at < kTexts; at += kBurst) {
            QList<QByteArray> stanzas;
            for (int i = at; i < at + kBurst; ++i) {
                stanzas.append(
                    u"<message type='chat' id='t%1' to='%2@%3'><body>第%4条</body>"
                    "<request xmlns='urn:xmpp:receipts'/></message>"_s.arg(i, 3, 10, QChar(u'0'))
                        .arg(to, m_prosody.domain())
                        .arg(i)
                        .toUtf8());
            }
            if (!RawXmppClient::send(m_prosody.host(), m_prosody.port(), m_prosody.domain(), from,
                    ChatTestApp::password(from), stanzas))
                return false;
        }
        return true;
    }

    // Customer service signed in on a session of its own, counting the receipts it gets by
    // the text's id.
    bool signInCounting(const QString &kefu)
    {
        m_receipts.clear();
        m_service = std::make_unique<XmppTransport>(m_prosody.sessionConfig());
        auto opened = std::make_shared<bool>(false); // outlives a wait that gave up
        connect(m_service.get(), &MessagingTransport::opened, this, [opened] { *opened = true; });
        connect(m_service.get(), &MessagingTransport::receiptArrived, this,
            [this](const QString &, const QString &id) { ++m_receipts[id]; });
        m_service->open(kefu, ChatTestApp::password(kefu), ArchiveCursor());
        return QTest::qWaitFor([opened] { return *opened; }, TestWaits::kHangMs);
    }

    // A request of customer service's and its answer.
    bool roundTrip()
    {
        auto answered = std::make_shared<bool>(false);
        connect(
            m_service.get(), &MessagingTransport::rosterArrived, this,
            [answered] { *answered = true; }, Qt::SingleShotConnection);
        m_service->requestRoster();
        return QTest::qWaitFor([answered] { return *answered; }, TestWaits::kHangMs);
    }

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }
    void cleanup() { m_service.reset(); }

    void aFirstStartsTextsComeBackAfterAFullDisk_data()
    {
        QTest::addColumn<bool>("signedInBefore"); // else the learner has no store here
        QTest::addColumn<int>("freeKb"); // left on the disk when the app signs in
        // How the refusing start ends: "retry" (the disk is freed while the app runs on, and
        // the store's own retry takes the texts), "killed", "quits", or "fails" (the sign-in
        // fails: there is no room for the store).
        QTest::addColumn<QString>("end");
        QTest::newRow("killed") << true << 8 << u"killed"_s;
        QTest::newRow("quits") << true << 8 << u"quits"_s;
        // The store is made, but its word of a new start cannot be taken back.
        for (const int kb : {96, 128}) {
            QTest::addRow("no store, %d KB: same session, freed, the store's retry", kb)
                << false << kb << u"retry"_s;
            QTest::addRow("no store, %d KB: killed at the refusal, freed, next launch", kb)
                << false << kb << u"killed"_s;
            QTest::addRow("no store, %d KB: quits, freed, next launch", kb)
                << false << kb << u"quits"_s;
        }
        QTest::newRow("no store, 32 KB: the sign-in fails, freed, next launch")
            << false << 32 << u"fails"_s;
    }

    void aFirstStartsTextsComeBackAfterAFullDisk()
    {
        QFETCH(bool, signedInBefore);
        QFETCH(int, freeKb);
        QFETCH(QString, end);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        static int run = 0;
        const auto [amy, kefu] = learnerAndService(m_prosody, u"f%1"_s.arg(++run));

        // Signed in once before, on an empty archive, and signed out.
        if (signedInBefore) {
            ChatTestApp before;
            before.start(m_prosody.sessionConfig());
            before.client->setDataRoot(disk.path());
            QCOMPARE(before.login(amy), MessagingError());
            // The store says no more that it is new: no later start is a first start.
            const auto record = [&disk] {
                MessageStore store;
                return store.open(storeFile(disk.path())) ? store.mark(kFirstStartMark) : u"?"_s;
            };
            QTRY_COMPARE_WITH_TIMEOUT(record(), QString(), TestWaits::kHangMs);
            before.client->logout();
        }
        QVERIFY(write(kefu, amy));
        // Customer service stays signed in and counts the receipts every start sends.
        QVERIFY(signInCounting(kefu));

        // A reader of the store keeps its shared-memory index in place (as an app that did
        // not close it cleanly leaves it): the app then opens the store on the full disk.
        MessageStore reader;
        if (signedInBefore)
            QVERIFY(reader.open(storeFile(disk.path())));
        QVERIFY(fillLeaving(disk, freeKb * 1024));

        ChatTestApp app;
        if (end == u"retry") {
            app.start(m_prosody.sessionConfig());
            app.client->setDataRoot(disk.path());
            app.client->setServiceAccount(kefu);
            QSignalSpy notStored(app.client.get(), &MessagingClient::arrivalsNotStored);
            QCOMPARE(app.login(amy), MessagingError());
            QTRY_VERIFY_WITH_TIMEOUT(!notStored.isEmpty(), TestWaits::kHangMs);
            disk.free();
        } else {
            Child child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"ZHITU_CHAT_CHILD_DIR"_s, disk.path());
            env.insert(u"ZHITU_CHAT_CHILD_PORT"_s, QString::number(m_prosody.port()));
            env.insert(u"ZHITU_CHAT_CHILD_USER"_s, amy);
            env.insert(u"ZHITU_CHAT_CHILD_SERVICE"_s, kefu);
            QVERIFY(child.start(env));
            QVERIFY2(child.said(end == u"fails" ? "not signed in\n" : "refused\n"),
                child.output().constData());
            QVERIFY(end == u"killed" ? child.kill() : child.quit());
            disk.free();
            reader.close();
            app.start(m_prosody.sessionConfig());
            app.client->setDataRoot(disk.path());
            app.client->setServiceAccount(kefu);
            QCOMPARE(app.login(amy), MessagingError());
        }
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu).size(), kTexts, TestWaits::kHangMs);
        QVERIFY(app.roundTrip()); // a copy that was still on its way has arrived
        QCOMPARE(storedIds(app, kefu), expectedIds());

        // Each text's receipt, once: those on their way have reached customer service once
        // its own request is answered after the app's.
        QTRY_COMPARE_WITH_TIMEOUT(m_receipts.size(), kTexts, TestWaits::kHangMs);
        QVERIFY(app.roundTrip());
        QVERIFY(roundTrip());
        QStringList twice;
        for (auto it = m_receipts.cbegin(); it != m_receipts.cend(); ++it) {
            if (it.value() != 1)
                twice.append(it.key());
        }
        QVERIFY2(twice.isEmpty(), qPrintable(twice.join(u' ')));
        app.client->logout();
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_CHAT_CHILD_DIR"))
        return runChild();
    TestXmppFirstStartFullDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_xmppfirststartfulldisk.moc"
