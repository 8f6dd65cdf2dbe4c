/*
 * Offers the base class's Weibo and QQ sign-in plus an e-mail sign-up form. onTapEmail pushes a
 * new bind form and gives it a callback that this screen runs. The callback signs up through the
 * user manager with the form's e-mail, name and secret. On success it closes the whole sign-in
 * navigation.
 */
#include "shell/account/xsignupviewcontroller.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/account/accountfields.h"
#include "shell/account/qdbindviewcontroller.h"
#include "shell/user/xusermanager.h"

#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

XSignupViewcontroller::XSignupViewcontroller(QWidget *parent)
    : QDRegisterViewController(parent)
{
    setTitle(u"注册"_s);
}

void XSignupViewcontroller::viewDidLoad()
{
    QDRegisterViewController::viewDidLoad();
    auto *weibo = makeOutsideButton(u"微博注册"_s, QColor(224, 79, 56), 30, 40);
    weibo->setObjectName(u"weiboButton"_s);
    auto *qq = makeOutsideButton(u"QQ注册"_s, QColor(38, 128, 169), 195, 40);
    qq->setObjectName(u"qqButton"_s);
    auto *email = new QPushButton(u"邮箱注册"_s, this);
    email->setObjectName(u"emailButton"_s);
    email->setGeometry(30, 110, 315, 40);
    email->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(weibo, &QPushButton::clicked, this, &XSignupViewcontroller::onTapWeibo);
    connect(qq, &QPushButton::clicked, this, &XSignupViewcontroller::onTapQQ);
    connect(email, &QPushButton::clicked, this, &XSignupViewcontroller::onTapEmail);
    showControls(this);
}

void XSignupViewcontroller::onTapEmail()
{
    auto *form = qobject_cast<QDBindViewController *>(
        ScreenRegistry::instantiate(u"QDBindViewController"_s));
    NavigationController *nav = navigationController();
    // Without a form, or without a navigation to push onto, nothing happens; deleting a null form
    // does nothing.
    if (!form || !nav) {
        delete form;
        return;
    }
    QPointer<XSignupViewcontroller> self(this);
    QPointer<QDBindViewController> shown(form);
    form->onTapSingnUp
        = [self, shown](const QString &email, const QString &name, const QString &secret) {
              // The request guard belongs to this screen, not to the form. It is given the form's
              // button, found by its object name, or null when the form is gone; nothing is sent
              // when begin refuses.
              if (!self
                  || !self->m_signUp.begin(
                      shown ? shown->findChild<QPushButton *>(u"signupButton"_s) : nullptr))
                  return;
              ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
              XUserManager::sharedInstance()->signupWithEmail(email, name, secret, self,
                  [self](const QSharedPointer<XUser> &user, const QString &errorText) {
                      // end runs whatever the outcome, so another attempt can begin after an
                      // error.
                      if (self)
                          self->m_signUp.end();
                      if (!user) {
                          ProgressHUD::showErrorWithStatus(errorText);
                          return;
                      }
                      ProgressHUD::dismiss();
                      if (self)
                          self->closeSignIn();
                  });
          };
    nav->pushViewController(form, true);
}
