/*
 * Serves the account endpoints of a demo server from accounts held in memory, loaded once from a
 * JSON object with users, internal training accounts, per-login levels and platforms. addRoutes
 * registers member handlers under route names; each handler reads request fields, looks up an
 * account with find, findByOauth or findInternal, changes the stored JSON in place and answers
 * with the envelope's ok or fail. Ordinary and internal accounts live in separate lists, and an
 * internal account bound to a user is copied into that user's info under bind_user, where userInfo
 * also finds it. Passwords are kept and compared as lower-case hex MD5 strings, exactly as the
 * client sends them.
 */
#include "accountapi.h"

#include "envelope.h"
#include "resourcefiles.h"

#include <QCryptographicHash>
#include <QJsonArray>

using namespace envelope;

namespace {

const QString kLoginName = QStringLiteral("login_name");
const QString kBindUser = QStringLiteral("bind_user");

// Gives the lower-case hex MD5 of the UTF-8 bytes, the same form isMd5Hex accepts; it is used only
// to spot the digest of an empty password.
QString md5Hex(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Accepts exactly 32 characters from 0-9 and a-f, so an upper-case hex digest is rejected.
bool isMd5Hex(const QString &text)
{
    if (text.size() != 32)
        return false;
    for (QChar c : text) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

} // namespace

// levels maps a login name to its level object, and platforms is copied into the platform_ids of
// every account created later.
AccountApi::AccountApi(const QJsonObject &data, ResourceFiles &files)
    : m_files(files)
    , m_levels(data.value(QStringLiteral("levels")).toObject())
    , m_platforms(data.value(QStringLiteral("platforms")).toArray())
{
    // A non-object entry yields an Account with an empty hash and empty info, which no non-empty
    // login can match.
    const auto read = [](const QJsonArray &list) {
        QList<Account> accounts;
        for (const QJsonValue &value : list) {
            const QJsonObject entry = value.toObject();
            accounts.append({entry.value(QStringLiteral("password_md5")).toString(),
                entry.value(QStringLiteral("user_info")).toObject()});
        }
        return accounts;
    };
    m_accounts = read(data.value(QStringLiteral("users")).toArray());
    m_internalAccounts = read(data.value(QStringLiteral("internal_accounts")).toArray());
}

void AccountApi::addRoutes(ServerRoutes &routes)
{
    // Turns a member-function pointer into a route closure that holds this, so the AccountApi must
    // outlive the routes it fills.
    const auto bind = [this](QJsonObject (AccountApi::*method)(const ApiRequest &)) {
        return [this, method](const ApiRequest &request) { return (this->*method)(request); };
    };
    routes.main.insert(QStringLiteral("sign_in"), bind(&AccountApi::signIn));
    routes.main.insert(QStringLiteral("sign_up"), bind(&AccountApi::signUp));
    routes.main.insert(QStringLiteral("oauth_signin"), bind(&AccountApi::oauthSignIn));
    routes.main.insert(QStringLiteral("oauth_signup"), bind(&AccountApi::oauthSignUp));
    routes.main.insert(QStringLiteral("bind_oauth"), bind(&AccountApi::bindOauth));
    routes.main.insert(QStringLiteral("bind_internal"), bind(&AccountApi::bindInternal));
    routes.main.insert(QStringLiteral("update_user"), bind(&AccountApi::updateUser));
    routes.main.insert(QStringLiteral("change_password"), bind(&AccountApi::changePassword));
    routes.main.insert(QStringLiteral("switch_platform"), bind(&AccountApi::switchPlatform));
    // queryUserValue is const and does not fit bind's pointer type, so a plain lambda registers it
    // on the old route table.
    routes.old.insert(QStringLiteral("query_user_value"),
        [this](const ApiRequest &request) { return queryUserValue(request); });
}

// Matches either login_name or email and returns the first hit in list order. The empty-login
// check keeps an empty request field from matching accounts whose email is empty. The pointer is
// valid only until m_accounts is next appended to.
AccountApi::Account *AccountApi::find(const QString &login)
{
    if (login.isEmpty())
        return nullptr;
    for (Account &account : m_accounts) {
        if (account.info.value(kLoginName).toString() == login
            || account.info.value(QStringLiteral("email")).toString() == login)
            return &account;
    }
    return nullptr;
}

// Reuses the non-const lookup, which only reads.
const AccountApi::Account *AccountApi::find(const QString &login) const
{
    return const_cast<AccountApi *>(this)->find(login);
}

// Both type and id must match one entry of an account's oauth_list, and the first such account
// wins.
AccountApi::Account *AccountApi::findByOauth(const QString &type, const QString &id)
{
    for (Account &account : m_accounts) {
        for (const QJsonValue &value : account.info.value(QStringLiteral("oauth_list")).toArray()) {
            const QJsonObject oauth = value.toObject();
            if (oauth.value(QStringLiteral("oauth_type")).toString() == type
                && oauth.value(QStringLiteral("oauth_id")).toString() == id)
                return &account;
        }
    }
    return nullptr;
}

// Internal accounts match by login_name only, never by email.
const AccountApi::Account *AccountApi::findInternal(const QString &login) const
{
    for (const Account &account : m_internalAccounts) {
        if (!login.isEmpty() && account.info.value(kLoginName).toString() == login)
            return &account;
    }
    return nullptr;
}

// Looks in three places in order: ordinary accounts by login or email, then the bind_user copies
// inside ordinary accounts, then the internal accounts. An empty object means the login is
// unknown. A bind_user copy is the snapshot taken when bindInternal ran.
QJsonObject AccountApi::userInfo(const QString &login) const
{
    if (const Account *account = find(login))
        return account->info;
    for (const Account &account : m_accounts) {
        const QJsonObject bound = account.info.value(kBindUser).toObject();
        if (!login.isEmpty() && bound.value(kLoginName).toString() == login)
            return bound;
    }
    if (const Account *internal = findInternal(login))
        return internal->info;
    return {};
}

// Builds the four-field author summary. An empty or missing nick_name falls back to the login
// name, so {nick_name: "", login_name: "user1"} gives the name "user1".
QJsonObject AccountApi::authorOf(const QString &login) const
{
    const QJsonObject info = userInfo(login);
    if (info.isEmpty())
        return {};
    QString name = info.value(QStringLiteral("nick_name")).toString();
    if (name.isEmpty())
        name = info.value(kLoginName).toString();
    return {{QStringLiteral("id"), info.value(QStringLiteral("id"))},
        {QStringLiteral("name"), name},
        {QStringLiteral("avatar_url"), info.value(QStringLiteral("avatar_url"))},
        {QStringLiteral("level"), info.value(QStringLiteral("level"))}};
}

// Every successful account reply carries the whole info object under user_info.
QJsonObject AccountApi::userReply(const Account &account) const
{
    return ok(QStringLiteral("user_info"), account.info);
}

QJsonObject AccountApi::signIn(const ApiRequest &request)
{
    // The login is trimmed, but the password is compared exactly as sent.
    const QString login = request.value(kLoginName).trimmed();
    const QString password = request.value(QStringLiteral("password"));
    if (login.isEmpty() || password.isEmpty())
        return fail(QStringLiteral("请输入用户名和密码"));
    // The login may be either a login name or an email address.
    const Account *account = find(login);
    // The client sends the lower-case hex MD5 of the password; compare it as it came.
    if (!account || account->passwordMd5 != password)
        return fail(QStringLiteral("用户名或密码错误"));
    return userReply(*account);
}

QJsonObject AccountApi::signUp(const ApiRequest &request)
{
    const QString email = request.value(QStringLiteral("email")).trimmed();
    const QString nick = request.value(QStringLiteral("nick_name")).trimmed();
    const QString password = request.value(QStringLiteral("password"));
    // The only email check is a non-empty value containing '@'.
    if (email.isEmpty() || nick.isEmpty() || !email.contains(u'@'))
        return fail(QStringLiteral("请填写正确的邮箱和昵称"));
    // Rejects anything but a lower-case hex MD5, and also the digest of an empty string, so a
    // client that hashed an empty password field fails here.
    if (!isMd5Hex(password) || password == md5Hex(QString()))
        return fail(QStringLiteral("请输入密码"));
    // find also compares against existing login names, so an email equal to someone's login_name
    // is refused too.
    if (find(email))
        return fail(QStringLiteral("该邮箱已注册"));
    Account account;
    account.passwordMd5 = password;
    // The id is 'u' plus m_nextId taken before the increment, so a counter at 7 gives "u7" and
    // leaves 8. The login name is the email. current_platform is the first platform's platform_id,
    // or null when no platforms are configured.
    account.info = {{QStringLiteral("id"), QStringLiteral("u%1").arg(m_nextId++)},
        {kLoginName, email}, {QStringLiteral("email"), email}, {QStringLiteral("nick_name"), nick},
        {QStringLiteral("avatar_url"), QString()}, {QStringLiteral("sex"), QStringLiteral("M")},
        {QStringLiteral("signature"), QString()}, {QStringLiteral("is_internal"), false},
        {QStringLiteral("need_update"), false}, {QStringLiteral("level"), 0},
        {QStringLiteral("user_version"), 1}, {QStringLiteral("platform_ids"), m_platforms},
        {QStringLiteral("current_platform"),
            m_platforms.isEmpty()
                ? QJsonValue()
                : m_platforms.first().toObject().value(QStringLiteral("platform_id"))}};
    // The list gets a copy, and the reply is built from the local account, which holds the same
    // data.
    m_accounts.append(account);
    return userReply(account);
}

QJsonObject AccountApi::oauthSignIn(const ApiRequest &request)
{
    const Account *account = findByOauth(
        request.value(QStringLiteral("oauth_type")), request.value(QStringLiteral("oauth_id")));
    if (!account)
        return fail(QStringLiteral("该账号尚未注册，请先完善资料"), 2);
    return userReply(*account);
}

QJsonObject AccountApi::oauthSignUp(const ApiRequest &request)
{
    const QString oauthId = request.value(QStringLiteral("oauth_id"));
    const QString type = request.value(QStringLiteral("oauth_type"));
    if (oauthId.isEmpty() || type.isEmpty())
        return fail(QStringLiteral("第三方账号信息不完整"));
    if (findByOauth(type, oauthId))
        return fail(QStringLiteral("该第三方账号已注册"));
    QString login = request.value(kLoginName).trimmed();
    // Without a login name, one is built from type and id, so type "wx" and id "42" give "wx_42".
    if (login.isEmpty())
        login = type + u'_' + oauthId;
    // The check runs after the default name is built, so a generated name that is already taken is
    // refused as well.
    if (find(login))
        return fail(QStringLiteral("该用户名已被使用"));
    QString nick = request.value(QStringLiteral("nick_name")).trimmed();
    if (nick.isEmpty())
        nick = request.value(QStringLiteral("oauth_name"));
    Account account;
    account.passwordMd5 = request.value(QStringLiteral("password"));
    // Unlike signUp, this info has no sex field, so a later updateUser on such an account fails
    // its sex check unless that request sets sex. email is filled only when the login contains
    // '@'.
    account.info = {{QStringLiteral("id"), QStringLiteral("u%1").arg(m_nextId++)},
        {kLoginName, login}, {QStringLiteral("email"), login.contains(u'@') ? login : QString()},
        {QStringLiteral("nick_name"), nick}, {QStringLiteral("is_internal"), false},
        {QStringLiteral("level"), 0}, {QStringLiteral("platform_ids"), m_platforms},
        {QStringLiteral("oauth_list"),
            QJsonArray {QJsonObject {
                {QStringLiteral("oauth_type"), type}, {QStringLiteral("oauth_id"), oauthId}}}}};
    m_accounts.append(account);
    return userReply(account);
}

QJsonObject AccountApi::bindOauth(const ApiRequest &request)
{
    // The login name in the request is the only identification; an unknown one is answered as not
    // signed in.
    Account *account = find(request.value(kLoginName));
    if (!account)
        return notSignedIn();
    const QString type = request.value(QStringLiteral("oauth_type"));
    const QString oauthId = request.value(QStringLiteral("oauth_id"));
    if (type.isEmpty() || oauthId.isEmpty())
        return fail(QStringLiteral("第三方账号信息不完整"));
    // A pair bound to another account is refused. A pair already bound to this same account passes
    // and is appended a second time.
    if (const Account *owner = findByOauth(type, oauthId); owner && owner != account)
        return fail(QStringLiteral("该第三方账号已绑定其他用户"));
    QJsonArray list = account->info.value(QStringLiteral("oauth_list")).toArray();
    list.append(
        QJsonObject {{QStringLiteral("oauth_type"), type}, {QStringLiteral("oauth_id"), oauthId}});
    account->info.insert(QStringLiteral("oauth_list"), list);
    return userReply(*account);
}

QJsonObject AccountApi::bindInternal(const ApiRequest &request)
{
    Account *account = find(request.value(kLoginName));
    if (!account)
        return notSignedIn();
    // bind_name is looked up among internal accounts only, and the password must equal that
    // account's stored hash as sent.
    const Account *internal = findInternal(request.value(QStringLiteral("bind_name")));
    if (!internal || internal->passwordMd5 != request.value(QStringLiteral("password")))
        return fail(QStringLiteral("培训账号或密码错误"));
    // Replaces any earlier binding with a copy of the internal account's current info.
    account->info.insert(kBindUser, internal->info);
    return ok();
}

QJsonObject AccountApi::updateUser(const ApiRequest &request)
{
    Account *account = find(request.value(kLoginName));
    if (!account)
        return notSignedIn();
    // A listed field present in the request overwrites the stored value, even when it is empty.
    static const QStringList editable {QStringLiteral("nick_name"), QStringLiteral("sex"),
        QStringLiteral("signature"), QStringLiteral("mobile"), QStringLiteral("email")};
    bool changed = false;
    for (const QString &field : editable) {
        if (request.has(field)) {
            account->info.insert(field, request.value(field));
            changed = true;
        }
    }
    // The e-mail field of the single-field editor.
    if (request.has(QStringLiteral("FEmail"))) {
        account->info.insert(QStringLiteral("email"), request.value(QStringLiteral("FEmail")));
        changed = true;
    }
    // Only parts named avatar are stored, and with several of them the last one's URL remains. A
    // failed store returns an error, but fields already written earlier in this call stay changed.
    for (const UploadedFile &file : request.files()) {
        if (file.field != QLatin1String("avatar"))
            continue;
        const QString path = m_files.storeUpload(file.data);
        if (path.isEmpty())
            return fail(QStringLiteral("头像上传失败"));
        // A base URL B and stored path P give the URL "B/P".
        account->info.insert(
            QStringLiteral("avatar_url"), QString(m_files.baseUrl() + u'/' + path));
        changed = true;
    }
    // A request with none of the listed fields and no avatar part counts as no change.
    if (!changed)
        return fail(QStringLiteral("没有要修改的资料"));
    // The check reads the stored value after the edits, so it also fails accounts that never had M
    // or F, such as those from oauthSignUp, unless this request sets sex.
    const QString sex = account->info.value(QStringLiteral("sex")).toString();
    if (sex != QLatin1String("M") && sex != QLatin1String("F"))
        return fail(QStringLiteral("性别只能是男或女"));
    // need_update is cleared only when the update succeeds.
    account->info.insert(QStringLiteral("need_update"), false);
    return userReply(*account);
}

QJsonObject AccountApi::changePassword(const ApiRequest &request)
{
    Account *account = find(request.value(kLoginName));
    if (!account)
        return notSignedIn();
    // The old password is compared with the stored hex digest exactly as sent.
    if (account->passwordMd5 != request.value(QStringLiteral("old_pass")))
        return fail(QStringLiteral("原密码错误"));
    const QString next = request.value(QStringLiteral("new_pass"));
    // The same rule as signUp applies: a lower-case hex MD5 that is not the digest of an empty
    // string.
    if (!isMd5Hex(next) || next == md5Hex(QString()))
        return fail(QStringLiteral("请输入新密码"));
    account->passwordMd5 = next;
    return ok();
}

QJsonObject AccountApi::switchPlatform(const ApiRequest &request)
{
    Account *account = find(request.value(kLoginName));
    if (!account)
        return notSignedIn();
    const QString platform = request.value(QStringLiteral("platform_id"));
    // The platform must be listed in this account's own platform_ids; its id string is then stored
    // as current_platform.
    for (const QJsonValue &value : account->info.value(QStringLiteral("platform_ids")).toArray()) {
        if (value.toObject().value(QStringLiteral("platform_id")).toString() == platform) {
            account->info.insert(QStringLiteral("current_platform"), platform);
            return userReply(*account);
        }
    }
    return fail(QStringLiteral("没有该平台的权限"));
}

QJsonObject AccountApi::queryUserValue(const ApiRequest &request) const
{
    // userInfo also resolves bound and internal logins, so those users can be queried too.
    const QString login = request.value(QStringLiteral("FUserName"));
    const QJsonObject info = userInfo(login);
    if (info.isEmpty())
        return fail(QStringLiteral("用户不存在"));
    // m_levels is keyed by the login as given, not by id; a login with no entry falls back to
    // level 1 with value 0.
    QJsonObject level = m_levels.value(login).toObject();
    if (level.isEmpty()) {
        level = {{QStringLiteral("FLevel"), 1},
            {QStringLiteral("FLevelName"), QStringLiteral("新手")}, {QStringLiteral("FValue"), 0}};
    }
    // FUserId is set on a copy of the level object, so m_levels itself stays unchanged.
    level.insert(QStringLiteral("FUserId"), info.value(QStringLiteral("id")));
    return ok(QStringLiteral("json"), level);
}
