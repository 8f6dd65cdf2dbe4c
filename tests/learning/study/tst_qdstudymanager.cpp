#include "api/hooks.h"
#include "api/model/course.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/model/sxmodel.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdcoursestudyprogress.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "shell/shellhooks.h"
#include "support/fakes/fakereachability.h"
#include "support/fulldisk.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSettings>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QByteArray kAccepted = R"({"ret":0})";
const QByteArray kRefused = R"({"ret":1,"msg":"稍后再试"})";

QSharedPointer<QDCourseInfo> courseInfo(const QByteArray &json)
{
    return SXModel::fillObj<QDCourseInfo>(QJsonDocument::fromJson(json).object());
}

} // namespace

class TestQDStudyManager final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDataDir> m_dir;
    std::unique_ptr<TestServer> m_server;
    QSharedPointer<XUser> m_internal;

    QDStudyManager *manager() { return QDStudyManager::sharedInstance(); }
    // A restart: memory gone, the disk cache reopened.
    void restart()
    {
        QDStudyManager::resetShared();
        DiskCache::resetShared();
    }
    // The pending keys as stored: one entry per key under the list key, in the order listed.
    QString pendingOnDisk()
    {
        const QString prefix = u"8_needSynProgressKeyList.plist/"_s;
        QList<std::pair<qint64, QString>> entries;
        for (const auto &[key, position] : DiskCache::shared().entriesWithPrefix(prefix))
            entries.append({position.toLongLong(), key.mid(prefix.size())});
        std::sort(entries.begin(), entries.end());
        QStringList keys;
        for (const auto &entry : std::as_const(entries))
            keys << entry.second;
        return keys.join(u',');
    }
    // The app's data under `root`, the shared store opened anew there.
    void useDataFolder(const QString &root)
    {
        AppDirs::setRoot(root);
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        DiskCache::resetShared();
    }
    void waitForIdle(int requests)
    {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), requests, TestWaits::kTryMs);
        // Every answer the server gave has reached the app and been handled.
        QTRY_COMPARE_WITH_TIMEOUT(
            manager()->uploadsOnTheirWay(), m_server->heldCount(), TestWaits::kTryMs);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<TestDataDir>();
        DiskCache::resetShared();
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        m_server = std::make_unique<TestServer>();
        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        m_internal = QSharedPointer<XUser>::create();
        m_internal->id = u"8"_s;
        m_internal->login_name = u"zhang"_s;
        ApiHooks::current().internalUser = [this] { return m_internal; };
        QDStudyManager::resetShared();
    }
    void cleanup()
    {
        QDStudyManager::resetShared();
        ApiHooks::reset();
        ShellHooks::reset();
        Services::reset();
        m_server.reset();
        Clock::setReal();
        DiskCache::resetShared();
        m_dir.reset();
    }

    void onlyAdvancesAreStoredAndPosted()
    {
        manager()->saveStudyProgress(120, u"c1"_s, u"h1"_s);
        waitForIdle(1);
        const auto &sent = m_server->last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.form.value(u"login_name"_s), u"zhang"_s);
        QCOMPARE(sent.form.value(u"course_id"_s), u"c1"_s);
        QCOMPARE(sent.form.value(u"chapter_id"_s), u"h1"_s);
        QCOMPARE(sent.form.value(u"study_location"_s), u"120"_s);
        const auto record = manager()->studyProgressForCourseId(u"c1"_s, u"h1"_s);
        QCOMPARE(record.value(u"lesson_status"_s).toString(), u"incomplete"_s);
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());

        manager()->saveStudyProgress(120, u"c1"_s, u"h1"_s); // no advance
        manager()->saveStudyProgress(60, u"c1"_s, u"h1"_s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 1);

        manager()->saveStudyProgress(125.5, u"c1"_s, u"h1"_s);
        waitForIdle(2);
        QCOMPARE(m_server->last().form.value(u"study_location"_s), u"125.5"_s);
    }

    void completionBelongsToTheSavedChapter()
    {
        // Never set: nothing completes.
        manager()->saveStudyProgress(5000, u"c1"_s, u"h0"_s);
        QCOMPARE(manager()->isStudyProgressComplete(u"c1"_s, u"h0"_s), false);

        manager()->studyProgressForChapterDuration(u"00:10:00"_s);
        manager()->saveStudyProgress(599, u"c1"_s, u"h1"_s);
        QCOMPARE(manager()->isStudyProgressComplete(u"c1"_s, u"h1"_s), false);
        manager()->saveStudyProgress(600, u"c1"_s, u"h1"_s);
        QCOMPARE(manager()->isStudyProgressComplete(u"c1"_s, u"h1"_s), true);

        // Another chapter is not measured against h1's length.
        manager()->saveStudyProgress(700, u"c1"_s, u"h2"_s);
        QCOMPARE(manager()->isStudyProgressComplete(u"c1"_s, u"h2"_s), false);

        // h1 played again to its end: that save stores nothing and takes its length with it,
        // so the next chapter saved is not judged by h1's length.
        manager()->studyProgressForChapterDuration(u"00:10:00"_s);
        manager()->saveStudyProgress(600, u"c1"_s, u"h1"_s);
        manager()->saveStudyProgress(650, u"c1"_s, u"h3"_s);
        QCOMPARE(manager()->isStudyProgressComplete(u"c1"_s, u"h3"_s), false);

        // A completed chapter stays completed when it advances again, also under a new length.
        manager()->studyProgressForChapterDuration(u"01:00:00"_s);
        manager()->saveStudyProgress(650, u"c1"_s, u"h1"_s);
        QCOMPARE(manager()->isStudyProgressComplete(u"c1"_s, u"h1"_s), true);
        // h1's later saves waited for its first upload and then went as one. The other chapters'
        // uploads leave on connections of their own and may arrive after it: h1's are found by
        // their chapter.
        waitForIdle(5);
        QString h1Last;
        for (const auto &request : m_server->requests()) {
            if (request.form.value(u"chapter_id"_s) == u"h1")
                h1Last = request.form.value(u"study_location"_s);
        }
        QCOMPARE(h1Last, u"650"_s);
    }

    void mergesServerProgress_data()
    {
        QTest::addColumn<QByteArray>("serverProgress");
        QTest::addColumn<double>("local");
        QTest::addColumn<QString>("winnerStatus");
        QTest::addColumn<bool>("localKept");
        QTest::addColumn<bool>("uploadRefused");
        QTest::newRow("tie goes to the server")
            << QByteArray(R"({"location":300,"status":"incomplete"})") << 300.0 << u"incomplete"_s
            << false << false;
        QTest::newRow("text position ties too")
            << QByteArray(R"({"location":"300","status":"completed"})") << 300.0 << u"completed"_s
            << false << false;
        QTest::newRow("local one further") << QByteArray(R"({"location":300,"status":"completed"})")
                                           << 301.0 << u"incomplete"_s << true << false;
        QTest::newRow("no server progress")
            << QByteArray("null") << 1.0 << u"incomplete"_s << true << false;
        // Not uploaded yet: the record is all that will carry the position to the server.
        QTest::newRow("tie with the upload pending")
            << QByteArray(R"({"location":300,"status":"completed"})") << 300.0 << u"completed"_s
            << true << true;
    }
    void mergesServerProgress()
    {
        QFETCH(QByteArray, serverProgress);
        QFETCH(double, local);
        QFETCH(QString, winnerStatus);
        QFETCH(bool, localKept);
        QFETCH(bool, uploadRefused);
        if (uploadRefused)
            m_server->setJson(u"/api/save_progress"_s, kRefused);
        manager()->saveStudyProgress(local, u"c1"_s, u"h1"_s);
        waitForIdle(1);
        const auto info = courseInfo(R"({"id":"c1","chapters":[{"id":"h1","study_progress":)"
            + serverProgress + "}, {\"id\":\"\"}]}");
        QJsonObject handed;
        manager()->loadStudyProgress(
            u"c1"_s, info, [&handed](const QJsonObject &map) { handed = map; });
        QCOMPARE(handed.size(), 1);
        QCOMPARE(
            handed.value(u"c1@h1"_s).toObject().value(u"lesson_status"_s).toString(), winnerStatus);
        QCOMPARE(manager()->studyProgressForCourseId(u"c1"_s), handed);
        const QJsonValue stored = DiskCacheHelper::jsonForKey(u"8_custom_StudyProgress_c1@h1"_s);
        QCOMPARE(stored.isObject(), localKept);

        // Without course info the stored map (or an empty one) is handed over.
        QJsonObject again;
        manager()->loadStudyProgress(u"c1"_s, {}, [&again](const QJsonObject &m) { again = m; });
        QCOMPARE(again, handed);
        manager()->loadStudyProgress(u"c9"_s, {}, [&again](const QJsonObject &m) { again = m; });
        QCOMPARE(again, QJsonObject());
    }

    void acceptedUploadDeletesOnlyItsChaptersCheckpoint()
    {
        QVERIFY(PlayCheckpoint::write(40, u"c1"_s, u"h1"_s, 600));
        QCOMPARE(PlayCheckpoint::key(), u"zhangkivanto"_s);

        manager()->saveStudyProgress(10, u"c1"_s, u"h2"_s);
        waitForIdle(1);
        QVERIFY(PlayCheckpoint::read().has_value());

        m_server->setJson(u"/api/save_progress"_s, kRefused);
        manager()->saveStudyProgress(40, u"c1"_s, u"h1"_s);
        waitForIdle(2);
        QVERIFY(PlayCheckpoint::read().has_value());
        QCOMPARE(
            manager()->needSynProgressKeyList(), QStringList {u"8_custom_StudyProgress_c1@h1"_s});

        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        manager()->saveStudyProgress(41, u"c1"_s, u"h1"_s);
        waitForIdle(3);
        QVERIFY(!PlayCheckpoint::read().has_value());
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        QCOMPARE(pendingOnDisk(), QString());
    }

    // An upload answered after the player wrote a later checkpoint leaves that checkpoint: until
    // the later position is uploaded, the checkpoint is all that keeps it through a kill.
    void acceptedOlderUploadKeepsALaterCheckpoint()
    {
        m_server->holdReplies(u"/api/save_progress"_s);
        manager()->saveStudyProgress(1, u"c1"_s, u"h1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
        QVERIFY(PlayCheckpoint::write(60, u"c1"_s, u"h1"_s, 600));
        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(
            manager()->needSynProgressKeyList(), QStringList(), TestWaits::kTryMs);
        QVERIFY(PlayCheckpoint::read().has_value());

        restart(); // killed before the player saved 60 s
        PlayCheckpoint::replay();
        QCOMPARE(manager()->studyProgressVauleForCourseId(u"c1"_s, u"h1"_s), 60.0f);
    }

    void pendingProgressSurvivesDaysAndRestarts()
    {
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        manager()->saveStudyProgress(30, u"c1"_s, u"h1"_s);
        manager()->saveStudyProgress(50, u"c1"_s, u"h2"_s);
        waitForIdle(2);
        QCOMPARE(pendingOnDisk(), u"8_custom_StudyProgress_c1@h1,8_custom_StudyProgress_c1@h2"_s);

        Clock::advance(std::chrono::hours(24 * 3));
        restart();
        QCOMPARE(manager()->needSynProgressKeyList().size(), 2);
        QCOMPARE(manager()->studyProgressVauleForCourseId(u"c1"_s, u"h2"_s), 50.0f);

        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        manager()->reloadWhenUserLogin(); // as after a sign-in
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 2); // nothing before the 3 s have passed
        Clock::advance(3s);
        waitForIdle(4);
        // Both chapters go up at once, on connections of their own: in either order.
        QStringList sent {m_server->requests().at(2).form.value(u"study_location"_s),
            m_server->requests().at(3).form.value(u"study_location"_s)};
        sent.sort();
        QCOMPARE(sent, (QStringList {u"30"_s, u"50"_s}));
        QCOMPARE(pendingOnDisk(), QString());
        restart();
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
    }

    // A list stored whole under the list key (as older versions kept it) is taken over as one
    // entry per key, in its order, and its records go up.
    void pendingListInTheOlderFormIsTakenOver()
    {
        const QString h1 = u"8_custom_StudyProgress_c1@h1"_s;
        const QString h2 = u"8_custom_StudyProgress_c1@h2"_s;
        for (const auto &[key, chapter] : {std::pair {h2, u"h2"_s}, std::pair {h1, u"h1"_s}}) {
            DiskCacheHelper::setForeverJson(
                QJsonObject {{u"course_id"_s, u"c1"_s}, {u"chapter_id"_s, chapter},
                    {u"lesson_location"_s, 70}, {u"lesson_status"_s, u"incomplete"_s}},
                key);
        }
        DiskCacheHelper::setJson(QJsonArray {h2, h1, h2}, u"8_needSynProgressKeyList.plist"_s);
        restart();
        QCOMPARE(manager()->needSynProgressKeyList(), (QStringList {h2, h1}));
        QCOMPARE(pendingOnDisk(), h2 + u',' + h1);
        QVERIFY(!DiskCache::shared().contains(u"8_needSynProgressKeyList.plist"_s));

        // Saved meanwhile, a third chapter comes after them and survives a restart with them.
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        manager()->saveStudyProgress(5, u"c1"_s, u"h3"_s);
        waitForIdle(1);
        restart();
        QCOMPARE(manager()->needSynProgressKeyList(),
            (QStringList {h2, h1, u"8_custom_StudyProgress_c1@h3"_s}));

        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        manager()->fireUploadAllLocalStudyProgress();
        waitForIdle(4);
        // The uploads go side by side, each on a connection of its own: any arrival order.
        QStringList uploaded;
        for (qsizetype i = 1; i < m_server->requests().size(); ++i)
            uploaded << m_server->requests().at(i).form.value(u"chapter_id"_s);
        uploaded.sort();
        QCOMPARE(uploaded, (QStringList {u"h1"_s, u"h2"_s, u"h3"_s}));
        QCOMPARE(pendingOnDisk(), QString());
    }

    // Progress played offline waits in the shared store. A launch on a full disk cannot open
    // it: the file stays, and once the disk is freed the next activation finds the pending
    // record and sends it.
    void pendingProgressOutlivesALaunchOnAFullDisk()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        useDataFolder(disk.path());
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        manager()->saveStudyProgress(40, u"c1"_s, u"h1"_s);
        waitForIdle(1);
        QCOMPARE(pendingOnDisk(), u"8_custom_StudyProgress_c1@h1"_s);

        restart(); // the app ends normally
        QVERIFY(disk.fill());
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        QCOMPARE(DiskCache::shared().problem(), DiskCache::Problem::StorageFull);
        QVERIFY(QFileInfo::exists(DiskCache::shared().filePath()));

        disk.free();
        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        Clock::advance(5s);
        manager()->reloadWhenUserLogin(); // the next activation
        QCOMPARE(
            manager()->needSynProgressKeyList(), (QStringList {u"8_custom_StudyProgress_c1@h1"_s}));
        Clock::advance(3s);
        waitForIdle(2);
        QCOMPARE(m_server->last().form.value(u"chapter_id"_s), u"h1"_s);
        QCOMPARE(m_server->last().form.value(u"study_location"_s), u"40"_s);
        QCOMPARE(pendingOnDisk(), QString());
        useDataFolder(m_dir->path());
    }

    // Progress saved while the disk is full stays pending through the next activation, which
    // reads the pending list from the store again, and reaches the server once there is room.
    void progressSavedOnAFullDiskOutlivesTheNextActivation()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        useDataFolder(disk.path());
        restart();
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        QVERIFY(disk.fill());
        manager()->saveStudyProgress(40, u"c1"_s, u"h1"_s);
        waitForIdle(1);
        QCOMPARE(pendingOnDisk(), QString()); // the store took nothing

        manager()->reloadWhenUserLogin(); // the next activation, the disk still full
        QCOMPARE(
            manager()->needSynProgressKeyList(), (QStringList {u"8_custom_StudyProgress_c1@h1"_s}));

        disk.free();
        Clock::advance(5s); // the activation's upload, refused again
        waitForIdle(2);
        manager()->reloadWhenUserLogin();
        QCOMPARE(pendingOnDisk(), u"8_custom_StudyProgress_c1@h1"_s); // written once there is room
        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        Clock::advance(3s);
        waitForIdle(3);
        QCOMPARE(m_server->last().form.value(u"chapter_id"_s), u"h1"_s);
        QCOMPARE(m_server->last().form.value(u"study_location"_s), u"40"_s);
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        QCOMPARE(pendingOnDisk(), QString());
        useDataFolder(m_dir->path());
    }

    // An upload that failed goes again as soon as the network is back.
    void pendingProgressGoesUpWhenTheNetworkComesBack()
    {
        auto *network = new FakeReachability(Reachability::Status::NotReachable);
        Services::setReachability(std::unique_ptr<Reachability>(network));
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        manager()->saveStudyProgress(30, u"c1"_s, u"h1"_s);
        waitForIdle(1);
        QCOMPARE(manager()->needSynProgressKeyList().size(), 1);

        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        network->setStatus(Reachability::Status::Unknown);
        QTest::qWait(20);
        QCOMPARE(m_server->count(), 1);
        network->setStatus(Reachability::Status::ReachableViaWiFi);
        waitForIdle(2);
        QCOMPARE(m_server->last().form.value(u"study_location"_s), u"30"_s);
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        QCOMPARE(pendingOnDisk(), QString());
        // Nothing pending: a later change sends nothing.
        network->setStatus(Reachability::Status::ReachableViaWWAN);
        QTest::qWait(20);
        QCOMPARE(m_server->count(), 2);
    }

    void uploadRunsAreCoalesced()
    {
        m_server->setJson(u"/api/save_progress"_s, kRefused);
        for (int i = 1; i <= 3; ++i)
            manager()->saveStudyProgress(10 * i, u"c1"_s, u"h%1"_s.arg(i));
        waitForIdle(3);
        // A key whose record is gone leaves the list without a request.
        manager()->removeLocalStudyProgressForCourseId(u"c1"_s, u"h3"_s);

        m_server->setJson(u"/api/save_progress"_s, kAccepted);
        const qint64 writesBefore = manager()->pendingListWrites();
        manager()->reloadWhenUserLogin();
        Clock::advance(1s);
        manager()->reloadWhenUserLogin();
        Clock::advance(5s); // both runs fall due before any reply arrives
        waitForIdle(5);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 5);
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        // Each entry left on its own as its answer came (the gone record's at once): three.
        QCOMPARE(manager()->pendingListWrites(), writesBefore + 3);
        QCOMPARE(pendingOnDisk(), QString());
    }

    void aSaveDuringItsUploadGoesAfterIt()
    {
        manager()->saveStudyProgress(10, u"c1"_s, u"h1"_s);
        manager()->saveStudyProgress(20, u"c1"_s, u"h1"_s); // first one still on its way
        waitForIdle(2);
        QCOMPARE(m_server->requests().at(0).form.value(u"study_location"_s), u"10"_s);
        QCOMPARE(m_server->requests().at(1).form.value(u"study_location"_s), u"20"_s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 2);
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
    }

    // An upload still on its way when its learner signs out is answered later: the accepted
    // chapter leaves that learner's list on disk, so their next sign-in does not send it again,
    // and nothing lands in the list of whoever is signed in now.
    void uploadAnsweredAfterASignOutLeavesItsLearnersList_data()
    {
        QTest::addColumn<QString>("nextLearner");
        QTest::newRow("nobody signs in") << QString();
        QTest::newRow("9 signs in") << u"9"_s;
    }
    void uploadAnsweredAfterASignOutLeavesItsLearnersList()
    {
        QFETCH(QString, nextLearner);
        m_server->holdReplies(u"/api/save_progress"_s);
        manager()->saveStudyProgress(30, u"c1"_s, u"h1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->heldCount(), 1, TestWaits::kTryMs);
        QCOMPARE(pendingOnDisk(), u"8_custom_StudyProgress_c1@h1"_s);

        const QSharedPointer<XUser> learner8 = m_internal;
        m_internal.reset();
        if (!nextLearner.isEmpty()) {
            m_internal = QSharedPointer<XUser>::create();
            m_internal->id = nextLearner;
            m_internal->login_name = u"li"_s;
            manager()->reloadWhenUserLogin();
        }
        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(manager()->uploadsOnTheirWay(), 0, TestWaits::kTryMs);
        QCOMPARE(pendingOnDisk(), QString());
        QVERIFY(
            DiskCache::shared().entriesWithPrefix(u"9_needSynProgressKeyList.plist/"_s).isEmpty());
        QVERIFY(DiskCache::shared()
                    .entriesWithPrefix(u"(null)_needSynProgressKeyList.plist/"_s)
                    .isEmpty());

        m_internal = learner8;
        restart();
        manager()->reloadWhenUserLogin();
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        Clock::advance(3s);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 1);
    }

    void nothingWithoutAnInternalAccount()
    {
        ApiHooks::current().internalUser = [] { return QSharedPointer<XUser>(); };
        manager()->saveStudyProgress(10, u"c1"_s, u"h1"_s);
        manager()->reloadWhenUserLogin();
        Clock::advance(4s);
        QVERIFY(!PlayCheckpoint::write(1, u"c1"_s, u"h1"_s, 2));
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
        QCOMPARE(manager()->needSynProgressKeyList(), QStringList());
        QVERIFY(DiskCacheHelper::jsonForKey(u"(null)_custom_StudyProgress_c1@h1"_s).isUndefined());
    }

    void courseProgress_data()
    {
        QTest::addColumn<QByteArray>("chapters");
        QTest::addColumn<double>("percent");
        QTest::newRow("weights 50/25/25") << QByteArray(R"([
            {"id":"a","duration":"00:10:00","study_progress":{"status":"completed"}},
            {"id":"b","duration":"00:05:00","study_progress":{"location":150,"status":"incomplete"}},
            {"id":"c","duration":"00:05:00"}])")
                                          << 62.0;
        QTest::newRow("all done") << QByteArray(R"([
            {"id":"a","duration":"00:00:07","study_progress":{"status":"completed"}},
            {"id":"b","duration":"00:00:07","study_progress":{"status":"passed"}},
            {"id":"c","duration":"00:00:07","study_progress":{"status":"completed"}}])")
                                  << 100.0;
        QTest::newRow("zero lengths, last done") << QByteArray(R"([
            {"id":"a","duration":"00:00:00","study_progress":{"location":"5","status":"incomplete"}},
            {"id":"b","duration":"00:00:00","study_progress":{"status":"completed"}}])")
                                                 << 100.0;
        QTest::newRow("zero length counts nothing") << QByteArray(R"([
            {"id":"a","duration":"00:00:00","study_progress":{"location":5,"status":"incomplete"}}])")
                                                    << 0.0;
        QTest::newRow("position beyond the end") << QByteArray(R"([
            {"id":"a","duration":"00:01:00","study_progress":{"location":"90","status":"incomplete"}}])")
                                                 << 100.0;
    }
    void courseProgress()
    {
        QFETCH(QByteArray, chapters);
        QFETCH(double, percent);
        const auto info = courseInfo(R"({"id":"c1","chapters":)" + chapters + "}");
        QCOMPARE(QDCourseStudyProgress::studyTime(info), percent);
    }

    void chapterLengths()
    {
        QCOMPARE(QDCourseStudyProgress::totalSumStudyProgressTimechapter(u"01:02:03"_s), 3723);
        QCOMPARE(QDCourseStudyProgress::totalchapter(u"00:00:10"_s), 10.0);
        QCOMPARE(QDCourseStudyProgress::totalSumStudyProgressTimechapter(QString()), 0);
        QCOMPARE(QDCourseStudyProgress::totalSumStudyProgressTimechapter(u"abc"_s), 0);
    }
};

QTEST_GUILESS_MAIN(TestQDStudyManager)
#include "tst_qdstudymanager.moc"
