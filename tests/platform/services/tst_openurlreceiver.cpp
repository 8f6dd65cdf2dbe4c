#include "platform/app/openurlreceiver.h"
#include "support/testdatadir.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

class TestOpenUrlReceiver : public QObject
{
    Q_OBJECT
private slots:
    void secondLaunchForwardsItsUrlToTheFirst()
    {
        TestDataDir data;
        OpenUrlReceiver first;
        QList<QUrl> routed;
        first.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(first.start({}), OpenUrlReceiver::Primary);

        const QUrl link(u"qdweb://open?viewId=12&type=course&title=%E7%9F%A5%E9%80%94"_s);
        OpenUrlReceiver second;
        QCOMPARE(second.serverName(), first.serverName());
        QCOMPARE(second.start({link}), OpenUrlReceiver::Forwarded);

        QTRY_COMPARE(routed, QList<QUrl> {link});
        QTest::qWait(50);
        QCOMPARE(routed.size(), 1); // once

        // The socket is the user's alone.
        const QFileInfo socket(first.serverName());
        QVERIFY(socket.exists());
        QCOMPARE(
            int(socket.permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)),
            0);
        QCOMPARE(socket.ownerId(), uint(::getuid()));
    }

    void urlsWaitForTheRouter()
    {
        TestDataDir data;
        OpenUrlReceiver receiver;
        const QList<QUrl> urls {QUrl(u"qdweb://a?viewId=1&type=bbs"_s), QUrl(u"zhitu-pay://x"_s)};
        QCOMPARE(receiver.start(urls), OpenUrlReceiver::Primary);
        QList<QUrl> routed;
        receiver.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(routed, urls);
        receiver.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(routed.size(), 2); // handed over once, not again to a new router
    }

    void leftoverSocketFromACrashIsTakenOver()
    {
        TestDataDir data;
        QString name;
        {
            OpenUrlReceiver crashed;
            QCOMPARE(crashed.start({}), OpenUrlReceiver::Primary);
            name = crashed.serverName();
        }
        // A real crash leaves the file; put one there by hand.
        QFile leftover(name);
        QVERIFY(leftover.open(QIODevice::WriteOnly));
        leftover.close();
        OpenUrlReceiver next;
        QCOMPARE(next.start({}), OpenUrlReceiver::Primary);
    }

    void socketIsOwnerOnlyWhereverItsFolderIs_data()
    {
        QTest::addColumn<int>("folderMode");
        QTest::newRow("owner-only folder") << 0700;
        QTest::newRow("folder others may enter") << 0755;
    }
    void socketIsOwnerOnlyWhereverItsFolderIs()
    {
        QFETCH(int, folderMode);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), mode_t(folderMode)) == 0);
        const QString name = dir.path() + u"/zhitu-test"_s;
        OpenUrlReceiver first(name);
        QList<QUrl> routed;
        first.setRouter([&routed](const QUrl &url) { routed << url; });
        QCOMPARE(first.start({}), OpenUrlReceiver::Primary);
        const QFileInfo socket(name);
        QVERIFY(socket.exists());
        QCOMPARE(
            int(socket.permissions()
                & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)),
            0);
        // A second launch still finds the first and hands its link over.
        const QUrl link(u"qdweb://open?viewId=3&type=course"_s);
        OpenUrlReceiver second(name);
        QCOMPARE(second.start({link}), OpenUrlReceiver::Forwarded);
        QTRY_COMPARE(routed, QList<QUrl> {link});
    }

    void serverNameIsPerUserAndDataFolder()
    {
        const QString a = OpenUrlReceiver::serverNameFor(u"/run/user/1000"_s, 1000, u"/data/a"_s);
        QVERIFY(a.startsWith(u"/run/user/1000/zhitu-1000-"_s));
        QCOMPARE(OpenUrlReceiver::serverNameFor(u"/run/user/1000"_s, 1000, u"/data/a"_s), a);
        QVERIFY(OpenUrlReceiver::serverNameFor(u"/run/user/1000"_s, 1000, u"/data/b"_s) != a);
        QVERIFY(OpenUrlReceiver::serverNameFor(u"/run/user/1001"_s, 1001, u"/data/a"_s) != a);
        QVERIFY(a.size() < 100); // fits a Unix socket address
    }

    void urlsFromTheCommandLine()
    {
        const QList<QUrl> urls = OpenUrlReceiver::urlsFromArguments(
            {u"qdweb://x?viewId=3&type=course"_s, u"some/file"_s, u"/tmp/x"_s, u"http://a b"_s,
                u"wx4c6a0d8f3b1e9a27://oauth?code=1"_s});
        QCOMPARE(urls,
            (QList<QUrl> {QUrl(u"qdweb://x?viewId=3&type=course"_s),
                QUrl(u"wx4c6a0d8f3b1e9a27://oauth?code=1"_s)}));
    }
};

QTEST_GUILESS_MAIN(TestOpenUrlReceiver)
#include "tst_openurlreceiver.moc"
