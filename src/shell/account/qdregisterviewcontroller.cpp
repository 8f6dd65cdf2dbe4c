#include "shell/account/qdregisterviewcontroller.h"

#include "api/net/qdnetbase.h"
#include "platform/services/oauth/snssignin.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "shell/account/thirdpartyloadcontrol.h"
#include "shell/user/expirytext.h"
#include "shell/user/xusermanager.h"

#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
QString outsideFailureText(int responseCode)
{
    switch (responseCode) {
    case SnsResponse::NotAvailable:
        return u"暂不支持该登录方式"_s;
    case SnsResponse::TimedOut:
        return u"登录超时，请重试"_s;
    case SnsResponse::Failed:
        return u"登录失败，请稍后重试"_s;
    default:
        return {};
    }
}
} // namespace

QDRegisterViewController::QDRegisterViewController(QWidget *parent)
    : QDViewController(parent)
{ }

void QDRegisterViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    // The sign-in screens are presented: a learner who changes their mind leaves with "取消".
    auto *cancel = new BarButtonItem(u"取消"_s, this);
    cancel->setAction(this, [this] {
        // A request under way answers a closed screen no more: its progress goes with it.
        ProgressHUD::dismiss();
        closeSignIn();
    });
    navigationItem()->setLeftBarButtonItem(cancel);
}

void QDRegisterViewController::viewWillAppear(bool animated)
{
    m_registerLog.begin(u"注册"_s);
    QDViewController::viewWillAppear(animated);
}

void QDRegisterViewController::viewWillDisappear(bool animated)
{
    m_registerLog.end();
    QDViewController::viewWillDisappear(animated);
}

QPushButton *QDRegisterViewController::makeOutsideButton(
    const QString &title, const QColor &color, int x, int y)
{
    auto *button = new QPushButton(title, this);
    button->setGeometry(x, y, 150, 40);
    button->setFlat(true);
    button->setAutoFillBackground(true);
    button->setStyleSheet(
        u"QPushButton { background: %1; color: white; border: none; }"_s.arg(color.name()));
    return button;
}

void QDRegisterViewController::closeSignIn()
{
    // The screen sits in a presented navigation controller: dismiss it with all it holds.
    if (ViewController *presenter = presentingViewController())
        presenter->dismissViewController(true);
    else
        dismissViewController(true);
}

void QDRegisterViewController::onTapWeibo()
{
    signInOutside(u"sina"_s, u"sina"_s);
}

void QDRegisterViewController::onTapQQ()
{
    signInOutside(u"qq"_s, u"QQ"_s);
}

void QDRegisterViewController::signInOutside(const QString &platform, const QString &type)
{
    QPointer<QDRegisterViewController> self(this);
    SnsSignIn::shared().login(platform, this, [self, platform, type](const SnsResponse &response) {
        if (!self)
            return;
        // A sign-in the learner cancelled or refused at the provider shows nothing; one that
        // cannot work here or broke down says so.
        if (response.responseCode != SnsResponse::Success) {
            const QString text = outsideFailureText(response.responseCode);
            if (!text.isEmpty())
                ProgressHUD::showErrorWithStatus(text);
            return;
        }
        const auto account = SnsSignIn::shared().account(platform);
        if (!account)
            return;
        ProgressHUD::showWithStatus(u"正在努力加载..."_s, ProgressHUD::MaskType::Black);
        XUserManager::sharedInstance()->login(account->usid, account->userName, type,
            account->accessToken, expiryText(account->expirationDate), self,
            [self, account = *account, type](SXNetOperation *operation,
                const QSharedPointer<XUser> &user, const QString &errorText) {
                ProgressHUD::dismiss();
                if (!self)
                    return;
                if (user) {
                    self->closeSignIn();
                    return;
                }
                // Only the server's own refusal (an account it does not know) leads on to
                // completing a new one; an outage, an error status or a portal's page says why
                // and the learner may try again.
                if (!QDNetBase::isRefusal(operation)) {
                    ProgressHUD::showErrorWithStatus(errorText);
                    return;
                }
                auto *complete = new ThirdPartyloadControl;
                complete->snsAccount = account;
                complete->shareType = type;
                if (NavigationController *nav = self->navigationController())
                    nav->pushViewController(complete, true);
                else
                    delete complete;
            });
    });
}
