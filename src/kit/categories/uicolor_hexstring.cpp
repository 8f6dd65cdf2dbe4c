/*
 * Turns hex colour texts into QColor values. Each of the two text entry points keeps its own
 * static cache, so one text read as RGBA and as ARGB never shares an entry. A call lowercases the
 * text, looks it up under the cache's mutex, and on a miss parses and stores it while still
 * holding the lock, so two threads asking for the same new text parse it once. Parsing drops a
 * leading "#", doubles three digits into six and scans the digits as one 32-bit number whose bytes
 * become the channels; colorWithHex builds its colour directly and uses no cache.
 */
#include "kit/categories/uicolor_hexstring.h"

#include <QHash>
#include <QMutex>

namespace {

enum class Order { RGBA, ARGB };

struct ColorCache
{
    QMutex mutex;
    QHash<QString, QColor> colors;
    ColorCache() { colors.reserve(32); }
};

// Reads like a hex scanner: leading white space and an optional "0x" skipped, then digits up to
// the first character that is not one; 0 when there are none; saturates instead of wrapping.
quint32 scanHex(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    // The "0x" prefix is skipped only when both characters are present, so a lone "0" is read as
    // the digit zero.
    if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X'))
        i += 2;
    quint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            break;
        // Clamping at each step keeps the running value within 64 bits: once it reaches 0xffffffff
        // it stays there, so ten digits "fffffffff1" give 0xffffffff and not their low 32 bits.
        value = std::min<quint64>(value * 16 + quint64(digit), 0xffffffffULL);
    }
    return quint32(value);
}

QColor parse(const QString &lowered, Order order)
{
    QStringView rest(lowered);
    if (rest.startsWith(u'#'))
        rest = rest.mid(1);
    // The eight-digit case is decided on the text after "#" and before any doubling, so "abc"
    // doubled to six digits still counts as opaque.
    const bool eight = rest.size() == 8;
    QString digits;
    if (rest.size() == 3) {
        for (QChar c : rest)
            digits.append(c).append(c);
    } else {
        digits = rest.toString();
    }
    const quint32 n = scanHex(digits);
    // Example: "#12345678" scans as 0x12345678, so b3=0x12, b2=0x34, b1=0x56, b0=0x78; RGBA makes
    // alpha 0x78, ARGB makes alpha 0x12 and red 0x34. For "ff8000", b3 is 0 and b2, b1, b0 are
    // red, green and blue.
    const int b3 = int((n >> 24) & 0xff), b2 = int((n >> 16) & 0xff), b1 = int((n >> 8) & 0xff),
              b0 = int(n & 0xff);
    // Every length other than eight, including four, five or seven digits, takes the low three
    // bytes as red, green and blue with full alpha.
    if (!eight)
        return QColor(b2, b1, b0, 255);
    return order == Order::RGBA ? QColor(b3, b2, b1, b0) : QColor(b2, b1, b0, b3);
}

QColor cached(ColorCache &cache, const QString &text, Order order)
{
    // A null text returns an invalid colour and never touches the cache; an empty but non-null
    // text is parsed and scans to 0, which is opaque black.
    if (text.isNull())
        return {};
    // Lowercasing makes "#FFF" and "#fff" one cache entry, and parse receives the lowered key.
    const QString key = text.toLower();
    QMutexLocker lock(&cache.mutex);
    auto it = cache.colors.constFind(key);
    if (it != cache.colors.constEnd())
        return *it;
    const QColor color = parse(key, order);
    cache.colors.insert(key, color);
    return color;
}

} // namespace

namespace UIColorHexString {

QColor colorWithHexString(const QString &text)
{
    // A function-local static, created once on first use; it is separate from the ARGB cache
    // below.
    static ColorCache cache;
    return cached(cache, text, Order::RGBA);
}

QColor colorWithHexARGBString(const QString &text)
{
    static ColorCache cache;
    return cached(cache, text, Order::ARGB);
}

QColor colorWithHex(quint32 rgb, float alpha)
{
    QColor c(int((rgb >> 16) & 0xff), int((rgb >> 8) & 0xff), int(rgb & 0xff));
    // The alpha is clamped, so 1.5 gives an opaque colour and -1 a fully transparent one.
    c.setAlphaF(std::clamp(alpha, 0.0f, 1.0f));
    return c;
}

} // namespace UIColorHexString
