/*
 * Builds the home screen and decides when it synchronises and when its content counts as loaded.
 * viewDidLoad makes the header and the two-column grid, fills the grid from the cached modules and
 * subscribes to the sign-in, sign-out and study-history notifications; the destructor drops those
 * observers. The QDStartupSync this screen owns reports through signals: new modules rebuild the
 * grid, a latest version shows the update prompt, and the end of a reply, whether it succeeded or
 * failed, marks the content loaded. The screen also serves as the grid's data source and delegate
 * and sizes each tile from the screen and the account kind.
 */
#include "learning/home/qdindexviewcontroller.h"

#include "learning/home/mycollectionviewcell.h"
#include "learning/home/qdhomemodules.h"
#include "learning/home/qdstartupsync.h"
#include "learning/home/qdupdateprompt.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/style.h"
#include "shell/inbox/newmessagebutton.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

#include <QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr int kBarButtonSide = 28;
} // namespace

QDIndexViewController::QDIndexViewController(QWidget *parent)
    : QDViewController(parent)
    , m_sync(new QDStartupSync(this))
{
    setTitle(u"知途"_s);
    // Loaded once the grid shows: at once from the cache, or after a synchronisation has ended
    // either way (with the update prompt up when its reply brought one).
    setLoadsContent(true);
    connect(m_sync, &QDStartupSync::modulesChanged, this, &QDIndexViewController::fillModuleList);
    connect(m_sync, &QDStartupSync::updateAvailable, this, &QDIndexViewController::version);
    // Both outcomes end the wait, so a failed synchronisation still lets the page count as loaded.
    connect(m_sync, &QDStartupSync::replyProcessed, this, &ViewController::markContentLoaded);
    connect(m_sync, &QDStartupSync::replyFailed, this, &ViewController::markContentLoaded);
}

QDIndexViewController::~QDIndexViewController()
{
    // The observers hold lambdas that call back into this object, so they must be removed before
    // it goes.
    NotificationCenter::defaultCenter()->removeObserver(this);
}

QString QDIndexViewController::pageName() const
{
    return QDPageNames::index(XUserManager::sharedInstance()->isLogin());
}

void QDIndexViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();

    // The header holds the banner or the continue-learning strip.
    m_headerView = new QWidget(view());
    m_headerView->setObjectName(u"headerView"_s);
    m_headerView->setAutoFillBackground(true);
    QPalette headerPalette = m_headerView->palette();
    headerPalette.setColor(QPalette::Window, Style::groupedBackgroundColor());
    m_headerView->setPalette(headerPalette);

    // One-point gaps between the tiles show the separator colour behind them.
    CollectionFlowLayout grid;
    grid.minimumInteritemSpacing = 1;
    grid.minimumLineSpacing = 1;
    m_myCollectionView = new CollectionView(grid, view());
    m_myCollectionView->setObjectName(u"myCollectionView"_s);
    QPalette gridPalette = m_myCollectionView->viewport()->palette();
    gridPalette.setColor(m_myCollectionView->viewport()->backgroundRole(), Style::separatorColor());
    m_myCollectionView->viewport()->setPalette(gridPalette);
    m_myCollectionView->setDataSource(this);
    m_myCollectionView->setDelegate(this);

    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_headerView);
    layout->addWidget(m_myCollectionView, 1);
    // The header gets its height before setUpHeader puts the banner and the strip into it.
    updateHeaderHeight();
    setUpHeader();

    // This runs after the grid exists, so the cached entries are reloaded into it; fillModuleList
    // skips the reload while there is no grid.
    fillModuleList(QDStartupSync::cachedModules());
    setUpNavigationItems();

    // A build below the lowest supported one synchronises at once (the prompt forces the update).
    m_syncingAtLoad = QDStartupSync::buildBelowMinimum();
    if (m_syncingAtLoad)
        loadMessage(false);

    auto *center = NotificationCenter::defaultCenter();
    const auto observe
        = [this](const NotificationCenter::Notification &n) { onUserStateChange(n); };
    // All three notifications go to onUserStateChange, which tells them apart by name.
    center->addObserver(kDidLoginNotif, this, observe);
    center->addObserver(kDidLogoutNotif, this, observe);
    center->addObserver(kUserStudyHistroyListUpdate, this, observe);
}

void QDIndexViewController::setUpNavigationItems()
{
    m_userButton = new XButton;
    m_userButton->setObjectName(u"userButton"_s);
    m_userButton->setFixedSize(kBarButtonSide, kBarButtonSide);
    m_userButton->setImageWithNames({u"user"_s});
    m_userButton->setImageEdgeInsets(QMargins(-10, 4, 0, 0));
    connect(m_userButton, &XButton::clicked, this, &QDIndexViewController::onTapUserCenter);

    m_messageButton = new NewMessageButton;
    m_messageButton->setObjectName(u"messageButton"_s);
    m_messageButton->setFixedSize(kBarButtonSide, kBarButtonSide);
    connect(m_messageButton, &XButton::clicked, this, &QDIndexViewController::onTapUserMessage);

    navigationItem()->setRightBarButtonItems({BarButtonItem::withCustomView(m_userButton),
        BarButtonItem::withCustomView(m_messageButton)});
}

void QDIndexViewController::viewWillAppear(bool animated)
{
    QDViewController::viewWillAppear(animated); // begins the page
    // Its answer comes back as "kUserStudyHistroyListUpdate".
    XUserManager::sharedInstance()->synStudyHistroy();
    // The grid is rebuilt on every appearance, because the account kind and the cached modules may
    // have changed while the page was hidden.
    fillModuleList(QDStartupSync::cachedModules());
    // When no synchronisation is needed and none began at load, nothing else will mark the content
    // loaded, so it is marked here. Otherwise a reply signal marks it.
    if (QDStartupSync::needsSync())
        loadMessage(false);
    else if (!m_syncingAtLoad)
        markContentLoaded();
}

void QDIndexViewController::viewDidAppear(bool animated)
{
    QDViewController::viewDidAppear(animated);
    // Recommendations are requested only when they are missing or stale; refreshRecommendations
    // also drops a call while a load is running.
    if (needRefresh())
        refreshRecommendations();
    sayWhenStoreIsAway();
}

void QDIndexViewController::sayWhenStoreIsAway()
{
    // Without its store the home shows only what the network brings, and nothing the learner
    // does here is kept: a full phone or a data folder the app cannot write says so.
    DiskCache &store = DiskCache::shared();
    if (store.isAvailable()) {
        m_toldStoreAway = false;
        return;
    }
    // exchange sets the flag and returns its old value, so only the first check that finds the
    // store away shows the message. Later checks stay silent until a check that finds the store
    // available clears the flag.
    if (std::exchange(m_toldStoreAway, true))
        return;
    const QString text = store.problemText();
    // An empty problem text falls back to the general text for an unavailable store.
    ProgressHUD::showErrorWithStatus(
        text.isEmpty() ? DiskCache::textOf(DiskCache::Problem::Unavailable) : text);
}

void QDIndexViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    updateHeaderHeight();
    _layoutSubviews();
}

void QDIndexViewController::updateHeaderHeight()
{
    // 3/7 of the width, the share the tile heights leave for it.
    if (m_headerView)
        m_headerView->setFixedHeight(int(width() * double(3.0f / 7.0f)));
}

void QDIndexViewController::loadMessage(bool quiet)
{
    m_sync->loadMessage(quiet);
}

void QDIndexViewController::version(
    const QJsonObject &latest, const QJsonObject &reply, qint32 app, qint32 min)
{
    Q_UNUSED(reply);
    QDUpdatePrompt::show(latest, app, min, this);
}

void QDIndexViewController::loadToken(const QJsonObject &reply)
{
    m_sync->loadToken(reply);
}

void QDIndexViewController::onUserStateChange(const NotificationCenter::Notification &notification)
{
    // Sign-in and sign-out change the account and its modules, so both synchronise again. A
    // study-history update only chooses the header's content again.
    if (notification.name == kDidLoginNotif || notification.name == kDidLogoutNotif)
        loadMessage(false);
    _layoutSubviews();
}

void QDIndexViewController::fillModuleList(const QJsonValue &modules)
{
    // Whether an internal account is bound picks both the set of entries and their order.
    m_list_array
        = QDHomeModules::entries(modules, XUserManager::sharedInstance()->hasInternalUser());
    if (m_myCollectionView)
        m_myCollectionView->reloadData();
}

int QDIndexViewController::numberOfItems(CollectionView *, int)
{
    return int(m_list_array.size());
}

CollectionViewCell *QDIndexViewController::cellForItem(CollectionView *view, const IndexPath &path)
{
    const QString identifier = QString::fromLatin1(myCollectionViewCell::kReuseIdentifier);
    // The cast assumes every cell dequeued under this identifier is a myCollectionViewCell. A new
    // cell is made when none is free.
    auto *cell = static_cast<myCollectionViewCell *>(view->dequeueReusableCell(identifier));
    if (!cell)
        cell = new myCollectionViewCell;
    // path.item() must be below the size of m_list_array, which is what numberOfItems reports.
    const ATCModelPtr &entry = m_list_array.at(path.item());
    cell->setContent(QDHomeModules::imageNameOf(*entry), QDHomeModules::titleOf(*entry));
    return cell;
}

QSizeF QDIndexViewController::sizeForItem(CollectionView *view, const IndexPath &)
{
    const QSizeF screen(Style::kScreenWidth, Style::kScreenHeight);
    const int height
        = QDHomeModules::tileHeight(screen, XUserManager::sharedInstance()->hasInternalUser());
    // Two columns: in a 375-point viewport each tile is 187 wide, and two tiles plus the one-point
    // gap fill it exactly. The height comes from the whole screen's size, not the view's.
    return {view->viewport()->width() / 2.0 - 0.5, qreal(height)};
}
