/*
 * Drives the chapter page: fillData turns the chapter list into one _QDCourseSectionCell row each,
 * and ChapterRows attaches each row's index and the two list switches when a cell is shown. A
 * download-button tap arrives as the cells' "DownloadStat" action; it is mapped from the download
 * manager's current state to a code for the onDownload callback, and then the table is filled
 * again. The controller also reloads when a transfer finishes or fails, and takes study states
 * from the player's close notification. fillData does nothing until the view has loaded, and
 * viewDidLoad calls it, so setChapters may come before or after loading.
 */
#include "learning/course/qdcoursesectionlistviewcontroller.h"

#include "api/model/course.h"
#include "kit/list/sxtableview.h"
#include "learning/course/qdcoursesectioncell.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadbutton.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/progresshud.h"

#include <QJsonObject>

namespace {

// Gives each chapter row the list's switches and its row index.
class ChapterRows final : public SXTableViewDataSource
{
public:
    ChapterRows(SXTableView *table, QDCourseSectionListViewController *list)
        : SXTableViewDataSource(table, list)
        , m_list(list)
    { }

    QVariant extForCellAtIndexPath(const IndexPath &path) const override
    {
        // This map is built each time a row asks for it, so a changed allowChapter or
        // allowDownload takes effect at the next reload without building new rows.
        return QVariantMap {{QStringLiteral("row"), path.row},
            {QStringLiteral("allowChapter"), m_list->allowChapter()},
            {QStringLiteral("allowDownload"), m_list->allowDownload()}};
    }

private:
    const QDCourseSectionListViewController *m_list;
};

} // namespace

QDCourseSectionListViewController::QDCourseSectionListViewController(QWidget *parent)
    : QDUITableViewController(parent)
{ }

QDCourseSectionListViewController::~QDCourseSectionListViewController()
{
    XDownloadManager::sharedInstance()->removeListener(this);
    NotificationCenter::defaultCenter()->removeObserver(this);
}

SXTableViewDataSource *QDCourseSectionListViewController::makeDataSource(SXTableView *table)
{
    return new ChapterRows(table, this);
}

void QDCourseSectionListViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    XDownloadManager::sharedInstance()->addListener(this);
    NotificationCenter::defaultCenter()->addObserver(
        QStringLiteral("QDplayCourseChapterBackNotion"), this,
        [this](const NotificationCenter::Notification &n) {
            // A missing or differently typed value converts to a null chapter pointer, which
            // playBack ignores.
            playBack(n.userInfo.value(QStringLiteral("QDplayCourseChapterBackNotionChpater"))
                         .value<QSharedPointer<QDChapter>>());
        });
    fillData();
}

void QDCourseSectionListViewController::setChapters(
    const QList<QSharedPointer<QDChapter>> &chapters)
{
    m_chapters = chapters;
    fillData();
}

void QDCourseSectionListViewController::fillData()
{
    // Before loading there is no table to fill; viewDidLoad fills it once the view exists.
    if (!isViewLoaded())
        return;
    // The rows' reuse identifier is the list's own prototype name, "cell".
    const SXCellClass clazz = SXCellClass::of<_QDCourseSectionCell>();
    QList<SXCellObj> rows;
    rows.reserve(m_chapters.size());
    // Each chapter becomes one row of a single section; the ext stays empty here because
    // ChapterRows supplies it per row.
    for (const auto &chapter : std::as_const(m_chapters))
        rows << SXCellObj {
            QString::fromLatin1(_QDCourseSectionCell::kReuseIdentifier), clazz, chapter, {}};
    dataSource()->setObjs({rows});
    tableView()->reloadData();
}

qreal QDCourseSectionListViewController::heightForRow(TableView *, const IndexPath &)
{
    return _QDCourseSectionCell::kRowHeight;
}

void QDCourseSectionListViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Taps do nothing unless chapters are allowed and a callback is set; the bounds check keeps
    // the index inside m_chapters.
    if (m_allowChapter && m_onSelected && path.row < m_chapters.size())
        m_onSelected(path.row, m_chapters.at(path.row));
}

void QDCourseSectionListViewController::sxtableView(
    SXTableView *, SXTableViewCell *, const QByteArray &action, const QVariantList &objs)
{
    if (action == "DownloadStat" && !objs.isEmpty())
        DownloadStat(objs.first().value<_DownloadButton *>());
}

void QDCourseSectionListViewController::DownloadStat(_DownloadButton *button)
{
    if (!button)
        return;
    const int row = button->property("row").toInt();
    // Rows outside the chapter list are dropped before any chapter is read.
    if (row < 0 || row >= m_chapters.size())
        return;
    const QSharedPointer<QDChapter> chapter = m_chapters.at(row);
    // The chapter is captured by reference, which holds because the lambda is only called inside
    // this function.
    const auto call = [this, &chapter](qint64 code) {
        if (m_onDownload)
            m_onDownload(code, chapter);
    };
    // Codes: paused gives kResume (-2), downloading gives kPause (-1), and no download gives the
    // row index, which is never negative. A tap on row 3 with nothing downloaded calls
    // onDownload(3, chapter).
    switch (dowloadStateForChapter(*XDownloadManager::sharedInstance(), chapterFields(*chapter))) {
    case XDownloadStatePaused:
        call(kResume);
        break;
    case XDownloadStateDownloading:
        call(kPause);
        break;
    case XDownloadStateFinished:
        return; // nothing to do, not even a reload
    case XDownloadStateNone:
        call(row);
        break;
    }
    // Filling again redraws every button from the state the callback may have changed.
    fillData();
}

void QDCourseSectionListViewController::x_downloaderFinished(DownloadTask *, const QUrl &,
    const QString &, const std::optional<DownloadError> &error, bool downloadFinished)
{
    // Only a finished or failed transfer reloads the rows; a callback with neither changes
    // nothing.
    if (!error && !downloadFinished)
        return;
    fillData();
    if (error)
        ProgressHUD::showErrorWithStatus(error->localizedDescription);
}

void QDCourseSectionListViewController::playBack(const QSharedPointer<QDChapter> &chapter)
{
    if (!chapter)
        return;
    // Only "completed" and "incomplete" are taken over; any other local status leaves the chapter
    // as it is.
    const QString status = chapter->localStatus;
    if (status != QLatin1StringView("completed") && status != QLatin1StringView("incomplete"))
        return;
    // The status is written into a copy of the study-progress object, keeping its other keys, and
    // stored back so the cells read it at the next fill. A row changes only if this chapter is the
    // same shared object the list holds.
    QJsonObject progress = chapter->studyProgressObject();
    progress.insert(QStringLiteral("status"), status);
    chapter->study_progress = progress;
    m_chapter = chapter;
    fillData();
}
