#include "api/model/qdmodel.h"

#include "kit/categories/stringurl.h"
#include "kit/model/modelconvert.h"

#include <QUrl>

#include <cmath>

using namespace zt::model;

namespace {

// A joined address: what may not stand in a URL (spaces, Chinese file names) is percent-encoded
// in UTF-8, as for every other URL field, so a resource path the server sends unencoded still
// gives its picture. Existing escapes and the URL's delimiters stay as they are.
QUrl strictUrl(const QString &text)
{
    QUrl url(urlEncodedString(text), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

// The prefix joined with the server's path, when the join stays on the prefix's server: a path
// such as "@evil.example/x.jpg" or ".evil.example/x.jpg" turns the prefix's host into user
// information or a longer name. Such a join gives no URL.
QUrl joinedUrl(const QString &prefix, const QString &path)
{
    const QUrl root(prefix);
    const QUrl url = strictUrl(prefix + path);
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == u"https" ? 443 : 80); };
    if (!url.isValid() || !root.isValid() || url.scheme() != root.scheme()
        || url.host() != root.host() || port(url) != port(root)
        || url.userInfo() != root.userInfo())
        return {};
    return url;
}

} // namespace

QDModel::QDModel() = default;
QDModel::~QDModel() = default;

QString QDModel::dateFormat() const
{
    return QStringLiteral("yyyy-MM-dd HH:mm:ss");
}

QString QDModel::urlPrefix() const
{
    return {};
}

void QDModel::didConvert(const QJsonObject &json, const ModelTable &table)
{
    if (!table.hasUrl && !table.hasDate)
        return;
    const QString prefix = table.hasUrl ? urlPrefix() : QString();
    for (const PropertyAttr &attr : table.properties) {
        if (attr.kind == PropertyKind::Url && !prefix.isNull()) {
            const QJsonValue v = json.value(QLatin1StringView(attr.latin1Name));
            if (v.isString()) {
                QUrl url = joinedUrl(prefix, v.toString());
                detail::writeProperty(this, attr, &url);
            }
        } else if (attr.kind == PropertyKind::DateTime) {
            const QJsonValue v = json.value(QLatin1StringView(attr.latin1Name));
            if (!v.isDouble())
                continue;
            // The server sends milliseconds; whole seconds are kept, the rest cut toward zero.
            const double ms = v.toDouble();
            if (!std::isfinite(ms) || std::fabs(ms) > 9.0e18)
                continue;
            const qint64 wholeMs = v.toInteger(qint64(ms));
            QDateTime date = QDateTime::fromSecsSinceEpoch(wholeMs / 1000);
            detail::writeProperty(this, attr, &date);
        }
    }
}

ZT_DEFINE_MODEL(QDModel)
