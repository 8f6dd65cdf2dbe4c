#include "kit/net/sxnetreply.h"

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

} // namespace

Outcome decode(QNetworkReply *reply)
{
    Outcome out;
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusAttribute.isValid()) { // nothing came back from a server
        out.error = SXNetError {SXNetError::Kind::Transport, 0, reply->errorString()};
        return out;
    }
    const int status = statusAttribute.toInt();
    const QByteArray body = reply->readAll();
    const QByteArray mime = mimeType(reply);

    if (!acceptableContentType(mime) && !(mime.isEmpty() && body.isEmpty())) {
        out.error = SXNetError {SXNetError::Kind::NotJson, status,
            QStringLiteral("Request failed: unacceptable content-type: %1")
                .arg(QString::fromLatin1(mime))};
        return out;
    }
    if (status < 200 || status > 299) {
        const QString reason
            = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString().toLower();
        out.error = SXNetError {SXNetError::Kind::HttpStatus, status,
            QStringLiteral("Request failed: %1 (%2)").arg(reason).arg(status)};
    }
    if (body.trimmed().isEmpty())
        return out; // no content: nothing decoded, not an error of its own
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (!out.error) {
            out.error = SXNetError {SXNetError::Kind::NotJson, status,
                QStringLiteral("The data couldn't be read because it isn't in "
                               "the correct format.")};
        }
        return out;
    }
    out.response
        = document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    return out;
}

void finishOnce(QNetworkReply *reply, QObject *context, SXNetComplete complete)
{
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    if (!complete)
        return;
    QObject::connect(
        reply, &QNetworkReply::finished, context ? context : reply,
        [reply, complete = std::move(complete)] {
            const Outcome outcome = decode(reply);
            complete(reply, outcome.response, outcome.error);
        },
        Qt::DirectConnection);
}

} // namespace SXNetReply
