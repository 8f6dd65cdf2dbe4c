// A thousand pending uploads going up at once after a sign-in: a few connections carry them all,
// the learner's own requests pass them, and a run killed in the middle leaves pending exactly
// what the server did not accept. The
// program is its own helper: started with ZHITU_BURST_CHILD_DIR and ZHITU_BURST_CHILD_SERVER
// set, it only uploads the pending records of that folder, reporting how many are left, until
// it is killed.
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/net/sxnet.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/network/postconnections.h"
#include "platform/storage/diskcache.h"
#include "support/processusage.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

constexpr int kRecords = 1000;
const QString kPendingPrefix = u"8_needSynProgressKeyList.plist/"_s;

QString chapterOf(int i)
{
    return u"h%1"_s.arg(i);
}

QString recordKeyOf(int i)
{
    return u"8_custom_StudyProgress_c%1@%2"_s.arg(i / 100).arg(chapterOf(i));
}

void signInAs8(const QString &serverBase)
{
    auto internal = QSharedPointer<XUser>::create();
    internal->id = u"8"_s;
    internal->login_name = u"zhang"_s;
    ApiHooks::current().internalUser = [internal] { return internal; };
    AppDirs::settings()->setValue(u"servers/main"_s, serverBase);
}

// `count` chapter records, each pending, as saves that the server never accepted leave them.
void storePending(int count)
{
    QList<DiskCache::Change> changes;
    for (int i = 0; i < count; ++i) {
        const QJsonObject record {{u"course_id"_s, u"c%1"_s.arg(i / 100)},
            {u"chapter_id"_s, chapterOf(i)}, {u"lesson_location"_s, 10 + i},
            {u"lesson_status"_s, u"incomplete"_s}};
        changes.append({recordKeyOf(i), DiskCacheHelper::bytesForJson(record), DiskCache::Forever});
        changes.append(
            {kPendingPrefix + recordKeyOf(i), QByteArray::number(i), DiskCache::Forever});
    }
    QVERIFY(DiskCache::shared().apply(changes));
}

// The chapters whose pending entry is on disk.
QSet<QString> pendingChaptersOnDisk()
{
    QSet<QString> chapters;
    for (const auto &[key, position] : DiskCache::shared().entriesWithPrefix(kPendingPrefix))
        chapters.insert(key.mid(key.lastIndexOf(u'@') + 1));
    return chapters;
}

QSet<QString> chaptersPosted(const QList<TestServer::Request> &requests)
{
    QSet<QString> chapters;
    for (const TestServer::Request &request : requests)
        chapters.insert(request.form.value(u"chapter_id"_s));
    return chapters;
}

int runChild()
{
    AppDirs::setRoot(qEnvironmentVariable("ZHITU_BURST_CHILD_DIR"));
    signInAs8(qEnvironmentVariable("ZHITU_BURST_CHILD_SERVER"));
    QDStudyManager *manager = QDStudyManager::sharedInstance();
    manager->fireUploadAllLocalStudyProgress();
    QTimer report;
    qsizetype reported = -1;
    QObject::connect(&report, &QTimer::timeout, &report, [manager, &reported] {
        if (manager->pendingCount() == reported)
            return;
        reported = manager->pendingCount();
        std::printf("pending %lld\n", static_cast<long long>(reported));
        std::fflush(stdout);
    });
    report.start(5);
    return QCoreApplication::exec(); // until killed
}

} // namespace

class TestStudyUploadBurst final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<TestServer> m_server;

    QDStudyManager *manager() { return QDStudyManager::sharedInstance(); }
    void restart()
    {
        QDStudyManager::resetShared();
        DiskCache::resetShared();
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        DiskCache::resetShared();
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        m_server = std::make_unique<TestServer>();
        m_server->setJson(u"/api/save_progress"_s, R"({"ret":0})");
        // As a server that allows a client 20 connections at a time.
        m_server->limitConnections(20);
        signInAs8(m_server->baseUrl());
        QDStudyManager::resetShared();
        storePending(kRecords);
        restart();
    }
    void cleanup()
    {
        QDStudyManager::resetShared();
        ApiHooks::reset();
        m_server.reset();
        Clock::setReal();
        DiskCache::resetShared();
        m_dir.reset();
    }

    // After a sign-in every pending upload goes up once, on a few connections; the threads and
    // descriptors of the run do not grow with the number of uploads (past the lowered limit of
    // open files the process would abort).
    void pendingUploadsGoUpOnAFewConnections()
    {
        QCOMPARE(manager()->pendingCount(), kRecords);
        const ProcessUsage::OpenFileLimit limit(256);
        const int threadsBefore = ProcessUsage::threads();
        const int filesBefore = ProcessUsage::openFiles();
        ProcessUsage::Peak peak;
        manager()->reloadWhenUserLogin();
        Clock::advance(3s);
        QTRY_COMPARE_WITH_TIMEOUT(manager()->pendingCount(), 0, TestWaits::kHangMs);
        peak.sample();
        QCOMPARE(m_server->refusedCount(), 0);
        QCOMPARE(m_server->count(), kRecords);
        QCOMPARE(chaptersPosted(m_server->requests()).size(), kRecords);
        QCOMPARE_LE(m_server->peakConnections(), PostConnections::kPerOrigin);
        QCOMPARE_LE(peak.threads(), threadsBefore + PostConnections::kPerOrigin + 2);
        QCOMPARE_LE(peak.openFiles(), filesBefore + 4 * PostConnections::kPerOrigin + 4);
        restart();
        QCOMPARE(manager()->pendingCount(), 0);
    }

    // The learner hands in an exam while the uploads crawl (the server holds their answers):
    // every connection carries an upload and hundreds more wait. The first connection that
    // frees takes the hand-in, ahead of every waiting upload, and it is answered; the uploads
    // all go up later.
    void handInGoesBeforeWaitingUploads()
    {
        constexpr int kAnsweredFirst = 100;
        m_server->holdRepliesAfter(u"/api/save_progress"_s, kAnsweredFirst);
        m_server->setJson(u"/api/submit_paper"_s, R"({"ret":0,"result":{"score":90}})");
        manager()->reloadWhenUserLogin();
        Clock::advance(3s);
        QTRY_COMPARE_WITH_TIMEOUT(
            m_server->heldCount(), PostConnections::kPerOrigin, TestWaits::kHangMs);
        QCOMPARE_GT(manager()->pendingCount(), kRecords / 2);
        const int sent = m_server->count();
        const auto *posts = SXNet::networkManager()->findChild<PostConnections *>();
        QVERIFY(posts);
        const int uploadsWaiting = posts->waitingCount();
        QCOMPARE_GT(uploadsWaiting, 0);

        int handedIn = 0;
        QJsonValue result;
        QDMapiNet::examSubmitPaper(u"p1"_s, this,
            [&handedIn, &result](SXNetOperation *, const QJsonValue &value, const QString &text) {
                ++handedIn;
                result = text.isNull() ? value : QJsonValue();
            });
        // Every connection waits for an upload's answer: the hand-in waits too.
        QCOMPARE(posts->waitingCount(), uploadsWaiting + 1);

        // One connection frees, the others stay held: what leaves on it next is the hand-in.
        m_server->releaseOldestHeld();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->count() > sent, TestWaits::kHangMs);
        QCOMPARE(m_server->requests().at(sent).path, u"/api/submit_paper"_s);
        QTRY_COMPARE_WITH_TIMEOUT(handedIn, 1, TestWaits::kHangMs);
        QCOMPARE(result.toObject().value(u"score"_s).toInt(), 90);

        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(manager()->pendingCount(), 0, TestWaits::kHangMs);
        QCOMPARE(m_server->count(), kRecords + 1);
        QCOMPARE(m_server->requestsTo(u"/api/submit_paper"_s).size(), 1);
        QCOMPARE(handedIn, 1);
    }

    // Killed in the middle of a run, the app leaves pending exactly the records whose upload the
    // server had not answered; after the restart those, and only those, go up.
    void killedRunLeavesPendingOnlyWhatWasNotAccepted()
    {
        constexpr int kAnswered = 300;
        m_server->holdRepliesAfter(u"/api/save_progress"_s, kAnswered);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"ZHITU_BURST_CHILD_DIR"_s, m_dir->path());
        env.insert(u"ZHITU_BURST_CHILD_SERVER"_s, m_server->baseUrl());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(TestWaits::kHangMs));

        // The answered ones are taken off the list; the connections then wait for held answers
        // and nothing more leaves.
        QTRY_COMPARE_WITH_TIMEOUT(
            m_server->heldCount(), PostConnections::kPerOrigin, TestWaits::kHangMs);
        QByteArray output;
        const QByteArray left = "pending " + QByteArray::number(kRecords - kAnswered) + '\n';
        QTRY_VERIFY_WITH_TIMEOUT(
            (output += child.readAllStandardOutput()).endsWith(left), TestWaits::kHangMs);
        QCOMPARE(m_server->count(), kAnswered + PostConnections::kPerOrigin);

        child.kill(); // SIGKILL: nothing is tidied up
        QVERIFY(child.waitForFinished(TestWaits::kHangMs));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QSet<QString> notAnswered;
        for (int i = 0; i < kRecords; ++i)
            notAnswered.insert(chapterOf(i));
        notAnswered -= chaptersPosted(m_server->requests().mid(0, kAnswered));
        QCOMPARE(notAnswered.size(), kRecords - kAnswered);
        restart();
        QCOMPARE(pendingChaptersOnDisk(), notAnswered);

        m_server->releaseHeld();
        m_server->clearRequests();
        manager()->reloadWhenUserLogin();
        Clock::advance(3s);
        QTRY_COMPARE_WITH_TIMEOUT(manager()->pendingCount(), 0, TestWaits::kHangMs);
        QCOMPARE(m_server->count(), kRecords - kAnswered);
        QCOMPARE(chaptersPosted(m_server->requests()), notAnswered);
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_BURST_CHILD_SERVER"))
        return runChild();
    TestStudyUploadBurst test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_studyuploadburst.moc"
