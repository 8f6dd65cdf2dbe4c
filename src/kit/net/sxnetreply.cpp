#include "kit/net/sxnetreply.h"

#include "platform/core/clock.h"
#include "platform/network/postconnections.h"
#include "platform/network/postonce.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>

namespace SXNetReply {

namespace {

bool acceptableContentType(const QByteArray &mime)
{
    return mime == "application/json" || mime == "text/json" || mime == "text/javascript";
}

QByteArray mimeType(const QNetworkReply *reply)
{
    const QByteArray header = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    const qsizetype semicolon = header.indexOf(';');
    return (semicolon < 0 ? header : header.left(semicolon)).trimmed().toLower();
}

// Whether a text holds Chinese. Qt's texts are Chinese once its catalogue is installed; one the
// catalogue lacks stays English, and the learner reads "网络错误" instead.
bool readsChinese(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF)
            return true;
    }
    return false;
}

QString transportText(const QNetworkReply *reply, bool timedOut)
{
    if (reply->error() == QNetworkReply::InsecureRedirectError)
        return QStringLiteral("请求失败：服务器把请求转到了其他网址");
    if (PostOnce::closedBeforeReply(reply))
        return SXNet::closedBeforeReplyText();
    // Qt's own wording, from its catalogue, for a time-out it does not report as one.
    const QString text = timedOut
        ? QCoreApplication::translate("QNativeSocketEngine", "Network operation timed out")
        : reply->errorString();
    return readsChinese(text) ? text : QString();
}

// The kit keeps the time-out itself: Qt reports its own transfer time-out as a cancelled
// operation, which would tell the learner that something cancelled the request. A request times
// out once nothing has been sent or received for `limit`.
struct Watch
{
    qint64 lastActivityMs = 0;
    Cut cut = Cut::None;
};

void checkIdle(QNetworkReply *reply, const std::shared_ptr<Watch> &watch,
    std::chrono::milliseconds limit, std::chrono::milliseconds delay)
{
    Clock::singleShot(delay, reply, [reply, watch, limit] {
        if (reply->isFinished())
            return;
        const qint64 idle = Clock::nowMSecs() - watch->lastActivityMs;
        if (idle < limit.count()) {
            checkIdle(reply, watch, limit, limit - std::chrono::milliseconds(idle));
            return;
        }
        watch->cut = Cut::TimedOut;
        reply->abort();
    });
}

// Ends a reply whose body says it is, or has grown, larger than `maxBytes`, before it is read:
// the body waits in the reply's buffer until it finishes, so what is buffered is what arrived.
void capBody(QNetworkReply *reply, const std::shared_ptr<Watch> &watch, qint64 maxBytes)
{
    const auto check = [reply, watch, maxBytes] {
        if (reply->isFinished() || watch->cut != Cut::None)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() > maxBytes
            || (announced.isValid() && announced.toLongLong() > maxBytes)) {
            watch->cut = Cut::TooLarge;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, check);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, check);
}

} // namespace

Outcome decode(QNetworkReply *reply, Cut cut)
{
    Outcome out;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (cut == Cut::TooLarge) {
        out.error = SXNetError {SXNetError::Kind::TooLarge, statusAttribute.toInt(),
            QStringLiteral("请求失败：服务器返回的数据过大")};
        return out;
    }
    const bool timedOut = cut == Cut::TimedOut;
    // Nothing came back, or the connection failed after the headers: what did arrive is no reply.
    const bool networkFailure = reply->error() != QNetworkReply::NoError
        && reply->error() < QNetworkReply::ContentAccessDenied;
    if (!statusAttribute.isValid() || networkFailure || timedOut) {
        out.error = SXNetError {SXNetError::Kind::Transport, 0, transportText(reply, timedOut)};
        return out;
    }
    const int status = statusAttribute.toInt();
    const QByteArray body = reply->readAll();
    const QByteArray mime = mimeType(reply);

    if (!acceptableContentType(mime) && !(mime.isEmpty() && body.isEmpty())) {
        out.error = SXNetError {SXNetError::Kind::NotJson, status,
            QStringLiteral("请求失败：服务器返回的内容无法识别")};
        return out;
    }
    if (status < 200 || status > 299) {
        out.error = SXNetError {
            SXNetError::Kind::HttpStatus, status, QStringLiteral("请求失败（%1）").arg(status)};
    }
    if (body.trimmed().isEmpty())
        return out; // no content: nothing decoded, not an error of its own
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (!out.error) {
            out.error = SXNetError {SXNetError::Kind::NotJson, status,
                QStringLiteral("未能读取数据，因为它的格式不正确。")};
        }
        return out;
    }
    out.response
        = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    return out;
}

void finishOnce(QNetworkReply *reply, QObject *context, SXNetComplete complete,
    std::chrono::milliseconds timeout, qint64 maxBytes)
{
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    auto watch = std::make_shared<Watch>();
    watch->lastActivityMs = Clock::nowMSecs();
    // Qt holds progress signals back for a while; the reply's data and headers are not.
    const auto moved = [watch] { watch->lastActivityMs = Clock::nowMSecs(); };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, moved);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, moved);
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, moved);
    // A POST that waited for a connection gives the server the whole time from when it left: the
    // server may have it from then on, so it is never cut the moment it leaves. One that has not
    // left by then fails unsent.
    PostConnections::whenLeft(reply, moved);
    checkIdle(reply, watch, timeout, timeout);
    capBody(reply, watch, maxBytes);
    if (!complete)
        return;
    QObject::connect(
        reply, &QNetworkReply::finished, context ? context : reply,
        [reply, watch, complete = std::move(complete)] {
            const Outcome outcome = decode(reply, watch->cut);
            complete(reply, outcome.response, outcome.error);
        },
        Qt::DirectConnection);
}

} // namespace SXNetReply
