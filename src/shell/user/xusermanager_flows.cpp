// The account flows of XUserManager: each forwards its arguments to the API method of the same
// shape and, for every flow but the password sign-in and the field update, runs the
// after-sign-in step on the reply before the caller's completion.

#include "shell/user/xusermanager.h"

#include "api/model/xuser.h"
#include "api/net/qdmapinet.h"
#include "platform/core/notificationcenter.h"
#include "shell/shellhooks.h"
#include "shell/user/boundcompletion.h"
#include "shell/user/expirytext.h"

#include <QNetworkReply>
#include <QPointer>
#include <QTimeZone>
#include <QTimer>

using namespace Qt::StringLiterals;
using zt::user::boundTo;

namespace {

XUserManager::OperationAccountComplete withoutOperation(XUserManager::AccountComplete complete)
{
    if (!complete)
        return {};
    return [complete = std::move(complete)](SXNetOperation *, const QSharedPointer<XUser> &user,
               const QString &text) { complete(user, text); };
}

} // namespace

XUserManager::OperationAccountComplete XUserManager::afterSignIn(
    QObject *context, OperationAccountComplete complete)
{
    auto bound = boundTo(context, std::move(complete));
    return [this, bound = std::move(bound)](
               SXNetOperation *operation, const QSharedPointer<XUser> &user, const QString &text) {
        // The level query answers later, when the operation may be gone: hand on a guarded one.
        QPointer<SXNetOperation> op(operation);
        login_syn_user(user, [bound, op, user, text] { bound(op.data(), user, text); });
    };
}

void XUserManager::login(const QString &type, const QString &name, const QString &secret,
    const QVariant &attach, QObject *context, AccountComplete complete)
{
    Q_UNUSED(attach)
    // Every attempt starts without a chat identity; the next start-up synchronisation brings
    // the one of whoever signs in.
    ShellHooks::callRemoveChatID();
    auto bound = boundTo(context, std::move(complete));
    if (type != u"email") {
        // E-mail is the only kind of password sign-in there is: nothing to send, but the caller
        // still hears back once, on a later turn, instead of waiting for ever.
        QTimer::singleShot(
            0, this, [bound] { bound(QSharedPointer<XUser>(), QStringLiteral("未知错误")); });
        return;
    }
    QDMapiNet::getEmailLoginName(name, secret, this,
        [bound = std::move(bound)](SXNetOperation *, const QSharedPointer<XUser> &user,
            const QString &text) { bound(user, text); });
}

void XUserManager::loginByThirdParty(const QString &oauthId, const QString &userName,
    const QString &accessToken, const QDateTime &expirationDate, const QString &oauthType,
    QObject *context, AccountComplete complete)
{
    QDMapiNet::ThirdPartyLanding(oauthId, userName, oauthType, accessToken,
        expiryText(expirationDate), this,
        afterSignIn(context, withoutOperation(std::move(complete))));
}

void XUserManager::login(const QString &oauthId, const QString &oauthName, const QString &oauthType,
    const QString &accessToken, const QString &expiresin, QObject *context,
    OperationAccountComplete complete)
{
    QDMapiNet::ThirdPartyLanding(oauthId, oauthName, oauthType, accessToken, expiresin, this,
        afterSignIn(context, std::move(complete)));
}

void XUserManager::RegisterloginName(const QString &loginName, const QString &nickName,
    const QString &password, const QString &oauthId, const QString &authName,
    const QString &oauthType, const QString &accessToken, const QString &expries, QObject *context,
    OperationAccountComplete complete)
{
    QDMapiNet::ThirdPartyRegisterloginName(loginName, nickName, password, oauthId, authName,
        oauthType, accessToken, expries, this, afterSignIn(context, std::move(complete)));
}

void XUserManager::AccentBindingloginName(const QString &loginName, const QString &isbind,
    const QString &password, const QString &oauthId, const QString &authName,
    const QString &oauthType, const QString &accessToken, const QString &expries, QObject *context,
    OperationAccountComplete complete)
{
    QDMapiNet::ThirdPartyAccentBindingloginName(loginName, isbind, password, oauthId, authName,
        oauthType, accessToken, expries, this, afterSignIn(context, std::move(complete)));
}

void XUserManager::signupWithEmail(const QString &email, const QString &name, const QString &secret,
    QObject *context, AccountComplete complete)
{
    QDMapiNet::signUp(
        email, name, secret, this, afterSignIn(context, withoutOperation(std::move(complete))));
}

void XUserManager::updateUserField(
    const QString &field, const QVariant &vaule, QObject *context, AccountComplete complete)
{
    auto bound = boundTo(context, std::move(complete));
    QDMapiNet::updateUserField(field, vaule, this,
        [this, bound = std::move(bound)](
            SXNetOperation *, const QSharedPointer<XUser> &user, const QString &text) {
            if (user) {
                setUser(user);
                NotificationCenter::defaultCenter()->post(kUserDidUpdateNotify);
            }
            bound(user, text);
        });
}
