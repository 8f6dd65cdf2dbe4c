#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/list/sxtableview.h"
#include "learning/coursefixtures.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadbutton.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/downloads/downloadcells.h"
#include "learning/downloads/qddiskspacebar.h"
#include "learning/downloads/qddownloadlistviewcontroller.h"
#include "learning/downloads/qddownloadsviewcontroller.h"
#include "learning/play/playviewcontroller.h"
#include "learning/play/videoviewcontroller.h"
#include "learning/registerlearningscreens.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/download/rangefileserver.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/segmentedcontrol.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/scriptedvideoplayer.h"
#include "support/fulldisk.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace coursefixtures;

class TestDownloadScreens final : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_dir;
    std::unique_ptr<Phone> m_phone;
    QSharedPointer<QDCourseInfo> m_course;

    XDownloadManager &manager() { return *XDownloadManager::sharedInstance(); }
    // Course "d1": chapters 1 and 2 finished, chapter 3 paused.
    void placeCourse()
    {
        m_course = course(u"d1"_s, {chapter(u"d1"_s, 1), chapter(u"d1"_s, 2), chapter(u"d1"_s, 3)});
        for (int i = 0; i < 3; ++i) {
            const auto &c = m_course->chapters[i];
            placeDownload(c->video, i < 2 ? XDownloadStateFinished : XDownloadStatePaused);
            // Listed as the course screen lists it; the transfer it starts finds the file.
            downloadList(manager()).add(chapterFields(*c), u"d1"_s, u"安全生产基础"_s, {});
        }
    }
    QPointer<QDDownloadsViewController> open()
    {
        auto *page = new QDDownloadsViewController;
        m_phone->nav->pushViewController(page, false);
        return page;
    }
    QString courseRowText(QDDownloadListViewController *list)
    {
        auto *row = qobject_cast<_QDDownloadSessionCell *>(list->tableView()->cellForRow({0, 0}));
        return row ? row->detailLabel()->text() : QString();
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        registerLearningScreens();
    }

    void init()
    {
        DiskCache::shared().removeAll();
        downloadList(manager()).clear();
        m_phone = std::make_unique<Phone>(new ViewController);
    }

    void cleanup()
    {
        m_phone.reset();
        ProgressHUD::dismiss();
        while (AlertView::current())
            AlertView::current()->pressButton(0);
        if (m_course) {
            for (const auto &c : m_course->chapters)
                removeDownload(c->video);
        }
        downloadList(manager()).clear();
        XUserManager::resetShared();
        ApiHooks::reset();
    }

    void emptyListsSayso()
    {
        auto page = open();
        for (auto *list : {page->unFinishVc(), page->finishedVc()}) {
            QVERIFY(errorView(list));
            QCOMPARE(errorView(list)->msg(), u"您还没有下载课程"_s);
        }
        page->spaceBar()->figure(qint64(64) << 30, qint64(16) << 30);
        QCOMPARE(page->spaceBar()->textLabel()->text(), u"总容量:64.00GB/可用空间16.00GB"_s);
        QCOMPARE(page->spaceBar()->progress(), 0.75);
    }

    // A launch on a full disk cannot open the downloads' store: the list says the storage is
    // full instead of passing for empty, nothing stored is lost, and once the disk is freed the
    // list shows the stored courses without a restart.
    void aFullDiskIsToldNotShownAsAnEmptyList()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        XDownloadManager::resetShared();
        AppDirs::setRoot(disk.path());
        // The later tests find the shared manager at their own folder, whatever happens here.
        const auto restore = qScopeGuard([this] {
            m_phone.reset();
            if (m_course) {
                for (const auto &c : std::as_const(m_course->chapters))
                    removeDownload(c->video);
            }
            m_course.reset();
            XDownloadManager::resetShared();
            AppDirs::setRoot(m_dir.path());
            Clock::setReal();
        });
        placeCourse();
        XDownloadManager::resetShared(); // the app ends normally
        QVERIFY(disk.fill());

        auto page = open();
        QDDownloadListViewController *finished = page->finishedVc();
        QCOMPARE(ProgressHUD::status(), DiskCache::textOf(DiskCache::Problem::StorageFull));
        QCOMPARE(finished->sections().size(), 0);
        const QString store = manager().storePath();
        QCOMPARE(QDir(QFileInfo(store).path()).entryList({u"*.corrupt-*"_s}), QStringList());

        ProgressHUD::dismiss();
        disk.free();
        Clock::advance(std::chrono::seconds(5));
        finished->reloadList();
        QVERIFY(!ProgressHUD::isShowing());
        QCOMPARE(finished->sections().size(), 1);
        QCOMPARE(finished->rows().value(0).size(), 2);
    }

    void courseListedInBothListsWithItsOwnChapters()
    {
        placeCourse();
        auto page = open();
        QDDownloadListViewController *finished = page->finishedVc();
        QDDownloadListViewController *unfinished = page->unFinishVc();
        QVERIFY(finished->isHidden());
        QCOMPARE(courseRowText(unfinished), u"共1个文件"_s);
        page->segment()->setSelectedSegmentIndex(1);
        page->onSelect(1);
        QVERIFY(unfinished->isHidden());
        QVERIFY(!finished->isHidden());
        QCOMPARE(courseRowText(finished), u"共2个文件"_s);

        // A progress report moves only the row of its video.
        auto *row
            = qobject_cast<_QDDownloadCourseCell *>(unfinished->tableView()->cellForRow({0, 1}));
        QVERIFY(row);
        QCOMPARE(row->progressLabel()->text(), u"40%"_s);
        page->onSelect(0);
        unfinished->x_downloaderProgress(nullptr, m_course->chapters[2]->video, 0, 0, 0, 0.456);
        QCOMPARE(row->progressLabel()->text(), u"46%"_s);
        QCOMPARE(row->progress(), 0.456);
        unfinished->x_downloaderProgress(nullptr, m_course->chapters[0]->video, 0, 0, 0, 0.9);
        QCOMPARE(row->progressLabel()->text(), u"46%"_s);

        // Deleting the course row in the finished list leaves the paused chapter.
        page->onSelect(1);
        page->onTapEdit();
        QVERIFY(finished->isEditing());
        QVERIFY(!unfinished->isEditing());
        finished->commitDelete({0, 0});
        QCOMPARE(finished->sections().size(), 0);
        QCOMPARE(manager().dowloadState(m_course->chapters[0]->video), XDownloadStateNone);
        QCOMPARE(manager().dowloadState(m_course->chapters[2]->video), XDownloadStatePaused);
        unfinished->reloadList();
        QCOMPARE(unfinished->rows().value(0).size(), 1);
        // Deleting the only chapter of a section drops the section.
        unfinished->commitDelete({0, 1});
        QCOMPARE(unfinished->sections().size(), 0);
        QCOMPARE(errorView(unfinished)->msg(), u"您还没有下载课程"_s);
    }

    // The control button of an unfinished chapter pauses its transfer and resumes it (asking
    // about mobile data as a start does); a transfer that completes moves its chapter to the
    // finished list without leaving the page.
    void controlButtonPausesAndResumesAndTheFinishedChapterMoves()
    {
        RangeFileServer files;
        QVERIFY(files.start());
        const QByteArray video = RangeFileServer::generate(256 * 1024, 9);
        files.addFile(u"/v/d2-1.mp4"_s, video);
        files.stallAt(64 * 1024);
        QJsonObject one = chapter(u"d2"_s, 1);
        one.insert(u"video"_s, files.url(u"/v/d2-1.mp4"_s).toString());
        m_course = course(u"d2"_s, {one});
        const auto chapterOne = m_course->chapters.first();
        auto *network = new FakeReachability(Reachability::Status::ReachableViaWWAN);
        Services::setReachability(std::unique_ptr<Reachability>(network));
        AppDirs::settings()->remove(u"kAllowMobileNetworkDownload"_s);
        downloadOfCourseInfo(manager(), chapterFields(*chapterOne),
            {{u"id"_s, u"d2"_s}, {u"name"_s, u"安全生产基础"_s}});
        QTRY_COMPARE_WITH_TIMEOUT(manager().dowloadState(chapterOne->video),
            XDownloadStateDownloading, TestWaits::kTryMs);

        auto page = open();
        QDDownloadListViewController *unfinished = page->unFinishVc();
        QDDownloadListViewController *finished = page->finishedVc();
        const auto button = [&] {
            auto *row = qobject_cast<_QDDownloadCourseCell *>(
                unfinished->tableView()->cellForRow({0, 1}));
            return row ? row->controlButton() : nullptr;
        };
        QVERIFY(button());
        QVERIFY(button()->isSelected());
        unfinished->onTapControlButton(button());
        QVERIFY(!button()->isSelected());
        QCOMPARE(manager().dowloadState(chapterOne->video), XDownloadStatePaused);

        // On mobile data, resuming asks first; "取消" leaves it paused.
        unfinished->onTapControlButton(button());
        QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
        QCOMPARE(AlertView::current()->message(), u"当前网络为2G/3G/4G，是否确定开启允许下载!"_s);
        AlertView::current()->pressButton(0);
        QTest::qWait(20);
        QCOMPARE(manager().dowloadState(chapterOne->video), XDownloadStatePaused);
        QVERIFY(!button()->isSelected());

        network->setStatus(Reachability::Status::ReachableViaWiFi);
        unfinished->onTapControlButton(button());
        QTRY_COMPARE_WITH_TIMEOUT(manager().dowloadState(chapterOne->video),
            XDownloadStateDownloading, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(button() && button()->isSelected(), TestWaits::kTryMs);
        QVERIFY(!AlertView::current());

        files.release();
        QTRY_COMPARE_WITH_TIMEOUT(
            manager().dowloadState(chapterOne->video), XDownloadStateFinished, TestWaits::kTryMs);
        QTRY_COMPARE_WITH_TIMEOUT(finished->rows().value(0).size(), 1, TestWaits::kTryMs);
        QCOMPARE(finished->rows().first().first()->id, chapterOne->id);
        QVERIFY(unfinished->sections().isEmpty());
        QCOMPARE(errorView(unfinished)->msg(), u"您还没有下载课程"_s);
        QFile file(manager().filePath(chapterOne->video));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), video);
        file.close();
        removeChapter(manager(), chapterFields(*chapterOne));
        Services::reset();
    }

    // A transfer that starts or ends moves only its own chapter: into the unfinished list at
    // its place in the course as soon as it starts (before its file exists), to the finished
    // list when it completes, with sections coming and going in course order and each course
    // row counting what its list shows.
    void transfersMoveOnlyTheirOwnChapter()
    {
        RangeFileServer files;
        QVERIFY(files.start());
        files.stallAt(1024);
        // Course "d1" lists chapters 1 and 3 (paused) and 2 (finished); course "d3" chapter 1
        // (paused).
        m_course = course(u"d1"_s, {chapter(u"d1"_s, 1), chapter(u"d1"_s, 2), chapter(u"d1"_s, 3)});
        const auto other = course(u"d3"_s, {chapter(u"d3"_s, 1)});
        for (int i = 0; i < 3; ++i) {
            const auto &c = m_course->chapters[i];
            placeDownload(c->video, i == 1 ? XDownloadStateFinished : XDownloadStatePaused);
            downloadList(manager()).add(chapterFields(*c), u"d1"_s, u"安全生产基础"_s, {});
        }
        placeDownload(other->chapters[0]->video, XDownloadStatePaused);
        downloadList(manager()).add(chapterFields(*other->chapters[0]), u"d3"_s, u"消防"_s, {});
        auto page = open();
        QDDownloadListViewController *unfinished = page->unFinishVc();
        QDDownloadListViewController *finished = page->finishedVc();
        const auto ids = [](QDDownloadListViewController *list) {
            QStringList shown;
            for (qsizetype s = 0; s < list->sections().size(); ++s) {
                shown << list->sections()[s].courseId + u':';
                for (const auto &c : list->rows()[s])
                    shown.last() += u' ' + c->id;
            }
            return shown;
        };
        QCOMPARE(ids(unfinished), (QStringList {u"d1: d1-1 d1-3"_s, u"d3: d3-1"_s}));
        QCOMPARE(ids(finished), (QStringList {u"d1: d1-2"_s}));

        // A chapter added to course "d1" shows after chapter 3 the moment it starts.
        QJsonObject fourth = chapter(u"d1"_s, 4);
        fourth.insert(u"video"_s, files.url(u"/v/d1-4.mp4"_s).toString());
        files.addFile(u"/v/d1-4.mp4"_s, RangeFileServer::generate(8 * 1024, 4));
        const auto added = SXModel::fillObj<QDChapter>(fourth);
        downloadOfCourseInfo(manager(), chapterFields(*added), {{u"id"_s, u"d1"_s}});
        QCOMPARE(ids(unfinished), (QStringList {u"d1: d1-1 d1-3 d1-4"_s, u"d3: d3-1"_s}));
        QCOMPARE(courseRowText(unfinished), u"共3个文件"_s);

        // It completes: out of the unfinished list, into the finished one after chapter 2.
        files.release();
        QTRY_COMPARE_WITH_TIMEOUT(
            ids(finished), (QStringList {u"d1: d1-2 d1-4"_s}), TestWaits::kTryMs);
        QCOMPARE(ids(unfinished), (QStringList {u"d1: d1-1 d1-3"_s, u"d3: d3-1"_s}));
        page->onSelect(1);
        QCOMPARE(courseRowText(finished), u"共2个文件"_s);

        // The only unfinished chapter of "d3" completes: its section moves to the finished list,
        // after the section of "d1".
        placeDownload(other->chapters[0]->video, XDownloadStateFinished);
        for (auto *list : {unfinished, finished})
            list->x_downloaderFinished(nullptr, other->chapters[0]->video, {}, {}, true);
        QCOMPARE(ids(unfinished), (QStringList {u"d1: d1-1 d1-3"_s}));
        QCOMPARE(ids(finished), (QStringList {u"d1: d1-2 d1-4"_s, u"d3: d3-1"_s}));

        // A failed transfer leaves its chapter where it was.
        for (auto *list : {unfinished, finished})
            list->x_downloaderFinished(nullptr, m_course->chapters[0]->video, {}, {}, false);
        QCOMPARE(ids(unfinished), (QStringList {u"d1: d1-1 d1-3"_s}));
        removeChapter(manager(), chapterFields(*added));
        removeDownload(other->chapters[0]->video);
    }

    // A chapter that two courses list is one download: deleting it under one course (its row or
    // the course row) takes its row out of the other course's section as well.
    void chapterListedUnderTwoCoursesLeavesBothWhenDeleted_data()
    {
        QTest::addColumn<bool>("downloading");
        QTest::addColumn<bool>("courseRow");
        QTest::newRow("chapter row, downloading") << true << false;
        QTest::newRow("course row, downloading") << true << true;
        QTest::newRow("chapter row, paused") << false << false;
    }
    void chapterListedUnderTwoCoursesLeavesBothWhenDeleted()
    {
        QFETCH(bool, downloading);
        QFETCH(bool, courseRow);
        RangeFileServer files;
        QVERIFY(files.start());
        files.stallAt(1024);
        // Course "d1" lists chapters 1 (shared) and 2; course "d3" lists chapter 1 of "d3" and
        // the shared chapter, all paused unless the shared one downloads.
        QJsonObject shared = chapter(u"d1"_s, 1);
        shared.insert(u"video"_s, files.url(u"/v/shared.mp4"_s).toString());
        files.addFile(u"/v/shared.mp4"_s, RangeFileServer::generate(64 * 1024, 21));
        m_course = course(u"d1"_s, {shared, chapter(u"d1"_s, 2)});
        const auto other = course(u"d3"_s, {chapter(u"d3"_s, 1)});
        const auto sharedChapter = m_course->chapters[0];
        const QVariantMap sharedFields = chapterFields(*sharedChapter);
        placeDownload(m_course->chapters[1]->video, XDownloadStatePaused);
        placeDownload(other->chapters[0]->video, XDownloadStatePaused);
        if (!downloading)
            placeDownload(sharedChapter->video, XDownloadStatePaused);
        downloadList(manager()).add(sharedFields, u"d1"_s, u"安全生产基础"_s, {});
        downloadList(manager()).add(
            chapterFields(*m_course->chapters[1]), u"d1"_s, u"安全生产基础"_s, {});
        downloadList(manager()).add(chapterFields(*other->chapters[0]), u"d3"_s, u"消防"_s, {});
        downloadList(manager()).add(sharedFields, u"d3"_s, u"消防"_s, {});
        if (downloading) {
            manager().startDownload(sharedChapter->video);
            QTRY_COMPARE_WITH_TIMEOUT(manager().dowloadState(sharedChapter->video),
                XDownloadStateDownloading, TestWaits::kTryMs);
        }
        auto page = open();
        QDDownloadListViewController *unfinished = page->unFinishVc();
        const auto ids = [unfinished] {
            QStringList shown;
            for (qsizetype s = 0; s < unfinished->sections().size(); ++s) {
                shown << unfinished->sections()[s].courseId + u':';
                for (const auto &c : unfinished->rows()[s])
                    shown.last() += u' ' + c->id;
            }
            return shown;
        };
        QCOMPARE(ids(), (QStringList {u"d1: d1-1 d1-2"_s, u"d3: d3-1 d1-1"_s}));

        unfinished->commitDelete({0, courseRow ? 0 : 1});
        const QStringList left
            = courseRow ? QStringList {u"d3: d3-1"_s} : QStringList {u"d1: d1-2"_s, u"d3: d3-1"_s};
        QCOMPARE(ids(), left);
        QCOMPARE(manager().dowloadState(sharedChapter->video), XDownloadStateNone);
        QVERIFY(!downloadList(manager()).contains(sharedChapter->id));
        // What the table shows is what the list holds: the other course counts one file.
        auto *courseOfOther = qobject_cast<_QDDownloadSessionCell *>(
            unfinished->tableView()->cellForRow({courseRow ? 0 : 1, 0}));
        QVERIFY(courseOfOther);
        QCOMPARE(courseOfOther->detailLabel()->text(), u"共1个文件"_s);
        removeDownload(other->chapters[0]->video);
    }

    void finishedChapterPlaysOnlyForItsLearner()
    {
        placeCourse();
        ScriptedVideoPlayer::install();
        Services::setReachability(std::make_unique<FakeReachability>());
        auto user = QSharedPointer<XUser>::create();
        user->id = u"7"_s;
        user->login_name = u"zhang"_s;
        user->tabUserUserInfo = QSharedPointer<XUser>::create();
        user->tabUserUserInfo->id = u"8"_s;
        user->tabUserUserInfo->login_name = u"inner8"_s;
        XUserManager::sharedInstance()->setUser(user);
        QVERIFY(XUserManager::sharedInstance()->isLogin());
        auto page = open();
        QDDownloadListViewController *finished = page->finishedVc();

        // The learner who signed out last on this device was someone else: a hint, no player.
        DiskCacheHelper::setJson(
            QJsonObject {{u"name"_s, u"wang"_s}, {u"number"_s, u"1"_s}}, u"kUserNameKey"_s);
        finished->didSelectRow(finished->tableView(), {0, 1});
        QCOMPARE(ProgressHUD::status(), u"请从首页进入培训任务初始化课程后再进行学习"_s);
        QVERIFY(!finished->launcher() || !finished->launcher()->video());

        DiskCache::shared().remove(u"kUserNameKey"_s);
        finished->didSelectRow(finished->tableView(), {0, 1});
        QVERIFY(finished->launcher());
        QTRY_VERIFY_WITH_TIMEOUT(finished->launcher()->video(), TestWaits::kTryMs);
        QCOMPARE(finished->launcher()->video()->url(),
            QUrl::fromLocalFile(manager().filePath(m_course->chapters[0]->video)));
        ScriptedVideoPlayer::uninstall();
        Services::reset();
    }
};

QTEST_MAIN(TestDownloadScreens)
#include "tst_downloadscreens.moc"
