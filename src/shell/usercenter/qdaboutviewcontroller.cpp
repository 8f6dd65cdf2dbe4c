/*
 * Builds the about screen as one static section of four rows: the logo and version, a row that
 * opens the sharing panel, the site address, and a filler that takes the leftover height.
 * viewDidLoad must set the share text and address, start the picture fetch and fill m_rows before
 * it calls the base viewDidLoad and reloads, because buildCellObjes hands back m_rows and the site
 * row shows shareURL. Choosing the share row opens one ShareViewMenu, kept in vc. Each target the
 * panel reports goes through shareTo, which builds the content and passes it to the share service.
 * removeSHareView closes the panel after a share, on the panel's close, and on any press on the
 * screen.
 */
#include "shell/usercenter/qdaboutviewcontroller.h"

#include "api/serverroots.h"
#include "kit/cache/sximagecache.h"
#include "kit/list/sxtableview.h"
#include "kit/net/sxapp.h"
#include "platform/services/services.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "platform/ui/table/tableview.h"
#include "shell/share/sharepicture.h"
#include "shell/usercenter/aboutshare.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
// Height of the version row, which holds the logo and the version label.
constexpr qreal kVersionRowHeight = 160;
// Lowest height of the filler row; heightForRow gives it more on a tall table.
constexpr qreal kMinFillerHeight = 250;
} // namespace

QDAboutViewController::QDAboutViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"关于知途"_s);
}

QDAboutViewController::~QDAboutViewController()
{
    // Takes the progress HUD down when the screen goes away, so none is left over the next screen.
    ProgressHUD::dismiss();
}

QUrl QDAboutViewController::pictureUrl()
{
    return QUrl(ServerRoots::secondResourceServer() + u"/data/pic/kivanto.png"_s);
}

void QDAboutViewController::viewDidLoad()
{
    // Both are set before the rows are built, because the site label below shows shareURL.
    shareText = AboutShare::recommendationText();
    shareURL = ServerRoots::shareSite();
    // Fetched while the screen shows; a share before it arrives goes with the text alone.
    SharePicture::fetch(pictureUrl(), this, [this](const QByteArray &bytes) { data = bytes; });

    // The logo and version block, built hidden; the version row takes it as its fill.
    auto *top = new QWidget(this);
    auto *logo = new QLabel(top);
    logo->setObjectName(u"logoLabel"_s);
    // At its own size: the picture carries its pixel ratio (@2x), which a scale to a pixel box
    // kept, shrinking the logo to a sliver.
    logo->setPixmap(QPixmap::fromImage(SXImageCache::imageNamed(u"qd_player_logo"_s)));
    logo->setAlignment(Qt::AlignCenter);
    versionLabel = new QLabel(u"版本:%1"_s.arg(SXAppVersion()), top);
    versionLabel->setObjectName(u"versionLabel"_s);
    versionLabel->setAlignment(Qt::AlignCenter);
    versionLabel->setStyleSheet(u"color: %1;"_s.arg(::Style::secondaryTextColor().name()));
    auto *layout = new QVBoxLayout(top);
    layout->addStretch();
    layout->addWidget(logo);
    layout->addWidget(versionLabel);
    layout->addStretch();
    // Presses pass through the block to the table beneath it.
    top->setAttribute(Qt::WA_TransparentForMouseEvents);
    top->hide();
    // Plain text, so the address is never read as markup.
    auto *site = new QLabel(shareURL, this);
    site->setObjectName(u"siteLabel"_s);
    site->setTextFormat(Qt::PlainText);
    site->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    site->setStyleSheet(u"color: %1;"_s.arg(::Style::secondaryTextColor().name()));
    site->hide();

    // The order of m_rows matters: index 1 must be kShareRow and index 3 is the filler that
    // heightForRow stretches.
    auto version = StaticRowPtr::create(this, QString(), kVersionRowHeight);
    version->fill = top;
    version->selectable = false;
    auto share = StaticRowPtr::create(this, u"推荐给朋友"_s);
    share->disclosure = true;
    auto website = StaticRowPtr::create(this, u"官方网站"_s);
    website->accessory = site;
    auto filler = StaticRowPtr::create(this, QString(), kMinFillerHeight);
    filler->selectable = false;
    m_rows = {version, share, website, filler};
    // Runs only once m_rows is filled, since building the table calls buildCellObjes.
    QDUITableViewController::viewDidLoad();
    reloadTableView();
}

SXCellSections QDAboutViewController::buildCellObjes(const ATCModelList &)
{
    // All four rows go in one section.
    return staticSections({m_rows});
}

qreal QDAboutViewController::heightForRow(TableView *table, const IndexPath &path)
{
    // The filler takes whatever the table has beyond 320, but never less than 250. A 700-high
    // table gives 380; a 500-high table gives 180, so 250 is used.
    if (path.row == 3)
        return std::max(kMinFillerHeight, table->height() - 320.0);
    return QDUITableViewController::heightForRow(table, path);
}

void QDAboutViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Only the share row opens the panel, and only while none is showing. vc is a QPointer, so a
    // panel that has been deleted reads as null.
    if (path.row != kShareRow || vc)
        return;
    // Covers the table's area and is raised above it.
    auto *panel = new ShareViewMenu(tableView()->geometry(), this);
    panel->setObjectName(u"shareViewMenu"_s);
    panel->setDelegate(this);
    panel->show();
    panel->raise();
    vc = panel;
}

void QDAboutViewController::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the screen closes the panel first.
    removeSHareView();
    QDUITableViewController::mousePressEvent(event);
}

void QDAboutViewController::removeSHareView()
{
    if (!vc)
        return;
    vc->hide();
    // deleteLater rather than delete, because this can run from inside the panel's own delegate
    // call (shareCloseClick).
    vc->deleteLater();
    // Cleared at once, so the share row can open a new panel before the old one is gone.
    vc.clear();
}

void QDAboutViewController::shareTo(const char *platform)
{
    // Content comes from AboutShare. data may still be empty if the picture fetch has not
    // finished. The picture address is always added alongside.
    const QString target = QString::fromLatin1(platform);
    ShareContent content = AboutShare::contentFor(target, shareText, shareURL, data);
    content.imageUrl = pictureUrl();
    // The panel is closed right away and again when the service calls back. The second call does
    // nothing, since vc is already clear.
    Services::share().share(target, content, this, this, [this] { removeSHareView(); });
    removeSHareView();
}

// Each target callback hands its ShareClient constant to shareTo.
void QDAboutViewController::shareSinClick()
{
    shareTo(ShareClient::kSina);
}

void QDAboutViewController::shareWinXinClick()
{
    shareTo(ShareClient::kWeChatSession);
}

void QDAboutViewController::shareWinXinFrinedClick()
{
    shareTo(ShareClient::kWeChatTimeline);
}

void QDAboutViewController::shareQQClick()
{
    shareTo(ShareClient::kQQ);
}

void QDAboutViewController::shareQQZoneClick()
{
    shareTo(ShareClient::kQZone);
}

void QDAboutViewController::shareMessagedClick()
{
    shareTo(ShareClient::kEmail);
}
