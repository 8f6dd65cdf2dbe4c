// The real program asked to end by a signal, as a desktop session's end, `kill` or Ctrl+C asks
// it: it ends as a quit from the window does.
#include "api/model/chantmodel.h"
#include "chat/communication/chatidentitystore.h"
#include "chat/communication/qdcommunication.h"
#include "platform/core/appdirs.h"
#include "runningapp.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The files SQLite keeps beside a store only while it is open.
QStringList openStoreFiles(const QString &dir)
{
    QStringList found;
    QDirIterator it(dir, {u"*-wal"_s, u"*-shm"_s, u"*-journal"_s}, QDir::Files | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// The files named `name` anywhere in `dir`.
QStringList filesNamed(const QString &dir, const QString &name)
{
    QStringList found;
    QDirIterator it(dir, {name}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Whether the running process `pid` ignores `signal` (the kernel's own account of it).
bool ignores(qint64 pid, int signal)
{
    QFile status(u"/proc/%1/status"_s.arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1;
    }
    return false;
}

// The app as it is started with `signal` in the given disposition.
std::function<void()> startedWith(int signal, void (*disposition)(int))
{
    return [signal, disposition] { ::signal(signal, disposition); };
}

// What the kernel saw happen to files of a few folders, in its order: "NAME created", "NAME
// closed" (after a write), "NAME removed".
class FolderEvents final
{
public:
    FolderEvents()
        : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    { }
    ~FolderEvents()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderEvents(const FolderEvents &) = delete;
    FolderEvents &operator=(const FolderEvents &) = delete;

    bool watch(const QString &dir)
    {
        return m_fd >= 0
            && ::inotify_add_watch(m_fd, QFile::encodeName(dir).constData(),
                   IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)
            >= 0;
    }

    // The events since the last call.
    QStringList take()
    {
        QStringList events;
        alignas(inotify_event) char buffer[16 * 1024];
        ssize_t n = 0;
        while ((n = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QString name = event->len ? QFile::decodeName(event->name) : QString();
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    events << name + u" created"_s;
                if (event->mask & IN_CLOSE_WRITE)
                    events << name + u" closed"_s;
                if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                    events << name + u" removed"_s;
            }
        }
        return events;
    }

private:
    int m_fd = -1;
};

// Whether the chat store's journal was gone when the data folder's lock went (its file closed
// or removed): the journal's last event before then is its removal.
bool chatJournalGoneBeforeTheLock(const QStringList &events)
{
    const QString journal = u"messages.sqlite-wal"_s;
    QString lastOfJournal;
    for (const QString &event : events) {
        if (event == u"instance.lock closed" || event == u"instance.lock removed")
            return lastOfJournal == u"removed";
        if (event.startsWith(journal + u' '))
            lastOfJournal = event.mid(journal.size() + 1);
    }
    return false;
}

} // namespace

class TestEndingSignals final : public QObject
{
    Q_OBJECT
private slots:
    void signalQuitsAsTheWindowDoes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalQuitsAsTheWindowDoes()
    {
        QFETCH(int, signal);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        // As from a terminal, whatever this test was started with.
        RunningApp app(data.path(), {}, startedWith(signal, SIG_DFL));
        QVERIFY(handsOverTo(app, data.path(), u"zhitu-test://before-the-signal"_s));
        const QString socket = socketOf(data.path());
        QVERIFY(QFileInfo::exists(data.path() + u"/instance.lock"_s));
        QVERIFY(QFileInfo::exists(socket));
        QVERIFY(!openStoreFiles(data.path()).isEmpty()); // the stores are open

        QCOMPARE(::kill(pid_t(app.process().processId()), signal), 0);
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(data.path() + u"/instance.lock"_s));
        QVERIFY(!QFileInfo::exists(socket));
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }

    // A signal the app was started with ignored (`nohup`, a shell's background job without job
    // control) stays ignored: the app goes on, and still ends as asked on SIGTERM.
    void signalIgnoredAtStartStaysIgnored_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("nohup: SIGHUP") << int(SIGHUP);
        QTest::newRow("background job: SIGINT") << int(SIGINT);
    }
    void signalIgnoredAtStartStaysIgnored()
    {
        QFETCH(int, signal);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        RunningApp app(data.path(), {}, startedWith(signal, SIG_IGN));
        QVERIFY(handsOverTo(app, data.path(), u"zhitu-test://before-the-signal"_s));
        const qint64 pid = app.process().processId();
        QVERIFY(ignores(pid, signal));

        // An ignored signal is dropped as it is sent: the app takes the next link as before.
        QCOMPARE(::kill(pid_t(pid), signal), 0);
        QVERIFY(handsOverTo(app, data.path(), u"zhitu-test://after-the-signal"_s));

        QCOMPARE(::kill(pid_t(pid), SIGTERM), 0);
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QVERIFY(!QFileInfo::exists(data.path() + u"/instance.lock"_s));
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }

    // The downloads' store closes at the end as the shared one does, its journal folded in: on a
    // quit (here after the picture of the downloads screen) and on a signal.
    void downloadsStoreClosesAtTheEnd_data()
    {
        QTest::addColumn<int>("signal"); // none: the app quits by itself
        QTest::newRow("quit") << 0;
        QTest::newRow("SIGTERM") << int(SIGTERM);
    }
    void downloadsStoreClosesAtTheEnd()
    {
        QFETCH(int, signal);
        QTemporaryDir data;
        QVERIFY(data.isValid());
        QStringList extra {u"--screen"_s, u"QDDownloadsViewController"_s};
        if (!signal)
            extra << u"--screenshot"_s << data.filePath(u"downloads.png"_s);
        RunningApp app(data.path(), extra, startedWith(SIGTERM, SIG_DFL));
        if (signal) {
            // The downloads screen opened the store: its journal stands beside it.
            QTRY_VERIFY_WITH_TIMEOUT(!filesNamed(data.path(), u"downloads.sqlite-wal"_s).isEmpty()
                    || app.process().state() == QProcess::NotRunning,
                TestWaits::kHangMs);
            QVERIFY(app.isRunning());
            QCOMPARE(::kill(pid_t(app.process().processId()), signal), 0);
        }
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        QCOMPARE(filesNamed(data.path(), u"downloads.sqlite"_s).size(), 1);
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }

    // The chat's store closes with the others, its last writes made and its journal folded in,
    // before the data folder's lock goes: on a signal, and on a quit (after the picture of the
    // conversations, whose login opened the store). The chat server refuses: the store opens
    // at the login all the same.
    void chatStoreClosesBeforeTheLockGoes()
    {
        QTemporaryDir data;
        QVERIFY(data.isValid());
        AppDirs::setRoot(data.path());
        ChantModel identity;
        identity.name = u"amy"_s;
        identity.pass = u"secret"_s;
        identity.cs_name = u"kefu"_s;
        const bool stored = ChatIdentityStore::shared().setValue(
            QDCommunication::ChatIdKey, identity.archiverToData());
        AppDirs::setRoot(QString());
        QVERIFY(stored);
        const QStringList chat {
            u"--screen"_s, u"kit-gallery-conversations"_s, u"--chat-server"_s, u"127.0.0.1:9"_s};
        const QString journal = u"messages.sqlite-wal"_s;

        FolderEvents events;
        QVERIFY(events.watch(data.path()));
        {
            RunningApp app(data.path(), chat, startedWith(SIGTERM, SIG_DFL));
            // The login opened the store before it tried the server.
            QTRY_VERIFY_WITH_TIMEOUT(app.said().contains("connection closed")
                    || app.process().state() == QProcess::NotRunning,
                TestWaits::kHangMs);
            QVERIFY(app.isRunning());
            const QStringList open = filesNamed(data.path(), journal);
            QCOMPARE(open.size(), 1);
            QVERIFY(events.watch(QFileInfo(open.constFirst()).path()));
            events.take();
            QCOMPARE(::kill(pid_t(app.process().processId()), SIGTERM), 0);
            QVERIFY(app.ended());
            QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
            QCOMPARE(app.process().exitCode(), 0);
        }
        const QStringList onSignal = events.take();
        QVERIFY2(chatJournalGoneBeforeTheLock(onSignal), qPrintable(onSignal.join(u", "_s)));
        QCOMPARE(openStoreFiles(data.path()), QStringList());

        RunningApp app(
            data.path(), chat + QStringList {u"--screenshot"_s, data.filePath(u"chat.png"_s)});
        QVERIFY(app.ended());
        QCOMPARE(app.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.process().exitCode(), 0);
        const QStringList onQuit = events.take();
        QVERIFY2(onQuit.contains(journal + u" created"_s), qPrintable(onQuit.join(u", "_s)));
        QVERIFY2(chatJournalGoneBeforeTheLock(onQuit), qPrintable(onQuit.join(u", "_s)));
        QCOMPARE(openStoreFiles(data.path()), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestEndingSignals)
#include "tst_endingsignals.moc"
