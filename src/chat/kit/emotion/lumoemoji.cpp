/*
 * Converts between the chat's bracketed emoticon codes and emoji characters, with kEmoji as the
 * one table for both directions and for the keyboard's list. emojiWithCode builds each emoji's
 * text from its code point. stringContainsEmoji walks a text grapheme by grapheme and tests each
 * one against code point ranges.
 */
#include "chat/kit/emotion/lumoemoji.h"

#include <QTextBoundaryFinder>

#include <array>

namespace {

struct EmojiCode
{
    quint32 codePoint;
    const char16_t *code;
};

// The chat's emoji and their codes on the wire, one to one, in the keyboard's order.
constexpr std::array<EmojiCode, 35> kEmoji {{
    {0x1F60A, u"[):]"},
    {0x1F603, u"[:D]"},
    {0x1F609, u"[;)]"},
    {0x1F62E, u"[:-o]"},
    {0x1F60B, u"[:p]"},
    {0x1F60E, u"[(H)]"},
    {0x1F621, u"[:@]"},
    {0x1F616, u"[:s]"},
    {0x1F633, u"[:$]"},
    {0x1F61E, u"[:(]"},
    {0x1F62D, u"[:'(]"},
    {0x1F610, u"[:|]"},
    {0x1F607, u"[(a)]"},
    {0x1F62C, u"[8o|]"},
    {0x1F606, u"[8-|]"},
    {0x1F631, u"[+o(]"},
    {0x1F385, u"[<o)]"},
    {0x1F634, u"[|-)]"},
    {0x1F615, u"[*-)]"},
    {0x1F637, u"[:-#]"},
    {0x1F62F, u"[:-*]"},
    {0x1F60F, u"[^o)]"},
    {0x1F611, u"[8-)]"},
    {0x1F496, u"[(|)]"},
    {0x1F494, u"[(u)]"},
    {0x1F319, u"[(S)]"},
    {0x1F31F, u"[(*)]"},
    {0x1F31E, u"[(#)]"},
    {0x1F308, u"[(R)]"},
    {0x1F60D, u"[({)]"},
    {0x1F61A, u"[(})]"},
    {0x1F48B, u"[(k)]"},
    {0x1F339, u"[(F)]"},
    {0x1F342, u"[(W)]"},
    {0x1F44D, u"[(D)]"},
}};

bool isEmojiGrapheme(QStringView g)
{
    const char16_t hs = g[0].unicode();
    if (hs >= 0xD800 && hs <= 0xDBFF) {
        if (g.size() < 2)
            return false;
        const char16_t ls = g[1].unicode();
        // Rebuilds the code point from a surrogate pair. For example, 0xD83D 0xDE0A gives
        // 0x3D*0x400 + 0x20A + 0x10000 = 0x1F60A. A lone high surrogate counts as no emoji.
        const quint32 cp = (quint32(hs) - 0xD800) * 0x400 + (quint32(ls) - 0xDC00) + 0x10000;
        return cp >= 0x1D000 && cp <= 0x1F77F;
    }
    // Any other single unit is tested against fixed BMP ranges and points.
    if (g.size() == 1) {
        return (hs >= 0x2100 && hs <= 0x27FF) || (hs >= 0x2B05 && hs <= 0x2B07)
            || (hs >= 0x2934 && hs <= 0x2935) || (hs >= 0x3297 && hs <= 0x3299) || hs == 0x00A9
            || hs == 0x00AE || hs == 0x303D || hs == 0x3030 || hs == 0x2B55 || hs == 0x2B1C
            || hs == 0x2B1B || hs == 0x2B50;
    }
    return g[1].unicode() == 0x20E3; // a keycap
}

} // namespace

QString LumoEmoji::emojiWithCode(quint32 c)
{
    // Writes a four-byte UTF-8 sequence with the lead byte fixed at 0xF0, so the code point must
    // lie in 0x10000–0x3FFFF. For example, 0x1F60A gives the bytes F0 9F 98 8A.
    const char bytes[4] = {char(0xF0), char(0x80 | ((c >> 12) & 0x3F)),
        char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
    return QString::fromUtf8(bytes, 4);
}

QStringList LumoEmoji::allEmoji()
{
    return LumoEmojiEmoticons::allEmoticons();
}

bool LumoEmoji::stringContainsEmoji(const QString &text)
{
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = graphemes.toNextBoundary();
        // toNextBoundary returns -1 past the last boundary; treating that as the end of the text
        // keeps the loop from spinning. An empty text never enters the loop and gives false.
        if (end <= start)
            end = text.size();
        if (isEmojiGrapheme(QStringView(text).sliced(start, end - start)))
            return true;
        start = end;
    }
    return false;
}

QStringList LumoEmojiEmoticons::allEmoticons()
{
    QStringList all;
    // The result holds one emoji per kEmoji entry, 35 in all, in table order.
    all.reserve(qsizetype(kEmoji.size()));
    for (const EmojiCode &e : kEmoji)
        all.append(LumoEmoji::emojiWithCode(e.codePoint));
    return all;
}

// Each entry of the ZT_EMOTICONS list becomes a named accessor that returns the emoji for its code
// point.
#define ZT_DEFINE_EMOTICON(name, code)                                                             \
    QString LumoEmojiEmoticons::name()                                                             \
    {                                                                                              \
        return LumoEmoji::emojiWithCode(code);                                                     \
    }
ZT_EMOTICONS(ZT_DEFINE_EMOTICON)
#undef ZT_DEFINE_EMOTICON

QString LumoConvertToCommonEmoticonsHelper::convertToCommonEmoticons(const QString &text)
{
    QString out = text;
    for (const EmojiCode &e : kEmoji)
        out.replace(LumoEmoji::emojiWithCode(e.codePoint), QString::fromUtf16(e.code));
    return out;
}

QString LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const QString &text)
{
    QString out = text;
    for (const EmojiCode &e : kEmoji) {
        // Scanning stops once no '[' is left. No code has a bracket inside it, so none is part of
        // another, and the table order does not change the result.
        if (out.contains(u'['))
            out.replace(QString::fromUtf16(e.code), LumoEmoji::emojiWithCode(e.codePoint));
    }
    return out;
}

QString LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(const QVariant &text)
{
    // A non-string variant, including an invalid one, gives an empty string.
    if (text.typeId() != QMetaType::QString)
        return {};
    return convertToSystemEmoticons(text.toString());
}
