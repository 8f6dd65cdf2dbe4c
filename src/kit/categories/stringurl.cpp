/*
 * Percent-encodes and decodes URL text, and splits URL strings by hand at '?' and '#'. Two
 * encoders share percentEncode but keep different sets. urlEncode keeps only the unreserved
 * characters of the chosen encoding. urlEncodedString keeps every character that may appear in a
 * URL, '%' included, so escapes already present pass through. The query helpers neither decode nor
 * encode keys and values.
 */
#include "kit/categories/stringurl.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool isUnreserved(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'
        || c == '.' || c == '_' || c == '~';
}

bool isUrlCharacter(uchar c)
{
    // Keeping '%' and '#' leaves the escapes and fragment of an already encoded URL intact; a
    // space still becomes %20.
    static constexpr char kept[] = "!$&'()*+,-./:;=?@_~%#[]";
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    for (const char *k = kept; *k; ++k) {
        if (uchar(*k) == c)
            return true;
    }
    return false;
}

template<class Keep> QString percentEncode(const QByteArray &bytes, Keep keep)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(bytes.size());
    // Each byte is handled on its own with capital hex digits, so the two UTF-8 bytes of 'é'
    // become %C3%A9.
    for (char ch : bytes) {
        const auto c = uchar(ch);
        if (keep(c)) {
            out += QLatin1Char(char(c));
        } else {
            out += u'%';
            out += QLatin1Char(hex[c >> 4]);
            out += QLatin1Char(hex[c & 0xf]);
        }
    }
    return out;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QString urlEncode(QStringView text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    const QByteArray bytes = encoder.encode(text);
    return percentEncode(bytes, isUnreserved);
}

QString urlDecode(QStringView text, QStringConverter::Encoding encoding)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    QStringEncoder encoder(encoding);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            // A '%' needs two characters after it; a trailing "%4" fails the whole decode with a
            // null text.
            if (i + 2 >= text.size())
                return {};
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0)
                return {};
            // hi and lo are each 0 to 15, so the byte is 0 to 255: %41 gives 0x41.
            bytes.append(char(hi * 16 + lo));
            i += 2;
        } else {
            // A literal character is encoded as it stands, so '+' stays '+' instead of becoming a
            // space.
            bytes.append(encoder.encode(text.mid(i, 1)));
        }
    }
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    // Decoding an empty input gives a null QString. It is made empty and non-null so that null
    // keeps meaning failure.
    if (out.isNull())
        out = QStringLiteral("");
    return out;
}

QString urlEncodedString(QStringView text)
{
    return percentEncode(text.toUtf8(), isUrlCharacter);
}

QHash<QString, QString> urlQuery(QStringView urlText)
{
    QHash<QString, QString> out;
    QStringView text = urlText;
    // The fragment is cut off first, so a '?' inside it is not taken as the start of the query.
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text = text.left(hash);
    const qsizetype question = text.indexOf(u'?');
    if (question < 0)
        return out;
    const QStringView query = text.mid(question + 1);
    // Empty pieces, such as those from "&&" or a trailing '&', are skipped.
    for (QStringView piece : query.split(u'&', Qt::SkipEmptyParts)) {
        const auto parts = piece.split(u'=');
        // A bare key such as ?debug maps to an empty text, and a piece such as =x stores x under
        // the empty key.
        if (parts.size() == 1) {
            if (!parts.first().isEmpty())
                out.insert(parts.first().toString(), QStringLiteral(""));
        } else {
            // Only the text between the first and second '=' is the value, so a=b=c gives a -> b.
            // A repeated key keeps its last value.
            out.insert(parts.at(0).toString(), parts.at(1).toString());
        }
    }
    return out;
}

QString urlPath(QStringView urlText)
{
    QStringView text = urlText;
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text = text.left(hash);
    if (const qsizetype question = text.indexOf(u'?'); question >= 0)
        text = text.left(question);
    return text.toString();
}

QString urlAnchor(QStringView urlText)
{
    const qsizetype hash = urlText.indexOf(u'#');
    // No '#' gives an empty, non-null text, and a trailing '#' also gives an empty text.
    return hash < 0 ? QStringLiteral("") : urlText.mid(hash + 1).toString();
}

QString urlQueryString(const QVariantMap &entries)
{
    QStringList parts;
    parts.reserve(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        parts.append(it.key() + u'=' + it.value().toString());
    return parts.join(u'&');
}

QString urlQueryString(const QList<std::pair<QString, QString>> &pairs)
{
    QStringList parts;
    parts.reserve(pairs.size());
    for (const auto &[key, value] : pairs)
        parts.append(key + u'=' + value);
    // Pairs keep their given order, duplicates included.
    return parts.join(u'&');
}
