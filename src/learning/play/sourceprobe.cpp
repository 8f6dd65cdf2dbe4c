/*
 * Decides asynchronously whether a media URL can be opened. Local files are checked on disk, http
 * and https by a HEAD request, and any other scheme fails. Both branches answer through the event
 * loop, tied to `context`.
 */
#include "learning/play/sourceprobe.h"

#include "kit/net/sxnet.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

namespace {
constexpr int kMethodNotAllowed = 405;
constexpr int kNotImplemented = 501;
} // namespace

void probeSource(const QUrl &url, QObject *context, std::function<void(bool ok)> done)
{
    const QString scheme = url.scheme().toLower();
    const bool stream = scheme == QLatin1StringView("http") || scheme == QLatin1StringView("https");
    if (url.isLocalFile() || !stream) {
        // A URL that is neither a local file nor http or https reports false. The zero timer makes
        // `done` run after this call returns.
        const bool ok = url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile();
        QTimer::singleShot(0, context, [done = std::move(done), ok] { done(ok); });
        return;
    }
    QNetworkRequest request(url);
    // The shared transfer timeout ends a silent server in an error, which reports false.
    request.setTransferTimeout(int(SXNet::kTransferTimeout.count()));
    QNetworkReply *reply = SXNet::networkManager()->head(request);
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, done = std::move(done)] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        done(reply->error() == QNetworkReply::NoError || status == kMethodNotAllowed
            || status == kNotImplemented);
    });
    // The reply goes with the screen that asked, if that screen goes first.
    QObject::connect(context, &QObject::destroyed, reply, [reply] {
        reply->abort();
        reply->deleteLater();
    });
}
