/*
 * Builds the downloads screen: two download lists filtered to unfinished and finished downloads,
 * stacked over the whole view, with a segmented control on top that decides which one is visible.
 * An edit button toggles editing on the visible list, and a disk-space bar sits at the bottom.
 * viewDidLoad creates all of these and registers the controller with the download manager; the
 * destructor unregisters it. Progress, cancel and file-removal callbacks only ask the space bar to
 * figure itself again.
 */
#include "learning/downloads/qddownloadsviewcontroller.h"

#include "kit/categories/uiview_animates.h"
#include "kit/list/sxtableview.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/downloads/qddiskspacebar.h"
#include "learning/downloads/qddownloadlistviewcontroller.h"
#include "platform/core/softassert.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/style.h"

QDDownloadsViewController::QDDownloadsViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(QStringLiteral("我的下载"));
}

QDDownloadsViewController::~QDDownloadsViewController()
{
    XDownloadManager::sharedInstance()->removeListener(this);
}

void QDDownloadsViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Style::groupedBackgroundColor());
    setPalette(pal);

    // Asks the screen registry for the list first and falls back to a plain new when the registry
    // returns nothing of that type. The top inset of kSegmentStrip (44) leaves room for the
    // segmented control, and the bottom inset leaves room for the space bar.
    const auto makeList = [this](qint64 filter) {
        auto *list = qobject_cast<QDDownloadListViewController *>(
            ScreenRegistry::instantiate(QStringLiteral("QDDownloadListViewController")));
        if (!list)
            list = new QDDownloadListViewController;
        list->setFilter(filter);
        addChildViewController(list);
        list->setParent(this);
        list->loadViewIfNeeded();
        list->tableView()->setContentInset(
            QMarginsF(0, kSegmentStrip, 0, _QDDiskSpaceBar::kHeight));
        list->show();
        return list;
    };
    m_unFinishVc = makeList(QDDownloadListViewController::kUnfinished);
    m_finishedVc = makeList(QDDownloadListViewController::kFinished);
    // Starts hidden to match segment index 0, which is selected below.
    m_finishedVc->hide();

    m_segment = new SegmentedControl({QStringLiteral("正在下载"), QStringLiteral("已下载")}, this);
    m_segment->setTintColor(Style::themeColor());
    m_segment->setSelectedSegmentIndex(0);
    connect(m_segment, &SegmentedControl::valueChanged, this, &QDDownloadsViewController::onSelect);

    auto *edit = new BarButtonItem(QStringLiteral("编辑"), this);
    edit->setAction(this, [this] { onTapEdit(); });
    navigationItem()->setRightBarButtonItem(edit);

    m_spaceBar = new _QDDiskSpaceBar(this);
    m_spaceBar->figure();
    // Registers only after the space bar exists, because every listener callback calls
    // m_spaceBar->figure().
    XDownloadManager::sharedInstance()->addListener(this);
}

void QDDownloadsViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    // Before viewDidLoad the segment, lists and bar do not exist yet, so there is nothing to lay
    // out.
    if (!m_segment)
        return;
    for (QDDownloadListViewController *list : {m_unFinishVc.data(), m_finishedVc.data()}) {
        if (list)
            list->setGeometry(rect());
    }
    // The control is inset 60 from each side and 8 from the top, and is 29 high inside the
    // 44-point strip. A 375-wide view gives it 255.
    m_segment->setGeometry(60, 8, width() - 120, 29);
    m_segment->raise();
    m_spaceBar->setGeometry(
        0, height() - _QDDiskSpaceBar::kHeight, width(), _QDDiskSpaceBar::kHeight);
    m_spaceBar->raise();
}

void QDDownloadsViewController::onSelect(int index)
{
    m_finishedVc->setHidden(index == 0);
    // Derived from the finished list's state, so after each call exactly one of the two lists is
    // visible.
    m_unFinishVc->setHidden(!m_finishedVc->isHidden());
    UIViewAnimates::sx_animatesFake(this);
}

void QDDownloadsViewController::onTapEdit()
{
    QDDownloadListViewController *shown
        = m_segment->selectedSegmentIndex() == 0 ? m_unFinishVc : m_finishedVc;
    QDDownloadListViewController *other = shown == m_unFinishVc ? m_finishedVc : m_unFinishVc;
    shown->setEditing(!shown->isEditing());
    // Turns editing off on the hidden list so it cannot stay in edit mode while out of sight.
    other->setEditing(false);
}

void QDDownloadsViewController::x_downloaderProgress(
    DownloadTask *, const QUrl &, quint64, quint64, qint64, double)
{
    m_spaceBar->figure();
}

void QDDownloadsViewController::x_downloaderCancleDownload(DownloadTask *, const QUrl &)
{
    m_spaceBar->figure();
}

void QDDownloadsViewController::x_downloadRemoveFile(const QUrl &)
{
    m_spaceBar->figure();
}
