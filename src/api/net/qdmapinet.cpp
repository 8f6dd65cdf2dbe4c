/*
 * Builds and sends the main API server's account, start-up, inbox, feedback, update and module
 * requests. Each static endpoint fills a QVariantMap, sends it through the single shared()
 * instance, which supplies the base URL and the token header, and wraps the caller's completion in
 * deliver or deliverAccount so the reply is judged and mapped before the completion sees it. Login
 * names come from the signed-in account and passwords always pass through passwordDigest. The
 * sync_config request also stores a fresh chat identity through ApiHooks before its completion
 * runs.
 */
#include "api/net/qdmapinet.h"

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "api/model/inbox.h"
#include "api/model/xuser.h"
#include "api/net/tokenrecord.h"
#include "api/serverroots.h"
#include "kit/net/sxapp.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

const QDMapiNet &QDMapiNet::shared()
{
    // A function-local static is built once, on the first call, and the constructor is private, so
    // every endpoint shares this one client.
    static const QDMapiNet client;
    return client;
}

// The built-in default applies only when ServerRoots holds no "main" entry; it ends in "/api/" so
// relative endpoint paths append directly.
QString QDMapiNet::ApiServer() const
{
    // "servers/main"; the command line and the demo point it elsewhere.
    return ServerRoots::value(u"main"_s, u"https://api.kivanto.com/api/"_s);
}

SXNetHeaders QDMapiNet::defaultHeader() const
{
    const QString token = TokenRecord::tokenId();
    // Without a token no header is sent at all, rather than an empty "Qd-Token".
    if (token.isEmpty())
        return {};
    // The token goes as its UTF-8 bytes.
    return {{QByteArrayLiteral("Qd-Token"), token.toUtf8()}};
}

// --- Accounts ---

SXNetOperation *QDMapiNet::getEmailLoginName(
    const QString &loginName, const QString &secret, QObject *context, AccountComplete complete)
{
    // The secret is never sent as typed; only its passwordDigest travels.
    const QVariantMap pars {{u"login_name"_s, loginName}, {u"password"_s, passwordDigest(secret)}};
    // deliverAccount turns a success whose reply holds no account with an id into an error.
    return shared().post(u"sign_in"_s, pars, context, deliverAccount(std::move(complete)));
}

SXNetOperation *QDMapiNet::signUp(const QString &email, const QString &name, const QString &secret,
    QObject *context, AccountComplete complete)
{
    const QVariantMap pars {
        {u"email"_s, email}, {u"nick_name"_s, name}, {u"password"_s, passwordDigest(secret)}};
    // The new account has no internal account yet.
    return shared().post(u"sign_up"_s, pars, context, deliverAccount(std::move(complete), false));
}

SXNetOperation *QDMapiNet::ThirdPartyLanding(const QString &oauthId, const QString &oauthName,
    const QString &oauthType, const QString &accessToken, const QString &expiresin,
    QObject *context, AccountComplete complete)
{
    // The outside account's values, access token included, go as given with no digest; the expiry
    // travels as text under "expires_in".
    const QVariantMap pars {{u"oauth_id"_s, oauthId}, {u"oauth_name"_s, oauthName},
        {u"oauth_type"_s, oauthType}, {u"access_token"_s, accessToken},
        {u"expires_in"_s, expiresin}};
    return shared().post(u"oauth_signin"_s, pars, context, deliverAccount(std::move(complete)));
}

SXNetOperation *QDMapiNet::ThirdPartyRegisterloginName(const QString &loginName,
    const QString &nickName, const QString &password, const QString &oauthId,
    const QString &authName, const QString &oauthType, const QString &accessToken,
    const QString &expries, QObject *context, AccountComplete complete)
{
    // orEmpty sends a null login name as empty text, and the password is digested even on this
    // outside-account sign-up.
    const QVariantMap pars {{u"login_name"_s, orEmpty(loginName)}, {u"nick_name"_s, nickName},
        {u"password"_s, passwordDigest(password)}, {u"oauth_id"_s, oauthId},
        {u"oauth_name"_s, authName}, {u"oauth_type"_s, oauthType}, {u"access_token"_s, accessToken},
        {u"expires_in"_s, expries}};
    return shared().post(u"oauth_signup"_s, pars, context, deliverAccount(std::move(complete)));
}

SXNetOperation *QDMapiNet::ThirdPartyAccentBindingloginName(const QString &loginName,
    const QString &isbind, const QString &password, const QString &oauthId, const QString &authName,
    const QString &oauthType, const QString &accessToken, const QString &expries, QObject *context,
    AccountComplete complete)
{
    Q_UNUSED(loginName) // the signed-in account's name is sent, whatever the caller passed
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"is_bind"_s, isbind},
        {u"password"_s, passwordDigest(password)}, {u"oauth_id"_s, oauthId},
        {u"oauth_name"_s, authName}, {u"oauth_type"_s, oauthType}, {u"access_token"_s, accessToken},
        {u"expires_in"_s, expries}};
    return shared().post(u"bind_oauth"_s, pars, context, deliverAccount(std::move(complete)));
}

SXNetOperation *QDMapiNet::internetBind(
    const QString &bindName, const QString &pwd, QObject *context, QDFlagComplete complete)
{
    // The signed-in account's name goes as "login_name" and the internal account's as "bind_name",
    // with that account's password digested.
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"bind_name"_s, bindName},
        {u"password"_s, passwordDigest(pwd)}};
    // flag reduces the judged reply to a success flag.
    return shared().post(u"bind_internal"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::updateUserField(
    const QString &field, const QVariant &vaule, QObject *context, AccountComplete complete)
{
    QVariantMap pars {{u"login_name"_s, userLoginName()}};
    // Stays empty unless the field is "avator", so other fields go without a file part.
    std::optional<SXNetFormData> picture;
    if (field == u"avator") {
        // The field itself goes as empty text; the picture travels in the "avatar" form part.
        pars.insert(field, u""_s);
        picture = SXNetFormData::initWithForm(jpegData(vaule.value<QImage>()), u"avatar"_s,
            u"touxiang_pic.jpg"_s, u"application/octet-stream; charset=UTF-8"_s);
    } else {
        // Any other value is sent as QVariant text, so 3 goes as "3".
        pars.insert(field, vaule.toString());
    }
    return shared().post(
        u"update_user"_s, pars, picture, context, deliverAccount(std::move(complete)));
}

SXNetOperation *QDMapiNet::update_userPost(
    const QString &loginName, const QString &nikeName, QObject *context, AccountComplete complete)
{
    // Unlike the other account endpoints, this one sends the login name the caller gives, not the
    // signed-in one.
    const QVariantMap pars {{u"login_name"_s, loginName}, {u"nick_name"_s, nikeName}};
    return shared().post(u"update_user"_s, pars, context, deliverAccount(std::move(complete)));
}

SXNetOperation *QDMapiNet::userUpdatePasswordOld(const QString &oldPassword,
    const QString &newPassword, QObject *context, QDFlagComplete complete)
{
    // Old and new passwords are each digested before sending.
    const QVariantMap pars {{u"login_name"_s, userLoginName()},
        {u"old_pass"_s, passwordDigest(oldPassword)}, {u"new_pass"_s, passwordDigest(newPassword)}};
    return shared().post(u"change_password"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::getSwitchPlatform(
    const QVariant &platformId, QObject *context, AccountComplete complete)
{
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"platform_id"_s, platformId}};
    return shared().post(u"switch_platform"_s, pars, context, deliverAccount(std::move(complete)));
}

// --- Start-up, inbox and feedback ---

SXNetOperation *QDMapiNet::getSync_configDid(const QString &did, const QString &os,
    const QString &model, const QString &build, const QString &source, const QString &geo,
    const QString &apps, QObject *context, QDComplete<QJsonValue> complete)
{
    const QSharedPointer<ChantModel> stored = ApiHooks::callLoadUserChatID();
    // The server is asked for a chat identity only when none is stored or its name is null; a
    // stored empty but non-null name does not ask again.
    const bool needChat = !stored || stored->name.isNull();
    const QVariantMap pars {{u"did"_s, did}, {u"os"_s, os}, {u"model"_s, model},
        {u"build"_s, build}, {u"source"_s, source}, {u"geo"_s, geo}, {u"apps"_s, apps},
        {u"login_name"_s, userLoginName()}, {u"sync_chat"_s, needChat ? u"Y"_s : u""_s}};
    const auto map = [](const QJsonValue &reply, const QString &text) {
        // Only a successful reply with a usable identity replaces the stored one: a failed or
        // malformed reply must not leave the learner without a chat identity.
        if (text.isNull()) {
            const auto chat = SXModel::fillObj<ChantModel>(obj(reply, u"chat_info"));
            // An empty name counts as unusable here, although the request above asks again only
            // for a null name.
            if (chat && !chat->name.isEmpty())
                ApiHooks::callSynChantUserifnoID(chat);
        }
        // The reply is answered unchanged whatever the text, so the completion gets the whole
        // reply even on failure.
        return reply;
    };
    return shared().post(u"sync_config"_s, pars, context, deliver(std::move(complete), map));
}

SXNetOperation *QDMapiNet::message_listComplete(
    QObject *context, QDComplete<QList<QSharedPointer<MyMessagelistModel>>> complete)
{
    const QVariantMap pars {{u"login_name"_s, userLoginName()}};
    // Entries are read from the reply's "list".
    return shared().get(u"message_list"_s, pars, context,
        deliver(std::move(complete), listWhenShaped<MyMessagelistModel>(u"list"_s)));
}

SXNetOperation *QDMapiNet::messageViewd(
    const QString &messageId, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"login_name"_s, userLoginName()}, {u"message_id"_s, messageId}};
    return shared().post(u"message_read"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::feedbackPost(
    const QString &path, const QVariantMap &pars, QObject *context, SXNetComplete complete)
{
    // No deliver wrapper: the completion gets the kit's own result, with `path` taken relative to
    // the API server.
    return shared().post(path, pars, context, std::move(complete));
}

SXNetOperation *QDMapiNet::checkUpdate(QObject *context, QDComplete<QJsonValue> complete)
{
    // The version type is always "iphone", and the build comes from SXAppVersion.
    const QVariantMap pars {{u"version_type"_s, u"iphone"_s}, {u"version_build"_s, SXAppVersion()}};
    return shared().get(u"check_update"_s, pars, context,
        deliver(std::move(complete), [](const QJsonValue &reply, const QString &) {
            // The text is ignored, so a failed reply still answers whatever obj finds at
            // "version.latest".
            return obj(reply, u"version.latest");
        }));
}

SXNetOperation *QDMapiNet::getModuleList(QObject *context, QDComplete<QJsonValue> complete)
{
    return shared().get(u"module_list"_s, {}, context,
        deliver(std::move(complete), [](const QJsonValue &reply, const QString &text) {
            // A null text means success; any error answers Undefined, so callers can test
            // isUndefined.
            return text.isNull() ? reply : QJsonValue(QJsonValue::Undefined);
        }));
}
