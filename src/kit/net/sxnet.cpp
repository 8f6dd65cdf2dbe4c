#include "kit/net/sxnet.h"

#include "kit/net/multipartform.h"
#include "kit/net/sxapp.h"
#include "kit/net/sxnetreply.h"
#include "platform/core/softassert.h"
#include "platform/network/postconnections.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslConfiguration>
#include <QUrl>

namespace {

bool isAbsolute(const QString &path)
{
    return path.startsWith(u"http://") || path.startsWith(u"https://");
}

// A request can only be built for an http(s) URL with a host and nothing that is not allowed in
// a URL (spaces, stray "%"); non-ASCII characters are percent-encoded by QUrl.
std::optional<QUrl> requestUrl(const QString &text)
{
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != u"http" && url.scheme() != u"https"))
        return std::nullopt;
    return url;
}

const QString kUnsupportedUrl = QStringLiteral("不支持的网址");
const QString kUnencodable = QStringLiteral("请求参数无法编码");

SXNetError cannotBuild(const QString &what)
{
    return {SXNetError::Kind::CannotBuild, 0, what};
}

// Reports "could not be built" later on the context's thread, as a failed request would.
void reportLater(QObject *context, SXNetComplete complete, SXNetError error)
{
    if (!complete)
        return;
    QObject *target = context ? context : SXNet::networkManager();
    QMetaObject::invokeMethod(
        target,
        [complete = std::move(complete), error = std::move(error)] {
            complete(nullptr, QJsonValue(QJsonValue::Undefined), error);
        },
        Qt::QueuedConnection);
}

QByteArray scalarText(const QVariant &value)
{
    return value.toString().toUtf8();
}

bool isScalar(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

QString SXNet::closedBeforeReplyText()
{
    return QStringLiteral("连接在服务器回复前断开，请求结果未知");
}

QString SXNet::ApiServer() const
{
    return SXApp::oldApiServer();
}

QVariantMap SXNet::httpCommonParams(QVariantMap pars) const
{
    SXApp::addCommonParams(pars);
    return pars;
}

QString SXNet::url(const QString &path) const
{
    if (isAbsolute(path))
        return path;
    QString base = ApiServer();
    if (!base.endsWith(u'/'))
        base += u'/';
    return base + path;
}

std::optional<QByteArray> SXNet::encodeParameters(const QVariantMap &pars)
{
    QByteArray out;
    for (auto it = pars.cbegin(); it != pars.cend(); ++it) { // QVariantMap iterates sorted
        if (!isScalar(it.value()))
            return std::nullopt;
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(it.key()) + '='
            + QUrl::toPercentEncoding(QString::fromUtf8(scalarText(it.value())));
    }
    return out;
}

QString SXNet::buildJsonPath(const QString &format, const QStringList &args)
{
    QString out;
    out.reserve(format.size());
    qsizetype from = 0;
    qsizetype next = 0;
    for (;;) {
        const qsizetype at = format.indexOf(u"%@", from);
        if (at < 0)
            break;
        out += QStringView(format).mid(from, at - from);
        if (next < args.size())
            out += QString::fromLatin1(QUrl::toPercentEncoding(args.at(next++)));
        from = at + 2;
    }
    out += QStringView(format).mid(from);
    return out;
}

// The object of `slot`, made on first use as a child of the application object (on its thread),
// so that it lives as long as the application; nullptr without one.
template<class T> static T *applicationChild(QPointer<T> &slot)
{
    if (!slot) {
        QCoreApplication *app = QCoreApplication::instance();
        ZT_ASSERT(app, return nullptr);
        slot = new T;
        slot->moveToThread(app->thread());
        slot->setParent(app);
    }
    return slot;
}

QNetworkAccessManager *SXNet::networkManager()
{
    static QPointer<QNetworkAccessManager> manager;
    return applicationChild(manager);
}

// POSTs leave on connections of their own, which never sat idle long enough for the server to
// be closing them (GETs keep the shared manager). They keep their cookies in the shared
// manager's jar: a session a POST signs in to is the session of every later request. A child of
// the shared manager, so that it never outlives that jar.
static PostConnections *postConnections()
{
    static QPointer<PostConnections> posts;
    if (!posts) {
        QNetworkAccessManager *manager = SXNet::networkManager();
        ZT_ASSERT(manager, return nullptr);
        posts = new PostConnections(manager, manager->cookieJar());
    }
    return posts;
}

static QNetworkRequest baseRequest(const SXNet &client, const QUrl &url)
{
    QNetworkRequest request(url);
    const SXNetHeaders headers = client.defaultHeader();
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // A client's own header fields carry its credentials (the main server's token): Qt would
    // send them along to wherever a redirect points, so such a request follows a redirect only
    // within its own scheme, host and port.
    if (!headers.isEmpty()) {
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }
    // Default trust evaluation; sslErrors are ignored only for a client that allows it.
    return request;
}

static SXNetOperation *watch(
    const SXNet &client, QNetworkReply *reply, QObject *context, SXNetComplete complete)
{
    if (client.allowInvalidHttps()) {
        QObject::connect(reply, &QNetworkReply::sslErrors, reply,
            [reply](const QList<QSslError> &) { reply->ignoreSslErrors(); });
    }
    SXNetReply::finishOnce(
        reply, context, std::move(complete), SXNet::kTransferTimeout, SXNet::kMaxReplyBytes);
    return reply;
}

SXNetOperation *SXNet::send(Verb verb, const QString &path, const QVariantMap &pars,
    QObject *context, SXNetComplete complete) const
{
    const QVariantMap all = httpCommonParams(pars);
    const std::optional<QByteArray> encoded = encodeParameters(all);
    std::optional<QUrl> url = requestUrl(this->url(path));
    if (!url || !encoded) {
        reportLater(
            context, std::move(complete), cannotBuild(!url ? kUnsupportedUrl : kUnencodable));
        return nullptr;
    }
    QNetworkReply *reply = nullptr;
    if (verb == Verb::Post || verb == Verb::BackgroundPost) {
        PostConnections *posts = postConnections();
        ZT_ASSERT(posts, return nullptr);
        QNetworkRequest request = baseRequest(*this, *url);
        request.setHeader(QNetworkRequest::ContentTypeHeader,
            QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = posts->post(request, *encoded,
            verb == Verb::BackgroundPost ? PostConnections::Kind::Background
                                         : PostConnections::Kind::Learner);
    } else {
        QNetworkAccessManager *manager = networkManager();
        ZT_ASSERT(manager, return nullptr);
        if (!encoded->isEmpty()) {
            // A path may carry a query of its own; ours is appended to it.
            const QByteArray joined = url->toEncoded() + (url->hasQuery() ? '&' : '?') + *encoded;
            url = QUrl::fromEncoded(joined, QUrl::StrictMode);
        }
        const QNetworkRequest request = baseRequest(*this, *url);
        reply = verb == Verb::Get ? manager->get(request) : manager->deleteResource(request);
    }
    return watch(*this, reply, context, std::move(complete));
}

namespace {

constexpr char kResponseObject[] = "sxResponseObject";

// One completion that keeps the decoded reply on the operation and calls one of the two.
SXNetComplete split(SXNetSuccess success, SXNetFailure failure)
{
    return [success = std::move(success), failure = std::move(failure)](SXNetOperation *operation,
               const QJsonValue &response, const std::optional<SXNetError> &error) {
        if (operation)
            operation->setProperty(kResponseObject, QVariant::fromValue(response));
        if (error) {
            if (failure)
                failure(operation, *error);
        } else if (success) {
            success(operation, response);
        }
    };
}

SXNetSuccess successOf(const SXNetComplete &complete)
{
    return [complete](SXNetOperation *operation, const QJsonValue &response) {
        if (complete)
            complete(operation, response, std::nullopt);
    };
}

SXNetFailure failureOf(const SXNetComplete &complete)
{
    return [complete](SXNetOperation *operation, const SXNetError &error) {
        if (complete)
            complete(operation, SXNet::responseObject(operation), error);
    };
}

} // namespace

QJsonValue SXNet::responseObject(const SXNetOperation *operation)
{
    const QVariant kept = operation ? operation->property(kResponseObject) : QVariant();
    return kept.isValid() ? kept.value<QJsonValue>() : QJsonValue(QJsonValue::Undefined);
}

SXNetOperation *SXNet::get(
    const QString &path, const QVariantMap &pars, QObject *context, SXNetComplete complete) const
{
    return get(path, pars, context, successOf(complete), failureOf(complete));
}

SXNetOperation *SXNet::post(
    const QString &path, const QVariantMap &pars, QObject *context, SXNetComplete complete) const
{
    return post(path, pars, context, successOf(complete), failureOf(complete));
}

SXNetOperation *SXNet::del(
    const QString &path, const QVariantMap &pars, QObject *context, SXNetComplete complete) const
{
    return del(path, pars, context, successOf(complete), failureOf(complete));
}

SXNetOperation *SXNet::postInBackground(
    const QString &path, const QVariantMap &pars, QObject *context, SXNetComplete complete) const
{
    return send(
        Verb::BackgroundPost, path, pars, context, split(successOf(complete), failureOf(complete)));
}

SXNetOperation *SXNet::get(const QString &path, const QVariantMap &pars, QObject *context,
    SXNetSuccess success, SXNetFailure failure) const
{
    return send(Verb::Get, path, pars, context, split(std::move(success), std::move(failure)));
}

SXNetOperation *SXNet::post(const QString &path, const QVariantMap &pars, QObject *context,
    SXNetSuccess success, SXNetFailure failure) const
{
    return send(Verb::Post, path, pars, context, split(std::move(success), std::move(failure)));
}

SXNetOperation *SXNet::del(const QString &path, const QVariantMap &pars, QObject *context,
    SXNetSuccess success, SXNetFailure failure) const
{
    return send(Verb::Delete, path, pars, context, split(std::move(success), std::move(failure)));
}

SXNetOperation *SXNet::post(const QString &path, const QVariantMap &pars,
    const std::optional<SXNetFormData> &formData, QObject *context, SXNetComplete complete) const
{
    const QVariantMap all = httpCommonParams(pars);
    const std::optional<QUrl> url = requestUrl(this->url(path));
    bool scalars = true;
    for (const QVariant &value : all)
        scalars = scalars && isScalar(value);
    if (!url || !scalars) {
        reportLater(
            context, std::move(complete), cannotBuild(!url ? kUnsupportedUrl : kUnencodable));
        return nullptr;
    }
    PostConnections *posts = postConnections();
    ZT_ASSERT(posts, return nullptr);

    QList<MultipartForm::Part> parts;
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        parts.append(MultipartForm::part(it.key(), scalarText(it.value())));
    if (formData) {
        parts.append(formData->fileName.isNull()
                ? MultipartForm::part(formData->name, formData->formdData)
                : MultipartForm::part(
                    formData->name, formData->formdData, formData->fileName, formData->mimmeType));
    }
    auto [contentType, body] = MultipartForm::body(parts);
    QNetworkRequest request = baseRequest(*this, *url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    QNetworkReply *reply = posts->post(request, std::move(body));
    return watch(*this, reply, context, std::move(complete));
}

SXNetOperation *SXNet::postRaw(
    const QString &path, const QByteArray &raw, QObject *context, SXNetComplete complete) const
{
    const std::optional<QUrl> url = requestUrl(this->url(path));
    if (!url) {
        if (complete)
            complete(nullptr, QJsonValue(QJsonValue::Undefined), cannotBuild(kUnsupportedUrl));
        return nullptr;
    }
    PostConnections *posts = postConnections();
    ZT_ASSERT(posts, return nullptr);
    QNetworkRequest request = baseRequest(*this, *url);
    // The body is the caller's bytes as they are; say so instead of letting Qt guess.
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = posts->post(request, raw);
    return watch(*this, reply, context, std::move(complete));
}
