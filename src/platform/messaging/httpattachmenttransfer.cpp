#include "platform/messaging/httpattachmenttransfer.h"

#include "platform/messaging/chatserversettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>
#include <QUrlQuery>

namespace {
constexpr int kTransferTimeoutMs = 60'000;

int portOf(const QUrl &url)
{
    return url.port(url.scheme() == u"https" ? 443 : 80);
}
} // namespace

HttpAttachmentTransfer::HttpAttachmentTransfer(QUrl uploadRoot)
    : m_root(ChatServerSettings::isAcceptableUploadUrl(uploadRoot) ? std::move(uploadRoot) : QUrl())
    , m_network(std::make_unique<QNetworkAccessManager>())
{ }

HttpAttachmentTransfer::~HttpAttachmentTransfer() = default;

bool HttpAttachmentTransfer::isAllowedSource(const QUrl &url) const
{
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https")
        && url.scheme() == m_root.scheme()
        && url.host().compare(m_root.host(), Qt::CaseInsensitive) == 0
        && portOf(url) == portOf(m_root) && url.userInfo().isEmpty();
}

void HttpAttachmentTransfer::upload(const QString &filePath, const QString &displayName,
    QObject *context, std::function<void(const QUrl &, const MessagingError &)> done)
{
    auto file = std::make_unique<QFile>(filePath);
    if (!m_root.isValid() || !file->open(QIODevice::ReadOnly)) {
        QMetaObject::invokeMethod(
            context,
            [done] {
                done({},
                    MessagingError(MessagingError::TransferFailed, QStringLiteral("unreadable")));
            },
            Qt::QueuedConnection);
        return;
    }
    QUrl target = m_root.resolved(QUrl(QStringLiteral("upload")));
    QUrlQuery query;
    if (!displayName.isEmpty())
        query.addQueryItem(QStringLiteral("name"), displayName);
    target.setQuery(query);
    QNetworkRequest request(target);
    request.setTransferTimeout(kTransferTimeoutMs);
    // The type of what is really in the file, whatever its name claims.
    const QString type
        = QMimeDatabase().mimeTypeForFile(filePath, QMimeDatabase::MatchContent).name();
    request.setHeader(QNetworkRequest::ContentTypeHeader, type);
    QNetworkReply *reply = m_network->post(request, file.get());
    file->setParent(reply);
    file.release();
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(reply, &QNetworkReply::finished, context, [this, reply, done] {
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        const QUrl url(answer.value(QLatin1String("url")).toString(), QUrl::StrictMode);
        if (reply->error() != QNetworkReply::NoError || !isAllowedSource(url)) {
            done({}, MessagingError(MessagingError::TransferFailed, reply->errorString()));
            return;
        }
        done(url, {});
    });
}

void HttpAttachmentTransfer::download(const QUrl &url, const QString &filePath, qint64 maxBytes,
    QObject *context, std::function<void(const MessagingError &)> done)
{
    auto file = std::make_shared<QSaveFile>(filePath);
    if (!isAllowedSource(url) || !file->open(QIODevice::WriteOnly)) {
        QMetaObject::invokeMethod(
            context,
            [done] {
                done(
                    MessagingError(MessagingError::TransferFailed, QStringLiteral("cannot fetch")));
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    // Redirects could lead off the upload host.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = m_network->get(request);
    auto tooLarge = std::make_shared<bool>(false);
    // Past the limit the transfer stops: by the length the host declares, or by what came.
    auto overLimit = [reply, file, maxBytes, tooLarge](qint64 more) {
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        if ((declared.isValid() && declared.toLongLong() > maxBytes)
            || file->pos() + more > maxBytes) {
            *tooLarge = true;
            reply->abort();
            return true;
        }
        return false;
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [overLimit] { overLimit(0); });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, file, overLimit] {
        if (!overLimit(reply->bytesAvailable()))
            file->write(reply->readAll());
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
    QObject::connect(
        reply, &QNetworkReply::finished, context, [reply, file, done, overLimit, tooLarge] {
            if (!*tooLarge && !overLimit(reply->bytesAvailable()))
                file->write(reply->readAll());
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (*tooLarge) {
                file->cancelWriting();
                done(MessagingError(MessagingError::TransferFailed, QStringLiteral("too large")));
                return;
            }
            if (reply->error() != QNetworkReply::NoError || status != 200 || !file->commit()) {
                file->cancelWriting();
                done(MessagingError(MessagingError::TransferFailed, reply->errorString()));
                return;
            }
            done({});
        });
}
