/*
 * Converts a chat message body to and from a compact, versioned JSON payload that travels beside a
 * plain text. encode writes the version, the kind's name and that kind's fields, leaving out zero
 * numbers, and returns nothing for a text without extension; plainBody gives the text sent beside
 * it. decode starts from a text body built from the plain text and replaces it only when the
 * payload is a JSON object with a whole version of at least 1 and a known kind; otherwise it marks
 * the result unreadable. Received numbers outside their range read as 0, and addresses other than
 * absolute http(s) URLs read as empty.
 */
#include "platform/messaging/messagepayload.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>

namespace MessagePayload {
namespace {

struct KindName
{
    BodyKind kind;
    const char16_t *name;
};
// The one table that both kindName and kindFromName walk; a kind missing here encodes with an
// empty name, which decode then rejects as unknown.
constexpr std::array kKinds {
    KindName {BodyKind::Text, u"text"},
    KindName {BodyKind::Image, u"image"},
    KindName {BodyKind::Video, u"video"},
    KindName {BodyKind::Location, u"location"},
    KindName {BodyKind::Voice, u"voice"},
    KindName {BodyKind::File, u"file"},
    KindName {BodyKind::Command, u"cmd"},
};

// Addresses are kept only when they are absolute http(s) URLs; anything else reads as none.
QString webAddress(const QJsonValue &value)
{
    const QString text = value.toString();
    if (text.isEmpty())
        return {};
    const QUrl url(text, QUrl::StrictMode);
    // A URL without a host, such as "http:foo", is refused even though it parses.
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != u"http" && url.scheme() != u"https"))
        return {};
    return text;
}

double finiteNumber(const QJsonValue &value, double min, double max)
{
    // A value that is not a number (a string, null or missing) reads as 0.
    const double d = value.toDouble(0);
    // Out of range gives 0 rather than the nearest bound: a latitude of 91 reads as 0, not 90, and
    // so do NaN and infinities.
    return std::isfinite(d) && d >= min && d <= max ? d : 0;
}

// The largest integer a double holds exactly; lengths beyond it are not real files.
constexpr double kMaxExactInteger = 9007199254740992.0;

void putNumber(QJsonObject &object, const QString &key, double value)
{
    // Leaving zero out loses nothing, since decode reads a missing key as 0.
    if (value != 0)
        object.insert(key, value);
}

} // namespace

QString kindName(BodyKind kind)
{
    for (const KindName &k : kKinds) {
        if (k.kind == kind)
            return QString::fromUtf16(k.name);
    }
    return {};
}

std::optional<BodyKind> kindFromName(QStringView name)
{
    for (const KindName &k : kKinds) {
        if (name == QStringView(k.name))
            return k.kind;
    }
    return std::nullopt;
}

QByteArray encode(const MessageBody &body, const QJsonObject &ext)
{
    // The empty result matches decode, which keeps an empty payload as a text built from the plain
    // body.
    if (body.kind == BodyKind::Text && ext.isEmpty())
        return {};
    QJsonObject o {{QStringLiteral("v"), Version}, {QStringLiteral("kind"), kindName(body.kind)}};
    switch (body.kind) {
    case BodyKind::Text:
        break;
    case BodyKind::Command:
        o.insert(QStringLiteral("action"), body.text);
        break;
    case BodyKind::Location:
        o.insert(QStringLiteral("lat"), body.latitude);
        o.insert(QStringLiteral("lng"), body.longitude);
        o.insert(QStringLiteral("address"), body.address);
        break;
    case BodyKind::Image:
    case BodyKind::Video:
    case BodyKind::Voice:
    case BodyKind::File:
        o.insert(QStringLiteral("url"), body.remotePath);
        if (!body.thumbnailRemotePath.isEmpty())
            o.insert(QStringLiteral("thumb"), body.thumbnailRemotePath);
        o.insert(QStringLiteral("name"), body.displayName);
        putNumber(o, QStringLiteral("length"), double(body.fileLength));
        putNumber(o, QStringLiteral("width"), body.size.width());
        putNumber(o, QStringLiteral("height"), body.size.height());
        putNumber(o, QStringLiteral("thumbWidth"), body.thumbnailSize.width());
        putNumber(o, QStringLiteral("thumbHeight"), body.thumbnailSize.height());
        putNumber(o, QStringLiteral("duration"), body.duration);
        break;
    }
    if (!ext.isEmpty())
        o.insert(QStringLiteral("ext"), ext);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QString plainBody(const MessageBody &body)
{
    switch (body.kind) {
    case BodyKind::Text:
    case BodyKind::Command:
        return body.text;
    case BodyKind::Location:
        return body.address;
    default:
        return body.remotePath;
    }
}

Decoded decode(const QString &plain, const QByteArray &payload)
{
    Decoded out;
    // Built first so that every early return still yields the message as its plain text.
    out.body = MessageBody::textBody(plain);
    if (payload.isEmpty())
        return out;

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(payload, &error);
    const QJsonObject o = doc.object();
    const double version = o.value(u"v").toDouble(0);
    // A later version may add fields; the ones read here keep their meaning.
    if (error.error != QJsonParseError::NoError || !doc.isObject() || version < 1
        || version != std::floor(version)) {
        out.readable = false;
        return out;
    }
    if (const QJsonValue ext = o.value(u"ext"); ext.isObject())
        out.ext = ext.toObject();

    const QJsonValue kindValue = o.value(u"kind");
    const std::optional<BodyKind> kind
        = kindValue.isUndefined() ? BodyKind::Text : kindFromName(kindValue.toString());
    if (!kind) {
        out.readable = false;
        return out;
    }

    MessageBody &body = out.body;
    body.kind = *kind;
    switch (*kind) {
    case BodyKind::Text:
        break;
    case BodyKind::Command:
        body.text = o.value(u"action").toString();
        break;
    case BodyKind::Location:
        // The body began as the plain text, which for this kind is only the fallback; the real
        // fields come from the payload.
        body.text.clear();
        body.latitude = finiteNumber(o.value(u"lat"), -90, 90);
        body.longitude = finiteNumber(o.value(u"lng"), -180, 180);
        body.address = o.value(u"address").toString();
        break;
    case BodyKind::Image:
    case BodyKind::Video:
    case BodyKind::Voice:
    case BodyKind::File: {
        body.text.clear();
        body.remotePath = webAddress(o.value(u"url"));
        body.thumbnailRemotePath = webAddress(o.value(u"thumb"));
        body.displayName = o.value(u"name").toString();
        // A length of 5286.7 floors to 5286; a negative length reads as 0.
        body.fileLength = qint64(std::floor(finiteNumber(o.value(u"length"), 0, kMaxExactInteger)));
        constexpr double kMaxSide = 1e6;
        body.size = QSizeF(finiteNumber(o.value(u"width"), 0, kMaxSide),
            finiteNumber(o.value(u"height"), 0, kMaxSide));
        body.thumbnailSize = QSizeF(finiteNumber(o.value(u"thumbWidth"), 0, kMaxSide),
            finiteNumber(o.value(u"thumbHeight"), 0, kMaxSide));
        // The upper bound keeps the conversion to int within range.
        body.duration = int(finiteNumber(o.value(u"duration"), 0, std::numeric_limits<int>::max()));
        break;
    }
    }
    return out;
}

} // namespace MessagePayload
