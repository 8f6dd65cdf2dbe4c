/*
 * Checks what each row of the course chapter list shows for a given mix of study status and
 * download state, what its buttons report back, and how it reacts to download progress and player
 * notifications. Each test builds a course from fixtures. Any downloads the rows depend on are
 * placed before makeList builds and shows the list. Rows are then read back through the table view
 * as Shown values. Download records go through shared download state, so a test that places any
 * removes them again before it ends.
 */
#include "kit/list/sxtableview.h"
#include "learning/course/qdcoursesectioncell.h"
#include "learning/course/qdcoursesectionlistviewcontroller.h"
#include "learning/coursefixtures.h"
#include "learning/download/downloadbutton.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/animations.h"
#include "support/testdatadir.h"

#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace coursefixtures;

namespace {

// Turns a row into plain values so a whole expected row can be written as one brace list.
struct Shown
{
    QString status; // empty: hidden
    QString button; // empty: hidden
    // Read from the download button itself; in the first test only the row with a finished
    // download expects it set.
    bool selected = false;
    // True only for the chapter built with the playable flag false, which shows its own label
    // instead of a download button.
    bool notPlayable = false;
};

// A hidden label counts as empty even if it still holds old text, so stale text left behind when a
// cell is reused cannot pass as shown.
Shown shown(_QDCourseSectionCell *cell)
{
    return {cell->statusLabel()->isVisible() ? cell->statusLabel()->text() : QString(),
        cell->downloadButton()->isVisible() ? cell->downloadButton()->text() : QString(),
        cell->downloadButton()->isSelected(), cell->notPlayableLabel()->isVisible()};
}

} // namespace

class TestCourseSectionList final : public QObject
{
    Q_OBJECT

private:
    TestDataDir m_dir;

    // Rows live in section 0; the cast yields null for a row without a cell of this class.
    _QDCourseSectionCell *cell(QDCourseSectionListViewController &list, int row)
    {
        return qobject_cast<_QDCourseSectionCell *>(list.tableView()->cellForRow({0, row}));
    }
    // One flag drives both chapter and download permission; passing false gives the titles-only
    // screen. The chapters are set and the view is shown and loaded before returning, so callers
    // can read cells at once.
    std::unique_ptr<QDCourseSectionListViewController> makeList(
        const QSharedPointer<QDCourseInfo> &info, bool allow = true)
    {
        auto list = std::make_unique<QDCourseSectionListViewController>();
        list->setAllowChapter(allow);
        list->setAllowDownload(allow);
        list->resize(375, 400);
        list->setChapters(info->chapters);
        list->show();
        list->loadViewIfNeeded();
        return list;
    }

private slots:
    // Turned off once for the whole run, before any test builds a list.
    void initTestCase() { Animations::setEnabled(false); }

    void rowsShowStudyAndDownloadState()
    {
        // Five chapters: incomplete, not attempted, completed, incomplete with the playable flag
        // false, and one with no status at all.
        const auto info = course(u"c1"_s,
            {chapter(u"c1"_s, 1, u"incomplete"_s), chapter(u"c1"_s, 2, u"not attempted"_s),
                chapter(u"c1"_s, 3, u"completed"_s), chapter(u"c1"_s, 4, u"incomplete"_s, false),
                chapter(u"c1"_s, 5)});
        // Chapter 1 gets a finished download and chapter 2 a paused one; chapter 3 has none, which
        // gives the third download text.
        placeDownload(info->chapters[0]->video, XDownloadStateFinished);
        placeDownload(info->chapters[1]->video, XDownloadStatePaused);
        auto list = makeList(info);

        const QList<Shown> expected {{u"学习中"_s, u"已下载"_s, true, false},
            {u"未学习"_s, u"待下载"_s, false, false}, {u"已学完"_s, u"未下载"_s, false, false},
            // Without a video only its own row says so; the list still scrolls.
            {{}, {}, false, true},
            // No server progress: title and length only.
            {{}, {}, false, false}};
        // Walks all five expected rows and compares every field separately, so a failure names the
        // field.
        for (int row = 0; row < expected.size(); ++row) {
            const Shown s = shown(cell(*list, row));
            QCOMPARE(s.status, expected[row].status);
            QCOMPARE(s.button, expected[row].button);
            QCOMPARE(s.selected, expected[row].selected);
            QCOMPARE(s.notPlayable, expected[row].notPlayable);
        }
        // Both the title and the length label come from the fixture chapter; the length is
        // prefixed with its caption.
        QCOMPARE(cell(*list, 0)->nameLabel()->text(), u"第1章"_s);
        QCOMPARE(cell(*list, 0)->timeLabel()->text(), u"时长：00:10:00"_s);

        // The same cells showing other chapters keep nothing of the old ones.
        list->setChapters({info->chapters[4], info->chapters[3], info->chapters[4]});
        // The rows now hold chapters 5, 4 and 5, so only row 1 is the one without a video; a
        // chapter listed twice is allowed.
        for (int row = 0; row < 3; ++row) {
            const Shown s = shown(cell(*list, row));
            QVERIFY(s.status.isEmpty());
            QVERIFY(s.button.isEmpty());
            QCOMPARE(s.notPlayable, row == 1);
        }
        // Removed after the rows that depend on them have been checked, so the titles-only list
        // below is built with no download records.
        removeDownload(info->chapters[0]->video);
        removeDownload(info->chapters[1]->video);

        // A screen that allows no chapters shows titles and lengths only.
        auto plain = makeList(info, false);
        // Row 0 is the incomplete chapter that showed a status above, so an empty status here
        // comes only from the disallowed flag.
        QVERIFY(shown(cell(*plain, 0)).status.isEmpty());
        QVERIFY(shown(cell(*plain, 0)).button.isEmpty());
    }

    void downloadButtonTellsTheScreen()
    {
        // Same status for all three chapters, so rows differ only by download: none, paused and
        // finished.
        const auto info = course(u"c2"_s,
            {chapter(u"c2"_s, 1, u"incomplete"_s), chapter(u"c2"_s, 2, u"incomplete"_s),
                chapter(u"c2"_s, 3, u"incomplete"_s)});
        placeDownload(info->chapters[1]->video, XDownloadStatePaused);
        placeDownload(info->chapters[2]->video, XDownloadStateFinished);
        auto list = makeList(info);
        // Records each callback as a code and chapter id pair, in click order.
        QList<QPair<qint64, QString>> calls;
        list->setOnDownload([&calls](qint64 code, const QSharedPointer<QDChapter> &c) {
            calls << qMakePair(code, c->id);
        });
        // Clicks every row's button once, top to bottom.
        for (int row = 0; row < 3; ++row)
            cell(*list, row)->downloadButton()->click();
        // Start (the row), resume (-2); a finished download does nothing.
        QCOMPARE(calls, (QList<QPair<qint64, QString>> {{0, u"c2-1"_s}, {-2, u"c2-2"_s}}));

        QList<QString> played;
        list->setOnSelected(
            [&played](qint64, const QSharedPointer<QDChapter> &c) { played << c->id; });
        // Called directly with the finished row; the selection callback receives that row's
        // chapter.
        list->didSelectRow(list->tableView(), {0, 2});
        QCOMPARE(played, QList<QString> {u"c2-3"_s});
        // The two placed downloads are taken away again before the test ends.
        removeDownload(info->chapters[1]->video);
        removeDownload(info->chapters[2]->video);
    }

    void progressReachesOnlyItsOwnRow()
    {
        const auto info = course(
            u"c3"_s, {chapter(u"c3"_s, 1, u"incomplete"_s), chapter(u"c3"_s, 2, u"incomplete"_s)});
        auto list = makeList(info);
        XDownloadManager *manager = XDownloadManager::sharedInstance();
        // Listeners are kept per video address, so a cell is found only under the address of its
        // own chapter's video.
        const auto first = manager->listenersForUrl(info->chapters[0]->video);
        QVERIFY(first.contains(cell(*list, 0)));
        QVERIFY(!first.contains(cell(*list, 1)));
        // Fed by hand with a fraction of 0.456; the label rounds 45.6 up to 46.
        cell(*list, 0)->x_downloaderProgress(nullptr, info->chapters[0]->video, 0, 0, 0, 0.456);
        QCOMPARE(cell(*list, 0)->progressTextLabel()->text(), u"下载进度:46%"_s);
        // Row 1 was not told anything and keeps its starting value.
        QCOMPARE(cell(*list, 1)->progressTextLabel()->text(), u"下载进度:0%"_s);
    }

    void statusFromThePlayerShowsAtOnce()
    {
        const auto info = course(u"c4"_s, {chapter(u"c4"_s, 1, u"incomplete"_s)});
        auto list = makeList(info);
        // The new status is set on the chapter object the list already holds before the
        // notification is posted.
        info->chapters[0]->localStatus = u"completed"_s;
        // The notification carries that chapter under its key, and no wait follows, so the cell
        // must update while the post is handled.
        NotificationCenter::defaultCenter()->post(u"QDplayCourseChapterBackNotion"_s, nullptr,
            {{u"QDplayCourseChapterBackNotionChpater"_s, QVariant::fromValue(info->chapters[0])}});
        QCOMPARE(shown(cell(*list, 0)).status, u"已学完"_s);
        // Written into the chapter the course screen holds.
        QCOMPARE(
            info->chapters[0]->studyProgressObject().value(u"status"_s).toString(), u"completed"_s);
        // The list also keeps the chapter from the last notification.
        QCOMPARE(list->chapter(), info->chapters[0]);
    }
};

QTEST_MAIN(TestCourseSectionList)
#include "tst_qdcoursesectionlist.moc"
