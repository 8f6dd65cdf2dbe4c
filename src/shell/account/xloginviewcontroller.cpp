/*
 * Sends the typed name and password to the user manager as an e-mail login. A reply without
 * need_update goes straight to finishSignIn. A reply with need_update first presents the nickname
 * navigation, and its onSubmit feeds the renamed user back into finishSignIn. finishSignIn runs
 * the manager's after-sign-in step and then closes the sign-in navigation. The outside-account
 * buttons reuse the base class's Weibo and QQ handlers.
 */
#include "shell/account/xloginviewcontroller.h"

#include "api/model/xuser.h"
#include "kit/utils/getui.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/account/accountfields.h"
#include "shell/account/qdsetnameviewcontroller.h"
#include "shell/user/xusermanager.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

XLoginViewController::XLoginViewController(QWidget *parent)
    : QDRegisterViewController(parent)
{
    setTitle(u"登录"_s);
}

void XLoginViewController::viewDidLoad()
{
    QDRegisterViewController::viewDidLoad();
    fieldName = GetUI::createTextFieldWithFrame(
        QRect(30, 30, 315, 40), u"用户名/邮箱"_s, false, nullptr, nullptr, 15, this);
    fieldName->setObjectName(u"fieldName"_s);
    fieldPwd = GetUI::createTextFieldWithFrame(
        QRect(30, 80, 315, 40), u"密码"_s, true, nullptr, nullptr, 15, this);
    fieldPwd->setObjectName(u"fieldPwd"_s);
    makeSecretField(fieldPwd);
    auto *login = m_loginButton = new QPushButton(u"登录"_s, this);
    login->setObjectName(u"loginButton"_s);
    login->setGeometry(30, 140, 315, 40);
    login->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(login, &QPushButton::clicked, this, &XLoginViewController::onTapLogin);
    // Pressing return in the password field runs the same checks and request as the button.
    connect(fieldPwd, &QLineEdit::returnPressed, this, &XLoginViewController::onTapLogin);

    SinaLongin = makeOutsideButton(u"微博登录"_s, QColor(224, 79, 56), 30, 220);
    SinaLongin->setObjectName(u"SinaLongin"_s);
    QQLogin = makeOutsideButton(u"QQ登录"_s, QColor(38, 128, 169), 195, 220);
    QQLogin->setObjectName(u"QQLogin"_s);
    connect(SinaLongin, &QPushButton::clicked, this, &XLoginViewController::onTapWeibo);
    connect(QQLogin, &QPushButton::clicked, this, &XLoginViewController::onTapQQ);
    showControls(this);
}

void XLoginViewController::onTapLogin()
{
    const QString name = fieldName->text();
    const QString password = fieldPwd->text();
    if (name.isEmpty()) {
        ProgressHUD::showErrorWithStatus(u"请填写用户名"_s);
        return;
    }
    if (password.isEmpty()) {
        ProgressHUD::showErrorWithStatus(u"请填写密码"_s);
        return;
    }
    // Nothing is sent when begin answers false, and the indicator appears only once a request has
    // really started.
    if (!m_request.begin(m_loginButton))
        return;
    ProgressHUD::show();
    QPointer<XLoginViewController> self(this);
    XUserManager::sharedInstance()->login(u"email"_s, name, password, {}, this,
        [self](const QSharedPointer<XUser> &user, const QString &errorText) {
            // If the form is gone, only the indicator is cleared and the sign-in is not completed.
            if (!self) {
                ProgressHUD::dismiss();
                return;
            }
            // end comes before any branch, so a later tap can begin a new request after an error.
            self->m_request.end();
            if (!user) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            if (!user->need_update) {
                self->finishSignIn(user);
                return;
            }
            // A new account chooses its nickname before it is signed in; its form shows its
            // own progress.
            ProgressHUD::dismiss();
            // The registry builds a new navigation, whose top screen must be the nickname form.
            // Otherwise the whole navigation is deleted and the sign-in stops without a message.
            ViewController *nav = ScreenRegistry::instantiate(u"QDSetNameViewController_nav"_s);
            auto *navigation = qobject_cast<NavigationController *>(nav);
            auto *setName = navigation
                ? qobject_cast<QDSetNameViewController *>(navigation->topViewController())
                : nullptr;
            if (!setName) {
                delete nav;
                return;
            }
            // The nickname request is sent with the login name from the server's reply, not with
            // the typed text.
            setName->userName = user->login_name;
            // The callback holds only a guarded pointer, so a login form that has closed in the
            // meantime is skipped rather than touched.
            setName->onSubmit = [self](const QSharedPointer<XUser> &named) {
                if (self)
                    self->finishSignIn(named);
            };
            self->presentViewController(nav, true);
        });
}

void XLoginViewController::finishSignIn(const QSharedPointer<XUser> &user)
{
    // The after-sign-in step announces the sign-in itself ("kDidLoginNotif", once).
    QPointer<XLoginViewController> self(this);
    XUserManager::sharedInstance()->login_syn_user(user, [self] {
        // The indicator, whether shown by the login or by the nickname form, is cleared here once
        // the after-sign-in step finishes, even when the form is gone.
        ProgressHUD::dismiss();
        if (self)
            self->closeSignIn();
    });
}
