/*
 * Builds a sample list screen on the table framework. The controller first shows the cached
 * snapshot and then starts a refresh. The view model's loadData and loadMore wait kLatency on a
 * single-shot timer, then replace or extend the object list and report back through the
 * completion. buildCellObjes wraps each sample in a KitGalleryCell, whose height depends on the
 * row index. m_refreshes appears in every row's detail text, and m_pagesLoaded limits how many
 * pages load-more can add.
 */
#include "kit/list/gallery/kitgallery.h"

#include "kit/list/gallery/kitmediagallery.h"
#include "kit/list/sxtableview.h"
#include "platform/core/clock.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/refreshcontrol.h"

void registerKitGallery()
{
    ScreenRegistry::registerScreen<KitGalleryViewController>(QStringLiteral("kit-gallery"));
    registerKitMediaGallery();
}

KitGalleryViewModel::KitGalleryViewModel(QObject *parent)
    : SXViewModel(parent)
{ }

ATCModelList KitGalleryViewModel::makeRows(int from, int count) const
{
    ATCModelList rows;
    rows.reserve(count);
    for (int i = from; i < from + count; ++i) {
        auto row = QSharedPointer<KitGallerySample>::create();
        row->index = i;
        // Rows are counted from 1 in the title, so index 0 shows as row 1. The height given in the
        // detail matches heightForContent: indices 0, 3, 6 and so on get 64, and the others get
        // 52.
        row->title = QStringLiteral("第 %1 行").arg(i + 1);
        row->detail
            = QStringLiteral("刷新 %1 次 · 高度 %2").arg(m_refreshes).arg(i % 3 == 0 ? 64 : 52);
        rows.append(row);
    }
    return rows;
}

void KitGalleryViewModel::loadData(LoadComplete complete)
{
    Clock::singleShot(kLatency, this, [this, complete] {
        ++m_refreshes;
        // A refresh resets the page count, so load-more is offered again for kMorePages pages.
        m_pagesLoaded = 0;
        // Replaces the whole list with the first kFirstPageRows rows, then stores a snapshot for
        // loadCache.
        setObjs(makeRows(0, kFirstPageRows));
        synCacheToDisk();
        if (complete)
            complete(objs(), std::nullopt);
    });
}

void KitGalleryViewModel::loadMore(LoadComplete complete)
{
    Clock::singleShot(kLatency, this, [this, complete] {
        // The counter is raised before the rows are added. Once the fifth page has loaded, hasMore
        // answers false.
        ++m_pagesLoaded;
        ATCModelList all = objs();
        // New rows continue the numbering from the current count: the first extra page holds
        // indices 10,000 to 10,099.
        all.append(makeRows(int(all.size()), kPageRows));
        setObjs(all);
        if (complete)
            complete(objs(), std::nullopt);
    });
}

void KitGalleryViewModel::loadCache(CacheComplete complete)
{
    loadCacheFromDisk(complete);
}

bool KitGalleryViewModel::hasMore() const
{
    // Answers false while the list is empty, so load-more is not offered before the first load.
    return !objs().isEmpty() && m_pagesLoaded < kMorePages;
}

qreal KitGalleryCell::heightForContent(const SXContent &content, qreal, const QVariant &)
{
    const auto row = content.objectCast<KitGallerySample>();
    // Content that is not a KitGallerySample gets the 52 height.
    return row && row->index % 3 == 0 ? 64 : 52;
}

void KitGalleryCell::setContent(const SXContent &content, const QVariant &ext)
{
    // The base class receives the content first, and then the sample's texts fill the labels.
    SXTableViewCell::setContent(content, ext);
    const auto row = content.objectCast<KitGallerySample>();
    setText(row ? row->title : QString());
    setDetailText(row ? row->detail : QString());
}

KitGalleryViewController::KitGalleryViewController(QWidget *parent)
    : SXTableViewController(parent)
{
    setTitle(QStringLiteral("列表示例"));
    setViewModel(new KitGalleryViewModel);
    setNeedPull2Refresh(true);
    setNeedLoadMore(true);
    auto *media = new BarButtonItem(QStringLiteral("媒体"), this);
    // Each tap pushes a new media screen, but only when the screen sits in a navigation
    // controller.
    media->setAction(this, [this] {
        if (NavigationController *nav = navigationController())
            nav->pushViewController(new KitMediaGalleryViewController, true);
    });
    QList<BarButtonItem *> items {media};
    // The chat kit's lists, when the app has them.
    for (const auto &[title, screen] : {std::pair {"会话", "kit-gallery-conversations"},
             std::pair {"联系人", "kit-gallery-contacts"}}) {
        const QString identifier = QString::fromLatin1(screen);
        // Skips a list whose screen is not registered, so this screen works without those lists.
        if (!ScreenRegistry::contains(identifier))
            continue;
        auto *item = new BarButtonItem(QString::fromUtf8(title), this);
        item->setAction(this, [this, identifier] {
            NavigationController *nav = navigationController();
            // The screen is created only when there is a navigation controller to push it on.
            ViewController *list = nav ? ScreenRegistry::instantiate(identifier) : nullptr;
            if (list)
                nav->pushViewController(list, true);
        });
        items.append(item);
    }
    navigationItem()->setRightBarButtonItems(items);
}

SXCellSections KitGalleryViewController::buildCellObjes(const ATCModelList &objs)
{
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    for (const ATCModelPtr &obj : objs)
        rows.append(SXCellObjMake<KitGalleryCell>(obj));
    // All rows go into one section.
    return {rows};
}

void KitGalleryViewController::loadData()
{
    // The last snapshot at once, then the full list as a refresh would load it.
    viewModel()->loadCache([this](const ATCModelList &) { reloadTableView(); });
    if (refreshView())
        refreshView()->beginRefreshing();
    onRefresh();
}

ZT_DEFINE_MODEL(KitGallerySample)
