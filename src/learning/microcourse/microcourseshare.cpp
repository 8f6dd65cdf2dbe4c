#include "learning/microcourse/microcourseshare.h"

#include "api/serverroots.h"
#include "kit/net/sxnet.h"

#include <QNetworkReply>
#include <QTimer>

namespace MicroCourseShare {

QString shareLink(const QString &courseId)
{
    return ServerRoots::shareSite() + QStringLiteral("/api/tabChannelCourseEntity_share/")
        + QString::fromLatin1(QUrl::toPercentEncoding(courseId));
}

QString shareText(const QString &name, const QString &link)
{
    return name + link + u'\n';
}

QUrl pictureUrl(const QString &imageUrl)
{
    if (!imageUrl.isEmpty())
        return QUrl(imageUrl);
    return QUrl(ServerRoots::secondResourceServer() + QStringLiteral("/data/pic/kivanto.png"));
}

void fetch(const QUrl &url, QObject *context, std::function<void(const QByteArray &data)> complete)
{
    auto finish = [complete = std::move(complete)](const QByteArray &data) {
        if (complete)
            complete(data);
    };
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        QTimer::singleShot(0, context, [finish] { finish({}); });
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(int(kTimeout.count()));
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = SXNet::networkManager()->get(request);
    // A picture that says or turns out to be too big is not read to its end.
    QObject::connect(
        reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            if (received > kMaxBytes || total > kMaxBytes)
                reply->abort();
        });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, finish] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray data = ok ? reply->read(kMaxBytes + 1) : QByteArray();
        finish(data.size() > kMaxBytes ? QByteArray() : data);
    });
    // The reply outlives a context that went first; it is then dropped unread.
    QObject::connect(context, &QObject::destroyed, reply, [reply] {
        reply->abort();
        reply->deleteLater();
    });
}

} // namespace MicroCourseShare
