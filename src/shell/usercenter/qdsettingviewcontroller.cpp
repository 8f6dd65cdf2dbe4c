/*
 * Builds the settings table as five sections: change password, third-party bindings, the push and
 * mobile-download switches, about and feedback, and sign-out. The switches start from the app
 * settings and write back through SettingsWrite when toggled. If the write is refused, the switch
 * flips back and an error shows; the push switch also binds or unbinds the push channel. Choosing
 * a row follows its segue, except in the last section, which signs out. viewWillAppear redoes the
 * sign-out label on every showing, so it follows the current login state.
 */
#include "shell/usercenter/qdsettingviewcontroller.h"

#include "api/model/xuser.h"
#include "kit/categories/diskcache_helper.h"
#include "platform/core/appdirs.h"
#include "platform/core/settingswrite.h"
#include "platform/services/pushclient.h"
#include "platform/services/services.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "platform/ui/table/tableview.h"
#include "platform/ui/toggleswitch.h"
#include "shell/screens/qdsegues.h"
#include "shell/user/xusermanager.h"

#include <QJsonObject>
#include <QLabel>
#include <QSettings>

using namespace Qt::StringLiterals;

QDSettingViewController::QDSettingViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"设置"_s);
}

void QDSettingViewController::viewDidLoad()
{
    const QString pushKey = QString::fromLatin1(kReceivePushKey);
    // On at the first visit. A disk that refuses it keeps nothing: the next visit writes it.
    if (!AppDirs::settings()->contains(pushKey))
        SettingsWrite::set(pushKey, true);
    // Read after the write above, so the first visit sees push as on.
    const auto defaults = AppDirs::settings();

    logoutLabel = new QLabel(this);
    logoutLabel->setObjectName(u"logoutLabel"_s);
    logoutLabel->setAlignment(Qt::AlignCenter);
    logoutLabel->setFont(::Style::font(::Style::kBodyFontSize));
    logoutLabel->hide();
    // Pairs each switch member with its settings key. The index is the tag, and onSwitchChange
    // maps tags the same way (0 push, 1 mobile downloads).
    const std::pair<ToggleSwitch **, const char *> switches[]
        = {{&pushSwitch, kReceivePushKey}, {&mobileDownloadSwitch, kAllowMobileDownloadKey}};
    for (int tag = 0; tag < 2; ++tag) {
        auto *toggle = new ToggleSwitch(this);
        toggle->setObjectName(QString::fromLatin1(switches[tag].second));
        // Push shows on while nothing is stored (a full disk refused the first visit's value).
        toggle->setChecked(
            defaults->value(QString::fromLatin1(switches[tag].second), tag == 0).toBool());
        toggle->hide();
        // tag is captured by value, so each switch reports its own row.
        connect(toggle, &ToggleSwitch::clicked, this,
            [this, tag](bool checked) { onSwitchChange(tag, checked); });
        *switches[tag].first = toggle;
    }

    // A row gets the disclosure arrow only when it has a segue. The default empty segue makes a
    // plain row.
    const auto row = [this](const QString &title, const char *segue = "") {
        auto r = StaticRowPtr::create(this, title);
        r->segue = QString::fromLatin1(segue);
        r->disclosure = r->segue.size() > 0;
        return r;
    };
    auto push = row(u"接收推送通知"_s);
    push->accessory = pushSwitch;
    push->selectable = false;
    auto mobile = row(u"允许移动网络下载"_s);
    mobile->accessory = mobileDownloadSwitch;
    mobile->selectable = false;
    // No title; the logout label fills the row instead.
    auto logout = row({});
    logout->fill = logoutLabel;
    // Section positions must match kSwitchSection (2, the switches) and kLogoutSection (4, the
    // logout row).
    m_sections = {{row(u"修改密码"_s, QDSegues::kNeedLoginPushSegue)},
        {row(u"第三方账号绑定"_s, "bindings")}, {push, mobile},
        {row(u"关于知途"_s, "about"), row(u"问题反馈"_s, "feedback")}, {logout}};
    QDUITableViewController::viewDidLoad();
    reloadTableView();
}

void QDSettingViewController::viewWillAppear(bool animated)
{
    QDUITableViewController::viewWillAppear(animated);
    // Every signed-in account can sign out, whether or not it has a login name.
    const bool signedIn = XUserManager::sharedInstance()->isLogin();
    // A signed-in account sees a red sign-out label; otherwise a grey "not signed in" note.
    logoutLabel->setText(signedIn ? u"退出登录"_s : u"未登录"_s);
    logoutLabel->setStyleSheet(u"color: %1;"_s.arg(
        signedIn ? ::Style::destructiveRed().name() : ::Style::secondaryTextColor().name()));
}

SXCellSections QDSettingViewController::buildCellObjes(const ATCModelList &)
{
    return staticSections(m_sections);
}

void QDSettingViewController::onSwitchChange(int tag, bool on)
{
    // Any tag other than 0 or 1 is ignored.
    if (tag != 0 && tag != 1)
        return;
    const char *key = tag == 0 ? kReceivePushKey : kAllowMobileDownloadKey;
    // Push and mobile downloads are stored under their own keys; a refused write is undone on
    // screen.
    if (!SettingsWrite::set(QString::fromLatin1(key), on)) {
        // Not stored: the switch shows what is, and the push channel stays as it was.
        (tag == 0 ? pushSwitch : mobileDownloadSwitch)->setChecked(!on);
        ProgressHUD::showErrorWithStatus(SettingsWrite::refusedText());
        return;
    }
    // Only the push switch has a service behind it.
    if (tag != 0)
        return;
    // Turning push on binds the channel; turning it off unbinds it.
    if (on)
        Services::push().bindChannel();
    else
        Services::push().unbindChannel();
}

void QDSettingViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Any row of the logout section signs out. Other rows are bounds-checked and follow their
    // segue only if they have one.
    if (path.section == kLogoutSection) {
        signOut();
        return;
    }
    if (path.section < m_sections.size() && path.row < m_sections[path.section].size()) {
        if (const QString segue = m_sections[path.section][path.row]->segue; !segue.isEmpty())
            triggerSegue(segue, this);
    }
}

void QDSettingViewController::signOut()
{
    XUserManager *users = XUserManager::sharedInstance();
    // Signed out already: nothing to do.
    if (!users->isLogin())
        return;
    // Read before logout(), so the saved name is that of the account leaving.
    const QString loginName = users->normalUser()->login_name;
    // Remembered for the download list only with a name to remember.
    if (!users->hasInternalUser() && !loginName.isEmpty()) {
        // Saved under kUserNameKey with number "1", replacing any earlier entry there.
        DiskCacheHelper::setJson(QJsonObject {{u"name"_s, loginName}, {u"number"_s, u"1"_s}},
            QString::fromLatin1(kUserNameKey));
    }
    users->logout();
    // Returns to the previous screen once signed out, if there is a navigation stack.
    if (NavigationController *nav = navigationController())
        nav->popViewController(true);
}
