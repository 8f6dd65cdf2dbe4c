#include "demoserver.h"

#include "datafiles.h"
#include "envelope.h"
#include "httpreply.h"
#include "readingsignon.h"

#include <QDateTime>
#include <QDir>
#include <QHttpServerRequest>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextStream>
#include <QUrlQuery>

#include <cstdio>

// The API objects sit behind unique pointers so that start can build them after the data loads.
// Each dependency is declared before its users (votes, accounts and courses first). Members are
// destroyed in reverse order, so the users go before the objects they hold references to.
struct DemoServer::Apis
{
    Votes votes;
    std::unique_ptr<AccountApi> accounts;
    std::unique_ptr<CourseApi> courses;
    std::unique_ptr<WeikeApi> weike;
    std::unique_ptr<BoardApi> board;
    std::unique_ptr<TrainingApi> training;
    std::unique_ptr<StartupApi> startup;
    std::unique_ptr<ReadingSignOn> reading;
};

namespace {

const QString kApi = QStringLiteral("/api/");
const QString kOldApi = QStringLiteral("/old/api/");
const QString kRes = QStringLiteral("/res/");
const QString kRes2 = QStringLiteral("/res2/");
const QString kSite = QStringLiteral("/site/");
// The like types that add_vote accepts: 0 and 1 go to the board and 3 and 4 to weike; any other
// number finds nothing and is answered as a missing item.
constexpr int kTopicLike = 0;
constexpr int kPageLike = 1;
constexpr int kCommentLike = 3;
constexpr int kCourseLike = 4;

// One line per request on stderr: method, path and status; never a query or a body, which may
// carry passwords and tokens.
void logRequest(const QHttpServerRequest &request, const QString &note)
{
    const char *method = "OTHER";
    switch (request.method()) {
    case QHttpServerRequest::Method::Get:
        method = "GET";
        break;
    case QHttpServerRequest::Method::Post:
        method = "POST";
        break;
    case QHttpServerRequest::Method::Head:
        method = "HEAD";
        break;
    case QHttpServerRequest::Method::Delete:
        method = "DELETE";
        break;
    default:
        break;
    }
    // Only the path is printed, with the note standing for the outcome, as in "POST /api/add_vote
    // ret=0".
    std::fprintf(stderr, "%s %s %s\n", method, qPrintable(request.url().path()), qPrintable(note));
}

} // namespace

DemoServer::DemoServer(QObject *parent)
    : QAbstractHttpServer(parent)
{ }

DemoServer::~DemoServer() = default;

bool DemoServer::start(const QString &dataDir, quint16 port, QString *error)
{
    // listen answers the port it bound, so with port 0 the port the system chose is read back; 0
    // means failure.
    const quint16 bound = listen(QHostAddress::LocalHost, port);
    if (bound == 0) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port);
        return false;
    }
    // The origin must be set before DataFiles is built, because every placeholder expands to an
    // address under it.
    m_urls.origin = QStringLiteral("http://127.0.0.1:%1").arg(bound);

    DataFiles files(dataDir,
        {{QStringLiteral("{{res}}"), m_urls.resourceServer()},
            {QStringLiteral("{{res2}}"), m_urls.resourceServer2()},
            {QStringLiteral("{{site}}"), m_urls.site()}});
    QHash<QString, QJsonObject> data;
    for (const QString &name : {QStringLiteral("users.json"), QStringLiteral("courses.json"),
             QStringLiteral("weike.json"), QStringLiteral("board.json"),
             QStringLiteral("training.json"), QStringLiteral("startup.json"),
             QStringLiteral("inbox.json"), QStringLiteral("reading.json")}) {
        data.insert(name, files.load(name));
        // The first file that fails stops start with its error, before any API object or route
        // exists.
        if (!files.error().isEmpty()) {
            *error = files.error();
            return false;
        }
    }

    m_files = std::make_unique<ResourceFiles>(
        QDir(dataDir).filePath(QStringLiteral("res")), m_urls.resourceServer());
    m_apis = std::make_unique<Apis>();
    Apis &a = *m_apis;
    // Accounts and courses are built before the APIs that take references to them: board and weike
    // use accounts, and training uses courses.
    a.accounts = std::make_unique<AccountApi>(data.value(QStringLiteral("users.json")), *m_files);
    a.courses = std::make_unique<CourseApi>(data.value(QStringLiteral("courses.json")));
    a.weike = std::make_unique<WeikeApi>(
        data.value(QStringLiteral("weike.json")), *a.accounts, a.votes);
    a.board = std::make_unique<BoardApi>(
        data.value(QStringLiteral("board.json")), *a.accounts, a.votes, *m_files);
    a.training
        = std::make_unique<TrainingApi>(data.value(QStringLiteral("training.json")), *a.courses);
    a.startup = std::make_unique<StartupApi>(
        data.value(QStringLiteral("startup.json")), data.value(QStringLiteral("inbox.json")));
    a.reading = std::make_unique<ReadingSignOn>(data.value(QStringLiteral("reading.json")));
    // Each API inserts its handlers into m_routes; inserting an endpoint name that already exists
    // would replace the earlier handler.
    a.accounts->addRoutes(m_routes);
    a.courses->addRoutes(m_routes);
    a.weike->addRoutes(m_routes);
    a.board->addRoutes(m_routes);
    a.training->addRoutes(m_routes);
    a.startup->addRoutes(m_routes);
    // add_vote is registered here because it needs both the board and the weike API.
    m_routes.main.insert(
        QStringLiteral("add_vote"), [this](const ApiRequest &request) { return addVote(request); });
    return true;
}

QJsonObject DemoServer::addVote(const ApiRequest &request)
{
    const QString login = request.value(QStringLiteral("login_name"));
    // A login without a user record counts as signed out.
    if (m_apis->accounts->userInfo(login).isEmpty())
        return envelope::notSignedIn();
    const QString id = request.value(QStringLiteral("id"));
    bool numeric = false;
    const int type = request.value(QStringLiteral("type")).toInt(&numeric);
    if (!numeric || id.isEmpty())
        return envelope::fail(QStringLiteral("参数错误"), 400);
    // The duplicate check comes before countVote, so a second like neither bumps the item's count
    // nor is recorded again.
    if (m_apis->votes.hasLiked(login, type, id))
        return envelope::fail(QStringLiteral("您已经赞过了"));
    bool found = false;
    if (type == kTopicLike || type == kPageLike)
        found = m_apis->board->countVote(type, id);
    else if (type == kCommentLike || type == kCourseLike)
        found = m_apis->weike->countVote(type, id);
    if (!found)
        return envelope::fail(QStringLiteral("内容不存在或已删除"), 404);
    // The like is recorded only after the owning API has counted it, so a failed lookup leaves
    // nothing in the vote store.
    m_apis->votes.like(login, type, id);
    return envelope::ok();
}

bool DemoServer::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // The path is fully decoded before matching, so percent-encoded prefixes and endpoint names
    // match their plain forms.
    const QString path = request.url().path(QUrl::FullyDecoded);
    if (path.startsWith(kApi)) {
        answerApi(m_routes.main, request, path.mid(kApi.size()), socket);
    } else if (path.startsWith(kOldApi)) {
        answerApi(m_routes.old, request, path.mid(kOldApi.size()), socket);
    } else if (path.startsWith(kRes) || path.startsWith(kRes2)) {
        const QString rest = path.mid(path.startsWith(kRes) ? kRes.size() : kRes2.size());
        logRequest(request, QStringLiteral("file"));
        m_files->serve(request, rest, socket);
    } else if (path.startsWith(OAuthProvider::kPrefix)) {
        logRequest(request, QStringLiteral("oauth"));
        writeReply(socket, m_oauth.answer(request, path.mid(OAuthProvider::kPrefix.size())),
            request.method() == QHttpServerRequest::Method::Head);
    } else if (path == QLatin1String("/demo/requests")) {
        // This answer is neither logged nor tallied, so reading the tally does not change it.
        writeReply(socket, HttpReply::json(m_answered),
            request.method() == QHttpServerRequest::Method::Head);
    } else if (path == QLatin1String("/payment")) {
        answerPayment(request, socket);
    } else if (path.startsWith(kSite) || path == QLatin1String("/site")) {
        answerSite(request, path.mid(kSite.size()), socket);
    } else if (path.startsWith(ChatUploads::Prefix)) {
        logRequest(request, QStringLiteral("chat"));
        m_chatUploads.answer(request, m_urls.origin, socket);
    } else {
        logRequest(request, QStringLiteral("404"));
        writeReply(socket, HttpReply::text(404, "not found\n"),
            request.method() == QHttpServerRequest::Method::Head);
    }
    // Every path is answered here and true is returned, so unmatched paths get the 404 above and
    // do not fall through to missingHandler.
    return true;
}

void DemoServer::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    writeReply(socket, HttpReply::text(404, "not found\n"),
        request.method() == QHttpServerRequest::Method::Head);
}

void DemoServer::answerApi(const ApiRoutes &routes, const QHttpServerRequest &request,
    const QString &endpoint, QTcpSocket *socket)
{
    const auto method = request.method();
    // Only GET, POST and DELETE reach a handler; HEAD and any other method get the 405.
    if (method != QHttpServerRequest::Method::Get && method != QHttpServerRequest::Method::Post
        && method != QHttpServerRequest::Method::Delete) {
        logRequest(request, QStringLiteral("405"));
        writeReply(socket,
            HttpReply::json(envelope::fail(QStringLiteral("不支持的请求"), 405), 405),
            method == QHttpServerRequest::Method::Head);
        return;
    }
    const auto handler = routes.constFind(endpoint);
    if (handler == routes.cend()) {
        logRequest(request, QStringLiteral("404"));
        writeReply(
            socket, HttpReply::json(envelope::fail(QStringLiteral("接口不存在"), 404), 404), false);
        return;
    }
    const QJsonObject reply = (*handler)(ApiRequest::fromHttp(request, endpoint));
    // A reply without a "ret" reads as 0 in the log and the tally.
    const int ret = reply.value(QStringLiteral("ret")).toInt();
    logRequest(request, QStringLiteral("ret=%1").arg(ret));
    // Endpoints of the older server are tallied under "old/", so the same name on both servers
    // keeps separate counts.
    tally(&routes == &m_routes.old ? QStringLiteral("old/") + endpoint : endpoint, ret);
    writeReply(socket, HttpReply::json(reply), false);
}

void DemoServer::tally(const QString &what, int ret)
{
    // Each entry keeps a running count and only the latest ret. The first call finds no entry and
    // starts from 0, so calls ending ret=0 and then ret=1 leave {count 2, ret 1}.
    const int count = m_answered.value(what).toObject().value(QStringLiteral("count")).toInt();
    m_answered.insert(
        what, QJsonObject {{QStringLiteral("count"), count + 1}, {QStringLiteral("ret"), ret}});
}

void DemoServer::answerPayment(const QHttpServerRequest &request, QTcpSocket *socket)
{
    if (request.method() != QHttpServerRequest::Method::Post) {
        logRequest(request, QStringLiteral("405"));
        writeReply(socket, HttpReply::text(405, "POST only\n"),
            request.method() == QHttpServerRequest::Method::Head);
        return;
    }
    // The form fields are read from the body as URL-encoded text.
    const QUrlQuery form(QString::fromUtf8(request.body()));
    QString scheme = form.queryItemValue(QStringLiteral("scheme"), QUrl::FullyDecoded);
    // Returns go to the app's own scheme only.
    static const QRegularExpression schemeName(QStringLiteral("^[a-z][a-z0-9+.-]{0,31}$"));
    if (!schemeName.match(scheme).hasMatch())
        scheme = QStringLiteral("kivanto");
    const QString returnUrl = m_apis->training->pay(
        form.queryItemValue(QStringLiteral("payinfo"), QUrl::FullyDecoded), scheme);
    logRequest(request, QStringLiteral("payment"));
    // The payment is tallied with ret 0 whatever pay answers.
    tally(QStringLiteral("/payment"), 0);
    writeReply(socket, HttpReply::text(200, returnUrl.toUtf8()), false);
}

void DemoServer::answerSite(
    const QHttpServerRequest &request, const QString &path, QTcpSocket *socket)
{
    const bool head = request.method() == QHttpServerRequest::Method::Head;
    static const QString topicShare = QStringLiteral("api/tabBbsTopic_share/");
    static const QString courseShare = QStringLiteral("api/tabChannelCourseEntity_share/");
    if (path == QLatin1String("api/Authentification/UnityAuth")) {
        // The sign-on page is given the query and the current UTC time. It sets its own status,
        // which is logged and replaces the status of the HTML reply.
        const ReadingSignOn::Page page
            = m_apis->reading->answer(QUrlQuery(request.url()), QDateTime::currentDateTimeUtc());
        logRequest(request, QStringLiteral("sign-on %1").arg(page.status));
        HttpReply reply = HttpReply::html(page.html);
        reply.status = page.status;
        writeReply(socket, reply, head);
        return;
    }
    QString html;
    // Share paths carry the item id after their prefix, and topic pages are rendered without a
    // login. Any branch that leaves html empty, an unknown share id or an unlisted path, ends in
    // the 404 below.
    if (path.startsWith(topicShare))
        html = m_apis->board->topicHtml(path.mid(topicShare.size()), QString());
    else if (path.startsWith(courseShare))
        html = m_apis->weike->landingPage(path.mid(courseShare.size()));
    else if (path.isEmpty() || path == QLatin1String("index.html")
        || path == QLatin1String("download"))
        html = QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>知途</title>"
            "</head><body><h1>知途</h1><p>随时随地，职业培训。</p>"
            "<p>最新版本 1.0.1</p></body></html>");
    else if (path == QLatin1String("reading"))
        html = QStringLiteral(
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>数字阅读</title>"
            "</head><body><h2>数字阅读</h2><p>《职场沟通》《安全生产月刊》"
            "《管理者》本月新刊已上架。</p></body></html>");
    logRequest(request, html.isEmpty() ? QStringLiteral("404") : QStringLiteral("page"));
    if (html.isEmpty())
        writeReply(socket, HttpReply::text(404, "not found\n"), head);
    else
        writeReply(socket, HttpReply::html(html.toUtf8()), head);
}
