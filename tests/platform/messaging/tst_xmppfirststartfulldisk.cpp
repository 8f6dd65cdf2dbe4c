// A learner signed in once before on an empty archive (so no mark) and signed out; customer
// service writes 600 texts; the app signs in with 8 KB left on the disk, the texts arrive and
// the store refuses them, and the app is killed or quits. Once there is room, the next sign-in
// stores all 600, once each and in order: nothing on disk may pass for "nothing to read".
//
// The program is its own helper: started with ZHITU_CHAT_CHILD_DIR set, it signs the learner in
// on that data folder, says "refused" once the store has refused arrivals, and quits when a line
// "quit" comes on its input (or runs until it is killed).
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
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
#include <QSocketNotifier>
#include <QTest>

#include <cstdio>
#include <cstring>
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

private slots:
    void initTestCase() { QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error())); }

    void aFirstStartsTextsComeBackAfterAFullDisk_data()
    {
        QTest::addColumn<bool>("killed"); // else the app quits
        QTest::newRow("killed") << true;
        QTest::newRow("quits") << false;
    }

    void aFirstStartsTextsComeBackAfterAFullDisk()
    {
        QFETCH(bool, killed);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        const auto [amy, kefu] = learnerAndService(m_prosody, killed ? u"fk"_s : u"fq"_s);

        // Signed in once before, on an empty archive, and signed out.
        {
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

        // A reader of the store keeps its shared-memory index in place (as an app that did
        // not close it cleanly leaves it): the app then opens the store with 8 KB left.
        MessageStore reader;
        QVERIFY(reader.open(storeFile(disk.path())));
        QVERIFY(fillLeaving(disk, 8 * 1024));
        Child child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZHITU_CHAT_CHILD_DIR"_s, disk.path());
        env.insert(u"ZHITU_CHAT_CHILD_PORT"_s, QString::number(m_prosody.port()));
        env.insert(u"ZHITU_CHAT_CHILD_USER"_s, amy);
        env.insert(u"ZHITU_CHAT_CHILD_SERVICE"_s, kefu);
        QVERIFY(child.start(env));
        QVERIFY2(child.said("refused\n"), child.output().constData());
        QVERIFY(killed ? child.kill() : child.quit());
        disk.free();
        reader.close();

        ChatTestApp app;
        app.start(m_prosody.sessionConfig());
        app.client->setDataRoot(disk.path());
        QCOMPARE(app.login(amy), MessagingError());
        QTRY_COMPARE_WITH_TIMEOUT(storedIds(app, kefu).size(), kTexts, TestWaits::kHangMs);
        QVERIFY(app.roundTrip()); // a copy that was still on its way has arrived
        QCOMPARE(storedIds(app, kefu), expectedIds());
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
