#include "learning/downloads/qddownloadlistviewcontroller.h"

#include "api/model/course.h"
#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/list/sxtableview.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadbutton.h"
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
    for (const QDDownloadItem &item : downloadItems(manager)) {
        QList<QSharedPointer<QDChapter>> kept;
        for (const QVariantMap &chapter : item.chapters) {
            const XDownloadState state = dowloadStateForChapter(manager, chapter);
            const bool keep = m_filter == kFinished
                ? state == XDownloadStateFinished
                : state == XDownloadStatePaused || state == XDownloadStateDownloading;
            if (keep)
                kept << chapterFromFields(chapter);
        }
        if (kept.isEmpty())
            continue;
        m_sections << item;
        m_rows << kept;
    }
    showRows();
}

void QDDownloadListViewController::showRows()
{
    if (!isViewLoaded())
        return;
    SXCellSections sections;
    for (qsizetype s = 0; s < m_sections.size(); ++s) {
        auto course = QSharedPointer<DownloadCourseRow>::create();
        course->courseId = m_sections[s].courseId;
        course->courseName = m_sections[s].courseName;
        course->courseImageUrl = m_sections[s].courseImageUrl;
        course->files = m_rows[s].size();
        QList<SXCellObj> rows {SXCellObjMake<_QDDownloadSessionCell>(course)};
        for (const auto &chapter : std::as_const(m_rows[s]))
            rows << SXCellObjMake<_QDDownloadCourseCell>(chapter);
        sections << rows;
    }
    dataSource()->setObjs(sections);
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
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    QList<QSharedPointer<QDChapter>> &chapters = m_rows[path.section];
    if (path.row == 0) {
        // The course row: only the chapters this list shows go; the other list keeps its own.
        for (const auto &chapter : std::as_const(chapters))
            removeChapter(manager, chapterFields(*chapter));
        m_sections.removeAt(path.section);
        m_rows.removeAt(path.section);
    } else {
        if (path.row - 1 >= chapters.size())
            return;
        removeChapter(manager, chapterFields(*chapters.takeAt(path.row - 1)));
        if (chapters.isEmpty()) {
            m_sections.removeAt(path.section);
            m_rows.removeAt(path.section);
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

void QDDownloadListViewController::x_downloaderFinished(
    DownloadTask *, const QUrl &, const QString &, const std::optional<DownloadError> &, bool)
{
    reloadList();
}

void QDDownloadListViewController::x_downloaderStartDownload(DownloadTask *, const QUrl &)
{
    reloadList();
}
