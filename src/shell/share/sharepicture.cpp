/*
 * Fetches a share picture with one GET through the app's shared network manager and hands the
 * callback the bytes, or empty bytes. A refused address also answers on a later event-loop turn,
 * so callers always get their answer after fetch returns.
 */
#include "shell/share/sharepicture.h"

#include "kit/net/sxnet.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <memory>

void SharePicture::fetch(
    const QUrl &url, QObject *context, std::function<void(const QByteArray &)> done)
{
    if (!context || !done)
        return;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        QTimer::singleShot(0, context, [done = std::move(done)] { done({}); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(kTimeout.count()));
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = SXNet::networkManager()->get(request);
    // The reply goes with the screen that asked, so a closed screen stops its transfer.
    reply->setParent(context);
    // Shared by both handlers: it is set when the cap is passed, so the finished handler answers
    // empty whatever error the aborted reply reports.
    auto tooBig = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
        [reply, tooBig](qint64 received, qint64 total) {
            // total is the declared length (-1 when unknown), so a reply announced at 3 MB is
            // aborted at its first progress against the 2 MB cap.
            if (received > kMaxBytes || total > kMaxBytes) {
                *tooBig = true;
                reply->abort();
            }
        });
    QObject::connect(
        reply, &QNetworkReply::finished, context, [reply, tooBig, done = std::move(done)] {
            // deleteLater is used because the reply is still emitting finished.
            reply->deleteLater();
            const bool ok = reply->error() == QNetworkReply::NoError && !*tooBig;
            done(ok ? reply->readAll() : QByteArray());
        });
}
