// The learner's own pages: the user centre, profile (with the sex wheel), bindings, settings and
// about with its sharing panel; then signing out, a Weibo sign-in of an account the server does
// not know (the provider's allow page, then the completion form), and the password sign-in that
// brings the sample learner back for the walks that follow.
#include "kit/list/sxtableview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/viewcontroller.h"
#include "platform/web/webview.h"
#include "shell/profile/qduserprofileviewcontroller.h"
#include "shell/screens/qdwebviewcontroller.h"
#include "shell/screens/screenopener.h"
#include "shell/user/xusermanager.h"
#include "shell/usercenter/qdaboutviewcontroller.h"
#include "shell/usercenter/qdsettingviewcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// A finger's tap on a row of a fixed table (rows are painted, so they have no widget to find).
void tapRow(Walk &walk, ViewController *screen, const IndexPath &path)
{
    auto *list = qobject_cast<SXTableViewController *>(screen);
    if (!list)
        walk.fail(u"not a table screen"_s);
    const QPoint at = list->tableView()->rectForRow(path).center().toPoint();
    QTest::mouseClick(list->tableView()->viewport(), Qt::LeftButton, {}, at);
}

void signInWithPassword(Walk &walk)
{
    ScreenOpener::present(walk.topScreen(), u"login_nav"_s);
    walk.waitForScreen(u"XLoginViewController"_s);
    walk.type(walk.find(u"fieldName"_s), u"demo"_s);
    walk.type(walk.find(u"fieldPwd"_s), u"demo123"_s);
    walk.snap(u"login"_s);
    walk.tap(u"loginButton"_s);
    walk.waitUntil(u"the sample learner signed in"_s,
        [] { return XUserManager::sharedInstance()->isLogin(); });
    walk.waitForScreen(u"QDUserCenterViewController"_s);
    walk.settle();
}

void back(Walk &walk, const QString &to)
{
    walk.topScreen()->navigationController()->popViewController(false);
    walk.waitForScreen(to);
}

void walkAccounts(Walk &walk)
{
    walk.open(u"user_center"_s);
    walk.settle();
    walk.snap(u"user-centre"_s);

    auto *profile
        = qobject_cast<QDUserProfileViewController *>(walk.push(u"QDUserProfileViewController"_s));
    walk.settle();
    walk.snap(u"profile"_s);
    profile->selectedSex();
    walk.snap(u"profile-sex"_s);
    walk.tap(u"cancleBtn"_s);
    back(walk, u"QDUserCenterViewController"_s);
    walk.push(u"QDBindingViewController"_s);
    walk.snap(u"bindings"_s);
    back(walk, u"QDUserCenterViewController"_s);

    ViewController *settings = walk.push(u"QDSettingViewController"_s);
    walk.snap(u"settings"_s);
    auto *about = qobject_cast<QDAboutViewController *>(walk.push(u"QDAboutViewController"_s));
    walk.settle();
    walk.snap(u"about"_s);
    tapRow(walk, about, {0, QDAboutViewController::kShareRow});
    walk.waitUntil(u"the sharing panel"_s, [about] { return bool(about->vc); });
    walk.snap(u"about-share"_s);
    walk.tap(about->vc->closeButton());
    back(walk, u"QDSettingViewController"_s);

    // Signing out from the settings goes back to a signed-out user centre.
    tapRow(walk, settings, {QDSettingViewController::kLogoutSection, 0});
    walk.waitForScreen(u"QDUserCenterViewController"_s);
    walk.settle();
    walk.snap(u"signed-out"_s);

    // A Weibo account the server does not know: allow on the provider's page, then complete.
    ScreenOpener::present(walk.topScreen(), u"login_nav"_s);
    walk.waitForScreen(u"XLoginViewController"_s);
    walk.tap(u"SinaLongin"_s);
    auto *page = qobject_cast<QDWebViewController *>(
        walk.waitForScreen(u"QDWebViewController"_s, std::chrono::seconds(30)));
    walk.waitUntil(
        u"the allow page"_s,
        [page] {
            return page->webView() && !page->isLoading() && page->webView()->url().isValid();
        },
        std::chrono::seconds(30));
    walk.settle();
    walk.snap(u"weibo-allow"_s);
    QUrl allow = page->webView()->url();
    QUrlQuery query(allow);
    query.addQueryItem(u"answer"_s, u"allow"_s);
    allow.setQuery(query);
    page->webView()->load(allow);
    walk.waitForScreen(u"ThirdPartyloadControl"_s, std::chrono::seconds(30));
    walk.settle();
    walk.snap(u"weibo-completion"_s);
    walk.topScreen()->dismissViewController(false);
    walk.waitForScreen(u"QDUserCenterViewController"_s);

    signInWithPassword(walk);
    walk.snap(u"signed-in-again"_s);
}

} // namespace

ZHITU_DEMO_WALK("accounts", walkAccounts)
