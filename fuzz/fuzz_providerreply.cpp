// Arbitrary bytes as a sign-in provider's token reply. Nothing may crash or trip a sanitizer.
// The first byte picks the road:
//   0: the bytes as a reply: read in QQ's "callback( ... );" wrapper they say what they say bare,
//      and a form read never names an empty key
//   1: pairs (separated by byte 0x00: key, value, key, ...) sent form-encoded as a browser's form
//      encoder writes them: they read back as sent, the last of a repeated key counting
//   2: the same pairs as a JSON object, bare and in QQ's wrapper: they read back as sent
#include "fuzzfile.h"
#include "platform/services/oauth/providerprotocol.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

void asReply(const QByteArray &bytes)
{
    const QVariantMap values = readProviderReply(bytes);
    const QByteArray content = bytes.trimmed();
    if (content.startsWith('{')) {
        if (readProviderReply("callback( " + bytes + " );") != values)
            __builtin_trap();
    } else if (!content.startsWith("callback(") && values.contains(QString())) {
        __builtin_trap();
    }
}

// The pairs in the input, each text as valid UTF-8, and what a reader keeps of them.
QList<std::pair<QString, QString>> pairsOf(const QByteArray &bytes, QVariantMap *kept)
{
    const QList<QByteArray> fields = bytes.split('\0');
    QList<std::pair<QString, QString>> pairs;
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        pairs.append({QString::fromUtf8(fields.at(i)), QString::fromUtf8(fields.at(i + 1))});
        if (!pairs.constLast().first.isEmpty())
            kept->insert(pairs.constLast().first, pairs.constLast().second);
    }
    return pairs;
}

// application/x-www-form-urlencoded as a browser writes it: a space as "+", all but a few
// characters percent-encoded.
QByteArray formEncoded(const QString &text)
{
    QByteArray encoded;
    for (const char c : text.toUtf8()) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || c == '*' || c == '-' || c == '.' || c == '_';
        if (kept)
            encoded += c;
        else if (c == ' ')
            encoded += '+';
        else
            encoded += '%' + QByteArray::number(uchar(c), 16).rightJustified(2, '0').toUpper();
    }
    return encoded;
}

void asForm(const QByteArray &bytes)
{
    QVariantMap kept;
    QByteArray body;
    for (const auto &[key, value] : pairsOf(bytes, &kept))
        body += (body.isEmpty() ? "" : "&") + formEncoded(key) + '=' + formEncoded(value);
    if (readProviderReply(body) != kept)
        __builtin_trap();
}

void asJson(const QByteArray &bytes)
{
    QVariantMap kept;
    QJsonObject object;
    for (const auto &[key, value] : pairsOf(bytes, &kept))
        object.insert(key, value);
    // A JSON object keeps an empty key too.
    kept = object.toVariantMap();
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    if (readProviderReply(json) != kept || readProviderReply("callback( " + json + " );") != kept)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneRoadOf(data, size, {asReply, asForm, asJson});
}
