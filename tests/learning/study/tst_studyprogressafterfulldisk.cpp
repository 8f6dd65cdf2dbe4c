// Progress played while the shared store could not take it (a launch on a full disk, a write it
// refused) meets what the store kept once the disk is freed: the further position stays, and
// nothing the learner played is lost, not even to a kill. The program is its own helper: started
// with ZHITU_STUDY_CHILD_DIR set, it follows the lines on its input, answering "ok" after each,
// until it is killed or told to quit: "save h1 30" saves a chapter, "advance 60" moves the app's
// clock by so many seconds, "write other" stores a key of another part of the app, "signout" and
// "signin 9" change the learner, "seen" answers how many of the chapters h1 to h5 the signed-in
// learner sees progress in, and "quit" ends as the app does (its stores closed).
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "support/fulldisk.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray kAccepted = R"({"ret":0})";
const QByteArray kRefused = R"({"ret":1,"msg":"稍后再试"})";
// Where `account`'s pending entries are stored.
QString pendingPrefix(const QString &account)
{
    return account + u"_needSynProgressKeyList.plist/"_s;
}

QString recordKey(const QString &chapter)
{
    return u"8_custom_StudyProgress_c1@"_s + chapter;
}

void signInAs(const QString &id, const QString &serverBase)
{
    auto internal = QSharedPointer<XUser>::create();
    internal->id = id;
    internal->login_name = u"learner"_s + id;
    ApiHooks::current().internalUser = [internal] { return internal; };
    AppDirs::settings()->setValue(u"servers/main"_s, serverBase);
}

void signInAs8(const QString &serverBase)
{
    signInAs(u"8"_s, serverBase);
}

void signOut()
{
    ApiHooks::current().internalUser = [] { return QSharedPointer<XUser>(); };
}

// The position of the chapter's record as stored; -1 when there is none.
float storedLocation(const QString &chapter)
{
    const QJsonValue stored = DiskCacheHelper::jsonForKey(recordKey(chapter));
    return stored.isObject() ? QDStudyManager::locationOf(stored.toObject()) : -1;
}

// The chapters whose pending entry is stored in `account`'s list, sorted.
QStringList pendingOnDisk(const QString &account = u"8"_s)
{
    QStringList chapters;
    const QString prefix = pendingPrefix(account);
    for (const auto &[key, position] : DiskCache::shared().entriesWithPrefix(prefix))
        chapters << key.mid(key.lastIndexOf(u'@') + 1);
    chapters.sort();
    return chapters;
}

// The same in the list's order (by their stored positions).
QStringList pendingInListOrder(const QString &account)
{
    QList<std::pair<qint64, QString>> entries;
    const QString prefix = pendingPrefix(account);
    for (const auto &[key, position] : DiskCache::shared().entriesWithPrefix(prefix))
        entries.append({position.toLongLong(), key.mid(key.lastIndexOf(u'@') + 1)});
    std::sort(entries.begin(), entries.end());
    QStringList chapters;
    for (const auto &entry : std::as_const(entries))
        chapters << entry.second;
    return chapters;
}

// How many of the chapters h1 to h5 show progress to whoever is signed in.
int chaptersWithProgress()
{
    QDStudyManager *manager = QDStudyManager::sharedInstance();
    int seen = 0;
    for (int i = 1; i <= 5; ++i) {
        if (manager->studyProgressVauleForCourseId(u"c1"_s, u"h%1"_s.arg(i)) > 0)
            ++seen;
    }
    return seen;
}

const QString kNowhere = u"http://127.0.0.1:9/api/"_s; // nothing listens: every upload fails

// One line of the child's input; false for "quit".
bool obey(const QStringList &words)
{
    QDStudyManager *manager = QDStudyManager::sharedInstance();
    const QString &command = words.first();
    if (words.size() == 3 && command == u"save"_s) {
        manager->saveStudyProgress(words[2].toDouble(), u"c1"_s, words[1]);
    } else if (words.size() == 2 && command == u"advance"_s) {
        Clock::advance(std::chrono::seconds(words[1].toLongLong()));
    } else if (words.size() == 2 && command == u"write"_s) {
        DiskCache::shared().set(words[1], "1");
    } else if (command == u"signout"_s) {
        signOut();
    } else if (words.size() == 2 && command == u"signin"_s) {
        signInAs(words[1], kNowhere);
        manager->reloadWhenUserLogin(); // as the after-sign-in step does
    } else if (command == u"seen"_s) {
        std::printf("%d ", chaptersWithProgress());
    } else if (command == u"quit"_s) {
        return false;
    }
    return true;
}

int runChild()
{
    AppDirs::setRoot(qEnvironmentVariable("ZHITU_STUDY_CHILD_DIR"));
    signInAs8(kNowhere);
    Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    QDStudyManager::sharedInstance();
    std::printf("ready\n");
    std::fflush(stdout);
    char line[256];
    while (std::fgets(line, sizeof line, stdin)) {
        if (!obey(QString::fromUtf8(line).simplified().split(u' ')))
            break;
        QCoreApplication::processEvents();
        std::printf("ok\n");
        std::fflush(stdout);
    }
    DiskCache::resetShared(); // as the app's end does
    return 0;
}

// The helper run as a child process on the data folder `dir`.
class Child final
{
public:
    bool start(const QString &dir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZHITU_STUDY_CHILD_DIR"_s, dir);
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QCoreApplication::applicationFilePath(), {});
        return m_process.waitForStarted(TestWaits::kHangMs) && answered("ready\n");
    }
    // Sends one line and waits for the child to have done it.
    bool tell(const QByteArray &line)
    {
        m_process.write(line + '\n');
        return answered("ok\n");
    }
    // Sends one line and answers what the child printed before its "ok" (empty when it did
    // not answer).
    QByteArray ask(const QByteArray &line)
    {
        m_process.write(line + '\n');
        QByteArray output;
        const bool answered = QTest::qWaitFor(
            [&] { return (output += m_process.readAllStandardOutput()).endsWith("ok\n"); },
            TestWaits::kHangMs);
        return answered ? output.chopped(3) : QByteArray();
    }
    // SIGKILL: nothing is tidied up.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(TestWaits::kHangMs)
            && m_process.exitStatus() == QProcess::CrashExit;
    }
    // The app's normal end.
    bool quit()
    {
        m_process.write("quit\n");
        return m_process.waitForFinished(TestWaits::kHangMs)
            && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    }

private:
    bool answered(const QByteArray &answer)
    {
        QByteArray output;
        return QTest::qWaitFor(
            [&] { return (output += m_process.readAllStandardOutput()) == answer; },
            TestWaits::kHangMs);
    }

    QProcess m_process;
};

} // namespace

class TestStudyProgressAfterFullDisk final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<FullDisk> m_disk;
    std::unique_ptr<TestServer> m_server;

    QDStudyManager *manager() { return QDStudyManager::sharedInstance(); }
    // A restart: memory gone, the store opened afresh.
    void restart()
    {
        QDStudyManager::resetShared();
        DiskCache::resetShared();
    }
    // The app's data on a RAM disk that the test fills and frees; false when it cannot mount.
    // "h0" stored and pending before a restart; then a child app on the disk, which the disk
    // refuses chapters h1 to h5 (at 10 s each).
    bool childSavesFiveOnAFullDisk(Child &child)
    {
        storePending(u"h0"_s, 5);
        restart();
        if (!child.start(m_disk->path()) || !m_disk->fill())
            return false;
        for (int i = 1; i <= 5; ++i) {
            if (!child.tell("save h" + QByteArray::number(i) + ' ' + QByteArray::number(10 * i)))
                return false;
        }
        return true;
    }
    bool useFullDisk()
    {
        m_disk = std::make_unique<FullDisk>();
        if (!m_disk->isMounted())
            return false;
        AppDirs::setRoot(m_disk->path());
        signInAs8(m_server->baseUrl());
        restart();
        return true;
    }
    void waitForRequests(int requests)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), requests, TestWaits::kHangMs);
        // Every answer the server gave has reached the app and been handled.
        QTRY_COMPARE_WITH_TIMEOUT(
            manager()->uploadsOnTheirWay(), m_server->heldCount(), TestWaits::kHangMs);
    }
    // Progress stored and pending, as offline saves of an earlier run leave it; `length`: the
    // chapter's length, so a save at its end completes it.
    void storePending(const QString &chapter, double seconds, qint64 length = 0)
    {
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        const int before = m_server->count();
        if (length > 0)
            manager()->studyProgressForChapterLength(length);
        manager()->saveStudyProgress(seconds, u"c1"_s, chapter);
        waitForRequests(before + 1);
        QCOMPARE(storedLocation(chapter), float(seconds));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        m_server = std::make_unique<TestServer>();
        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        signInAs8(m_server->baseUrl());
        restart();
    }
    void cleanup()
    {
        restart();
        ApiHooks::reset();
        m_server.reset();
        Clock::setReal();
        AppDirs::setRoot(m_dir->path()); // off the RAM disk before it goes
        DiskCache::resetShared();
        m_disk.reset();
        m_dir.reset();
    }

    // A launch on a full disk shows the chapter at 0 and the learner plays it to a lower point
    // than the offline progress waiting in the store. Once the disk is freed, neither the next
    // activation, nor a further save, nor the lower upload's acceptance takes the stored
    // position's place, and the stored one reaches the server. Played further, the new position
    // is kept, and a chapter the store had completed stays completed.
    void progressFromAFullDiskLaunchNeverReplacesAFurtherRecord_data()
    {
        QTest::addColumn<double>("stored");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<double>("played");
        QTest::addColumn<QString>("then");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("status");
        QTest::newRow("activation")
            << 100.0 << qint64(0) << 20.0 << u"activation"_s << 100.0 << u"incomplete"_s;
        QTest::newRow("further save")
            << 100.0 << qint64(0) << 20.0 << u"save 30"_s << 100.0 << u"incomplete"_s;
        QTest::newRow("accepted lower upload")
            << 100.0 << qint64(0) << 20.0 << u"accepted"_s << 100.0 << u"incomplete"_s;
        QTest::newRow("500 played to 250, activation")
            << 500.0 << qint64(0) << 250.0 << u"activation"_s << 500.0 << u"incomplete"_s;
        QTest::newRow("completed 100 played to 250, activation")
            << 100.0 << qint64(100) << 250.0 << u"activation"_s << 250.0 << u"completed"_s;
    }
    void progressFromAFullDiskLaunchNeverReplacesAFurtherRecord()
    {
        QFETCH(double, stored);
        QFETCH(qint64, length);
        QFETCH(double, played);
        QFETCH(QString, then);
        QFETCH(double, kept);
        QFETCH(QString, status);
        if (!useFullDisk())
            QSKIP("no right to mount a RAM disk here");
        storePending(u"h1"_s, stored, length);

        restart(); // the app ends; the next launch finds the disk full
        QVERIFY(m_disk->fill());
        QCOMPARE(manager()->studyProgressVauleForCourseId(u"c1"_s, u"h1"_s), 0.0f);
        if (then == u"accepted"_s)
            m_server->holdReplies(u"/api/save_progress"_s);
        manager()->saveStudyProgress(played, u"c1"_s, u"h1"_s);
        waitForRequests(2);

        m_disk->free();
        Clock::advance(5s); // past the store's pause before it tries the file again
        if (then == u"activation"_s) {
            manager()->reloadWhenUserLogin();
        } else if (then == u"save 30"_s) {
            manager()->saveStudyProgress(30, u"c1"_s, u"h1"_s);
        } else {
            m_server->setJson(u"/api/save_progress"_s, kAccepted);
            m_server->releaseHeld();
            // The acceptance has been handled: its write takes the kept record along.
            QTRY_COMPARE_WITH_TIMEOUT(manager()->uploadsOnTheirWay(), 0, TestWaits::kHangMs);
        }
        QCOMPARE(storedLocation(u"h1"_s), float(kept));
        QCOMPARE(
            DiskCacheHelper::jsonForKey(recordKey(u"h1"_s))[u"lesson_status"_s].toString(), status);
        QCOMPARE(pendingOnDisk(), QStringList {u"h1"_s});
        QCOMPARE(manager()->studyProgressVauleForCourseId(u"c1"_s, u"h1"_s), float(kept));

        // Online, the next activation sends what the store kept.
        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        m_server->clearRequests();
        manager()->reloadWhenUserLogin();
        Clock::advance(3s);
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requests().isEmpty(), TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(manager()->uploadsOnTheirWay(), 0, TestWaits::kHangMs);
        QCOMPARE(m_server->last().form.value(u"study_location"_s), QString::number(kept));
        QCOMPARE(pendingOnDisk(), QStringList());
        restart();
        QCOMPARE(storedLocation(u"h1"_s), float(kept));
    }

    // Chapters saved while the store refused them are written once it can write again, with no
    // later save or activation to carry them: both when the store was open and its writes
    // failed, and when it could not be opened at the launch.
    void refusedProgressIsWrittenOnceTheStoreCanWrite_data()
    {
        QTest::addColumn<bool>("launchOnFullDisk");
        QTest::newRow("writes refused") << false;
        QTest::newRow("store not opened at the launch") << true;
    }
    void refusedProgressIsWrittenOnceTheStoreCanWrite()
    {
        QFETCH(bool, launchOnFullDisk);
        if (!useFullDisk())
            QSKIP("no right to mount a RAM disk here");
        storePending(u"h0"_s, 5); // the store's file exists
        if (launchOnFullDisk)
            restart();
        QVERIFY(m_disk->fill());
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        for (int i = 1; i <= 5; ++i)
            manager()->saveStudyProgress(10 * i, u"c1"_s, u"h%1"_s.arg(i));
        waitForRequests(6);
        QCOMPARE(storedLocation(u"h1"_s), -1.0f);

        m_disk->free();
        for (int i = 0; i < 12; ++i) // two minutes, nothing else using the store
            Clock::advance(10s);
        restart();
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(storedLocation(u"h%1"_s.arg(i)), float(10 * i));
        QCOMPARE(
            pendingOnDisk(), (QStringList {u"h0"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s}));
        QCOMPARE(manager()->pendingCount(), 6);
    }

    // Five chapters refused on a full disk, the disk freed, a sixth chapter saved, then the app
    // killed: the five went to disk with the sixth.
    void refusedProgressGoesWithTheNextWriteThroughAKill()
    {
        if (!useFullDisk())
            QSKIP("no right to mount a RAM disk here");
        Child child;
        QVERIFY(childSavesFiveOnAFullDisk(child));
        m_disk->free();
        QVERIFY(child.tell("save h6 60"));
        QVERIFY(child.kill());

        restart();
        for (int i = 1; i <= 6; ++i)
            QCOMPARE(storedLocation(u"h%1"_s.arg(i)), float(10 * i));
        QCOMPARE(pendingOnDisk(),
            (QStringList {u"h0"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s, u"h6"_s}));
    }

    // However long the disk stays full (20 minutes of the app's clock here), the five chapters
    // it refused are written once it has room, with no save, sign-in or activation to carry them:
    // within the longest pause between tries, or right after another part of the app stores
    // something. A kill afterwards loses none of them.
    void refusedProgressOutlastsALongFullDisk_data()
    {
        QTest::addColumn<QByteArray>("afterFreeing");
        QTest::newRow("two minutes") << QByteArray("advance 120");
        QTest::newRow("another part's write") << QByteArray("write other");
    }
    void refusedProgressOutlastsALongFullDisk()
    {
        QFETCH(QByteArray, afterFreeing);
        if (!useFullDisk())
            QSKIP("no right to mount a RAM disk here");
        Child child;
        QVERIFY(childSavesFiveOnAFullDisk(child));
        for (int minute = 0; minute < 20; ++minute)
            QVERIFY(child.tell("advance 60"));
        m_disk->free();
        QVERIFY(child.tell(afterFreeing));
        QVERIFY(child.kill());

        restart();
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(storedLocation(u"h%1"_s.arg(i)), float(10 * i));
        QCOMPARE(
            pendingOnDisk(), (QStringList {u"h0"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s}));
        if (afterFreeing.startsWith("write"))
            QVERIFY(DiskCache::shared().contains(u"other"_s));
    }

    // Learner 8 saves five chapters on a full disk and signs out while it is still full.
    // Whoever signs in next, and however the app ends once the disk has room, the five reach the
    // disk with their entries in 8's own list, after the one stored before, and learner 9 sees
    // none of them, neither while they wait in memory nor afterwards. The last row stays signed
    // in and quits right after the disk is freed: the store's closing writes them.
    void refusedProgressOutlastsASignOut_data()
    {
        QTest::addColumn<bool>("signOut");
        QTest::addColumn<bool>("nineSignsIn");
        QTest::addColumn<QByteArray>("afterFreeing"); // empty: nothing
        QTest::addColumn<bool>("quit"); // else killed
        QTest::newRow("9 signs in, two minutes, kill")
            << true << true << QByteArray("advance 120") << false;
        QTest::newRow("9 signs in, another part's write, quit")
            << true << true << QByteArray("write other") << true;
        QTest::newRow("nobody signs in, quit") << true << false << QByteArray() << true;
        QTest::newRow("8 still signed in, quit") << false << false << QByteArray() << true;
    }
    void refusedProgressOutlastsASignOut()
    {
        QFETCH(bool, signOut);
        QFETCH(bool, nineSignsIn);
        QFETCH(QByteArray, afterFreeing);
        QFETCH(bool, quit);
        if (!useFullDisk())
            QSKIP("no right to mount a RAM disk here");
        Child child;
        QVERIFY(childSavesFiveOnAFullDisk(child));
        QCOMPARE(child.ask("seen"), QByteArray("5 "));
        if (signOut)
            QVERIFY(child.tell("signout"));
        if (nineSignsIn)
            QVERIFY(child.tell("signin 9"));
        if (signOut)
            QCOMPARE(child.ask("seen"), QByteArray("0 "));
        m_disk->free();
        if (!afterFreeing.isEmpty())
            QVERIFY(child.tell(afterFreeing));
        if (signOut)
            QCOMPARE(child.ask("seen"), QByteArray("0 "));
        QVERIFY(quit ? child.quit() : child.kill());

        restart();
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(storedLocation(u"h%1"_s.arg(i)), float(10 * i));
        // Listed after the entry stored before, in the order they were saved.
        QCOMPARE(pendingInListOrder(u"8"_s),
            (QStringList {u"h0"_s, u"h1"_s, u"h2"_s, u"h3"_s, u"h4"_s, u"h5"_s}));
        QCOMPARE(pendingOnDisk(u"9"_s), QStringList());

        // Learner 9, signed in after a restart, sees none of them and has nothing to send.
        signInAs(u"9"_s, m_server->baseUrl());
        manager()->reloadWhenUserLogin();
        QCOMPARE(chaptersWithProgress(), 0);
        QCOMPARE(manager()->pendingCount(), 0);
        // Learner 8 finds all five pending again.
        signInAs8(m_server->baseUrl());
        manager()->reloadWhenUserLogin();
        QCOMPARE(chaptersWithProgress(), 5);
        QCOMPARE(manager()->pendingCount(), 6);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_STUDY_CHILD_DIR"))
        return runChild();
    TestStudyProgressAfterFullDisk test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_studyprogressafterfulldisk.moc"
