/*
 * Answers the app's start-up calls from the sample startup and inbox data. addRoutes binds each
 * handler into the main and old route tables by action name, and several routes simply echo a part
 * of m_startup. syncConfig hands out a chat account, a fresh random token and the modules, and
 * adds new_version only for older builds. All learners share one inbox while m_read keeps read
 * marks per login, so a message shows as read only after messageRead for that login. Feedback
 * entries collect in m_feedback for the run.
 */
#include "startupapi.h"

#include "envelope.h"
#include "jsonlist.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

using namespace envelope;

namespace {

const QString kLogin = QStringLiteral("login_name");
const QString kLatest = QStringLiteral("latest");
constexpr qsizetype kMaxFeedback = 1000;

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(data.begin(), data.end());
    return QString::fromLatin1(data.toHex());
}

} // namespace

StartupApi::StartupApi(const QJsonObject &startup, const QJsonObject &inbox)
    : m_startup(startup)
    , m_messages(inbox.value(QStringLiteral("messages")).toArray())
{ }

void StartupApi::addRoutes(ServerRoutes &routes)
{
    // bind turns a member function pointer into a route callback. Every route captures this, so
    // the StartupApi must outlive the route tables.
    const auto bind = [this](auto method) {
        return [this, method](const ApiRequest &request) { return (this->*method)(request); };
    };
    routes.main.insert(QStringLiteral("sync_config"), bind(&StartupApi::syncConfig));
    routes.main.insert(QStringLiteral("message_list"), bind(&StartupApi::messageList));
    routes.main.insert(QStringLiteral("message_read"), bind(&StartupApi::messageRead));
    routes.main.insert(QStringLiteral("feedback"), bind(&StartupApi::feedback));
    // check_update always answers with the latest entry, unlike syncConfig, which compares builds
    // first.
    routes.main.insert(QStringLiteral("check_update"), [this](const ApiRequest &) {
        return ok(QStringLiteral("version"),
            QJsonObject {{kLatest,
                m_startup.value(QStringLiteral("new_version")).toObject().value(kLatest)}});
    });
    routes.main.insert(QStringLiteral("module_list"), [this](const ApiRequest &) {
        return ok(QStringLiteral("modules"), m_startup.value(QStringLiteral("modules")));
    });
    routes.main.insert(QStringLiteral("recommends"), [this](const ApiRequest &) {
        return ok(QStringLiteral("list"), m_startup.value(QStringLiteral("recommends")));
    });
    // The old server's findTopContentList serves the same recommends list under "rows".
    routes.old.insert(QStringLiteral("findTopContentList"), [this](const ApiRequest &) {
        return ok(QStringLiteral("rows"), m_startup.value(QStringLiteral("recommends")));
    });
}

std::pair<QString, QString> StartupApi::chatAccount(const QString &login)
{
    // The password is the first 12 hex digits of an MD5 over the name plus a fixed suffix, so a
    // login always gets the same account; login "demo1" gets the name "zt_demo1".
    const QString name = QStringLiteral("zt_") + login;
    const QString pass = QString::fromLatin1(QCryptographicHash::hash(
        (name + QStringLiteral("@zhitu-demo")).toUtf8(), QCryptographicHash::Md5)
                                                 .toHex()
                                                 .left(12));
    return {name, pass};
}

QJsonObject StartupApi::syncConfig(const ApiRequest &request)
{
    const QString login = request.value(kLogin);
    // A chat identity per learner (guests share one per device id).
    const QString who = login.isEmpty()
        ? QStringLiteral("guest_") + request.value(QStringLiteral("did")).left(8)
        : login;
    const auto [chatName, chatPass] = chatAccount(who);
    const QJsonObject chat = m_startup.value(QStringLiteral("chat")).toObject();
    // The token id is 32 random hex digits, new on every call. expires falls back to 7200 when the
    // data has no numeric token_expires.
    const QJsonObject token {{QStringLiteral("id"), randomHex(16)},
        {QStringLiteral("expires"), m_startup.value(QStringLiteral("token_expires")).toInt(7200)}};
    QJsonObject reply {
        {QStringLiteral("chat_info"),
            QJsonObject {{QStringLiteral("name"), chatName}, {QStringLiteral("pass"), chatPass},
                {QStringLiteral("cs_name"), chat.value(QStringLiteral("cs_name"))}}},
        {QStringLiteral("token"), token},
        {QStringLiteral("modules"), m_startup.value(QStringLiteral("modules"))}};
    // Like the product's server, name the latest version only to an app older than it.
    const QJsonObject newVersion = m_startup.value(QStringLiteral("new_version")).toObject();
    // The build is stored as text in the data and read as a number. Missing or non-numeric text
    // gives 0, as does an app that sends no build. An app at build 120 with latest "125" gets
    // new_version; at 125 it does not.
    const int latestBuild
        = newVersion.value(kLatest).toObject().value(QStringLiteral("build")).toString().toInt();
    if (request.value(QStringLiteral("build")).toInt() < latestBuild)
        reply.insert(QStringLiteral("new_version"), newVersion);
    return ok(reply);
}

QJsonObject StartupApi::messageList(const ApiRequest &request) const
{
    const QString login = request.value(kLogin);
    if (login.isEmpty())
        return notSignedIn();
    // value() returns an empty set for a login with no marks, so listing never creates an entry in
    // m_read.
    const QSet<QString> read = m_read.value(login);
    QJsonArray list;
    // Each message is a copy, so setting have_read leaves the shared inbox unmarked for other
    // learners.
    for (QJsonObject message : jsonlist::objects(m_messages)) {
        if (read.contains(message.value(QStringLiteral("id")).toString()))
            message.insert(QStringLiteral("have_read"), 1);
        list.append(message);
    }
    return ok(QStringLiteral("list"), list);
}

QJsonObject StartupApi::messageRead(const ApiRequest &request)
{
    const QString login = request.value(kLogin);
    if (login.isEmpty())
        return notSignedIn();
    const QString id = request.value(QStringLiteral("message_id"));
    // Only an id present in the inbox is recorded, so unknown ids never enter the read set;
    // marking twice is harmless since it is a set.
    if (jsonlist::indexOf(m_messages, id) < 0)
        return fail(QStringLiteral("消息不存在"), 404);
    m_read[login].insert(id);
    return ok();
}

QJsonObject StartupApi::feedback(const ApiRequest &request)
{
    const QString message = request.value(QStringLiteral("message")).trimmed();
    if (message.isEmpty())
        return fail(QStringLiteral("反馈内容不能为空"));
    // The limit counts UTF-16 units of the trimmed text, 1000 at most.
    if (message.size() > kMaxFeedback)
        return fail(QStringLiteral("反馈内容太长"));
    // user_id is stored as the request sent it, with no check against login_name.
    m_feedback.append({{QStringLiteral("message"), message},
        {QStringLiteral("contact"), request.value(QStringLiteral("contact"))},
        {QStringLiteral("user_id"), request.value(QStringLiteral("user_id"))}});
    return ok(QJsonObject {{QStringLiteral("msg"), QStringLiteral("反馈成功")}});
}
