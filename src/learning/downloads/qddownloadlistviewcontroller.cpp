#include "learning/downloads/qddownloadlistviewcontroller.h"

#include "api/model/course.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/list/sxtableview.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadbutton.h"
#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadnetworkgate.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/downloads/downloadcells.h"
#include "learning/play/playviewcontroller.h"
#include "learning/slides/slideprefetch.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>

namespace {

const QString kNoInternalAccount = QStringLiteral("请从首页进入培训任务初始化课程后再进行学习");

// Gives each row the list's filter and editing mode, and a chapter row its transfer.
class DownloadRows final : public SXTableViewDataSource
{
public:
    DownloadRows(SXTableView *table, QDDownloadListViewController *list)
        : SXTableViewDataSource(table, list)
        , m_list(list)
    { }

    QVariant extForCellAtIndexPath(const IndexPath &path) const override
    {
        QVariantMap ext {{QStringLiteral("filter"), m_list->filter()},
            {QStringLiteral("editing"), m_list->isEditing()},
            {QStringLiteral("section"), path.section}};
        const auto rows = m_list->rows();
        if (path.row > 0 && path.section < rows.size()
            && path.row - 1 < rows[path.section].size()) {
            const QVariantMap fields = chapterFields(*rows[path.section][path.row - 1]);
            const XDownloadManager &manager = *XDownloadManager::sharedInstance();
            ext.insert(QStringLiteral("progress"), progressForChapter(manager, fields).value_or(0));
            ext.insert(QStringLiteral("paused"),
                dowloadStateForChapter(manager, fields) == XDownloadStatePaused);
        }
        return ext;
    }

private:
    QDDownloadListViewController *m_list;
};

} // namespace

QDDownloadListViewController::QDDownloadListViewController(QWidget *parent)
    : QDUITableViewController(parent)
    , m_downloadGate(new DownloadNetworkGate(this))
{ }

QDDownloadListViewController::~QDDownloadListViewController()
{
    XDownloadManager::sharedInstance()->removeListener(this);
}

QString QDDownloadListViewController::pageName() const
{
    return m_filter == kFinished ? QStringLiteral("已经下载页面") : QStringLiteral("正在下载页面");
}

SXTableViewDataSource *QDDownloadListViewController::makeDataSource(SXTableView *table)
{
    return new DownloadRows(table, this);
}

void QDDownloadListViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    tableView()->setContentInset(QMarginsF(0, 64, 0, 0));
    XDownloadManager::sharedInstance()->addListener(this);
    // Chapters played from here show their slides from the image cache.
    m_slideImages = std::make_unique<WebViewUrRLProtocol::Registration>();
    reloadList();
}

void QDDownloadListViewController::reloadList()
{
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    m_sections.clear();
    m_rows.clear();
    // A store that cannot be read now (a full disk) is not an empty list: say so.
    if (const DownloadCourseList &list = downloadList(manager); !list.isLoaded())
        ProgressHUD::showErrorWithStatus(list.problemText());
    for (const QDDownloadItem &item : downloadItems(manager)) {
        QList<QSharedPointer<QDChapter>> kept;
        for (const QVariantMap &chapter : item.chapters) {
            if (keeps(dowloadStateForChapter(manager, chapter)))
                kept << chapterFromFields(chapter);
        }
        if (kept.isEmpty())
            continue;
        m_sections << item;
        m_rows << kept;
    }
    showRows();
}

bool QDDownloadListViewController::keeps(XDownloadState state) const
{
    return m_filter == kFinished
        ? state == XDownloadStateFinished
        : state == XDownloadStatePaused || state == XDownloadStateDownloading;
}

void QDDownloadListViewController::updateRowsOfVideo(const QUrl &video, bool starting)
{
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    const auto listings = downloadList(manager).listingsOfVideo(video);
    if (listings.isEmpty())
        return;
    XDownloadState state = manager.dowloadState(video);
    // The start is told before the transfer has made the file.
    if (starting && state == XDownloadStateNone)
        state = XDownloadStateDownloading;
    for (const DownloadCourseList::Listing &listing : listings) {
        if (const auto change = placeChapter(listing.course, listing.chapter, keeps(state)))
            showSection(*change);
    }
}

std::optional<QDDownloadListViewController::SectionChange>
QDDownloadListViewController::placeChapter(qsizetype course, const QVariantMap &chapter, bool shown)
{
    const DownloadCourseList &list = downloadList(*XDownloadManager::sharedInstance());
    const QDDownloadItem &item = list.items().at(course);
    // Sections stand in course-list order, and a course keeps its place in that list.
    const auto at = std::lower_bound(m_sections.cbegin(), m_sections.cend(), course,
        [&](const QDDownloadItem &s, qsizetype c) { return list.indexOfCourse(s.courseId) < c; });
    const qsizetype section = at - m_sections.cbegin();
    const bool hasSection = at != m_sections.cend() && at->courseId == item.courseId;
    const QString id = chapterId(chapter);
    qsizetype row = -1;
    if (hasSection) {
        const auto &rows = m_rows[section];
        const auto found = std::find_if(rows.cbegin(), rows.cend(),
            [&](const QSharedPointer<QDChapter> &c) { return c->id == id; });
        row = found == rows.cend() ? -1 : found - rows.cbegin();
    }
    if (row >= 0 && !shown) {
        m_rows[section].removeAt(row);
        if (!m_rows[section].isEmpty())
            return SectionChange {section};
        m_sections.removeAt(section);
        m_rows.removeAt(section);
        return SectionChange {section, false, true};
    }
    if (row >= 0)
        return SectionChange {section}; // stays, in its new state
    if (!shown)
        return std::nullopt;
    if (!hasSection) {
        m_sections.insert(section, item);
        m_rows.insert(section, {});
    }
    // The rows are the shown chapters of the course in its order: count those before it.
    QList<QSharedPointer<QDChapter>> &rows = m_rows[section];
    qsizetype position = 0;
    for (const QVariantMap &listed : item.chapters) {
        const QString listedId = chapterId(listed);
        if (listedId == id)
            break;
        if (position < rows.size() && rows[position]->id == listedId)
            ++position;
    }
    rows.insert(position, chapterFromFields(chapter));
    return SectionChange {section, !hasSection};
}

void QDDownloadListViewController::showRows()
{
    if (!isViewLoaded())
        return;
    SXCellSections sections;
    sections.reserve(m_sections.size());
    for (qsizetype s = 0; s < m_sections.size(); ++s)
        sections << sectionRows(s);
    dataSource()->setObjs(sections);
    showTable();
}

QList<SXCellObj> QDDownloadListViewController::sectionRows(qsizetype section) const
{
    auto course = QSharedPointer<DownloadCourseRow>::create();
    course->courseId = m_sections[section].courseId;
    course->courseName = m_sections[section].courseName;
    course->courseImageUrl = m_sections[section].courseImageUrl;
    course->files = m_rows[section].size();
    QList<SXCellObj> rows {SXCellObjMake<_QDDownloadSessionCell>(course)};
    rows.reserve(m_rows[section].size() + 1);
    for (const auto &chapter : m_rows[section])
        rows << SXCellObjMake<_QDDownloadCourseCell>(chapter);
    return rows;
}

void QDDownloadListViewController::showSection(const SectionChange &change)
{
    if (!isViewLoaded())
        return;
    SXCellSections sections = dataSource()->objs();
    if (change.added)
        sections.insert(change.section, sectionRows(change.section));
    else if (change.removed)
        sections.removeAt(change.section);
    else
        sections[change.section] = sectionRows(change.section);
    dataSource()->setObjs(sections);
    showTable();
}

void QDDownloadListViewController::showTable()
{
    tableView()->reloadData();
    if (m_sections.isEmpty())
        showError(this, QStringLiteral("您还没有下载课程"));
    else
        hideError(this);
}

void QDDownloadListViewController::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    showRows();
}

qreal QDDownloadListViewController::heightForRow(TableView *, const IndexPath &path)
{
    // Fixed per kind of row: no row's state is looked up to measure the list.
    return path.row == 0 ? _QDDownloadSessionCell::kRowHeight : _QDDownloadCourseCell::kRowHeight;
}

qreal QDDownloadListViewController::heightForHeader(TableView *, int)
{
    return 16;
}

qreal QDDownloadListViewController::heightForFooter(TableView *, int)
{
    return 0.01; // the smallest height a grouped table draws
}

void QDDownloadListViewController::sxtableView(
    SXTableView *, SXTableViewCell *cell, const QByteArray &action, const QVariantList &objs)
{
    if (action == "onTapControlButton" && !objs.isEmpty())
        onTapControlButton(objs.first().value<_DownloadButton *>());
    else if (action == "delete" && cell)
        commitDelete(cell->indexPath());
}

void QDDownloadListViewController::onTapControlButton(_DownloadButton *button)
{
    if (!button || !button->chapter())
        return;
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    const QSharedPointer<QDChapter> chapter = button->chapter();
    if (button->isSelected()) {
        button->setSelected(false);
        pauseDownloadChapter(manager, chapterFields(*chapter));
        return;
    }
    // Resuming asks the network as starting does; the button turns once the transfer goes.
    QPointer<_DownloadButton> shown(button);
    m_downloadGate->ask([shown, chapter] {
        if (shown)
            shown->setSelected(true);
        continueDownload(*XDownloadManager::sharedInstance(), chapterFields(*chapter));
        prefetchSlides(chapter->slides);
    });
}

void QDDownloadListViewController::viewWillDisappear(bool animated)
{
    QDUITableViewController::viewWillDisappear(animated);
    m_downloadGate->cancel();
}

void QDDownloadListViewController::commitDelete(const IndexPath &path)
{
    if (path.section < 0 || path.section >= m_sections.size())
        return;
    const QList<QSharedPointer<QDChapter>> &chapters = m_rows[path.section];
    QList<QSharedPointer<QDChapter>> deleted;
    if (path.row == 0) {
        // The course row: only the chapters this list shows go; the other list keeps its own.
        deleted = chapters;
    } else {
        if (path.row - 1 >= chapters.size())
            return;
        deleted << chapters[path.row - 1];
    }
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    QSet<QString> ids;
    QString error;
    for (const auto &chapter : std::as_const(deleted)) {
        // A chapter the store keeps (a full disk) keeps its row.
        if (const QString failed = removeChapter(manager, chapterFields(*chapter));
            !failed.isEmpty()) {
            error = failed;
            continue;
        }
        ids.insert(chapter->id);
    }
    if (!error.isEmpty())
        ProgressHUD::showErrorWithStatus(error);
    // A chapter that several courses list is one download, taken out of all of them: its rows
    // under the other courses go as well, and a section left without rows with them.
    for (qsizetype s = m_sections.size() - 1; s >= 0; --s) {
        m_rows[s].removeIf([&](const QSharedPointer<QDChapter> &c) { return ids.contains(c->id); });
        if (m_rows[s].isEmpty()) {
            m_sections.removeAt(s);
            m_rows.removeAt(s);
        }
    }
    showRows();
}

void QDDownloadListViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    if (m_filter != kFinished || path.row == 0 || path.section >= m_rows.size()
        || path.row - 1 >= m_rows[path.section].size())
        return;
    playFinished(m_rows[path.section][path.row - 1], m_sections[path.section].courseId);
}

void QDDownloadListViewController::playFinished(
    const QSharedPointer<QDChapter> &chapter, const QString &courseId)
{
    XUserManager *users = XUserManager::sharedInstance();
    if (!LoginAlert::isLogin()) {
        check_login(this);
        return;
    }
    if (!users->hasInternalUser()) {
        ProgressHUD::showInfoWithStatus(kNoInternalAccount);
        return;
    }
    // Who signed out last on this device: a learner other than the one signed in now must not
    // play that one's downloads.
    const QJsonObject lastUser
        = DiskCacheHelper::jsonForKey(QStringLiteral("kUserNameKey")).toObject();
    const QString name = lastUser.value(QStringLiteral("name")).toString();
    if (!name.isEmpty()) {
        if (lastUser.value(QStringLiteral("number")).toVariant().toString()
            != QLatin1StringView("1"))
            return;
        const QString login = users->user() ? users->user()->login_name : QString();
        if (name != login) {
            ProgressHUD::showInfoWithStatus(kNoInternalAccount);
            return;
        }
    }
    if (!m_launcher)
        m_launcher = new PlayViewController(this);
    m_launcher->playMovie(chapter->video, chapter, courseId);
}

void QDDownloadListViewController::x_downloaderProgress(
    DownloadTask *, const QUrl &fileURL, quint64, quint64, qint64, double progress)
{
    if (m_filter != kUnfinished)
        return;
    NotificationCenter::defaultCenter()->post(
        _QDDownloadCourseCell::progressNotificationName(fileURL), this,
        {{QStringLiteral("progress"), progress}});
}

void QDDownloadListViewController::x_downloaderFinished(DownloadTask *, const QUrl &fileURL,
    const QString &, const std::optional<DownloadError> &, bool)
{
    updateRowsOfVideo(fileURL, false);
}

void QDDownloadListViewController::x_downloaderStartDownload(DownloadTask *, const QUrl &url)
{
    updateRowsOfVideo(url, true);
}
