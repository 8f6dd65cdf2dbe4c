/*
 * Name helpers that test only ASCII ranges, so letters such as accented capitals are neither
 * converted nor counted as letters.
 */
#include "kit/categories/humpname.h"

namespace {
bool isAsciiUpper(QChar c)
{
    return c.unicode() >= 'A' && c.unicode() <= 'Z';
}
bool isAsciiLower(QChar c)
{
    return c.unicode() >= 'a' && c.unicode() <= 'z';
}
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}
} // namespace

QString lowercaseHumpNameString(QStringView name)
{
    QString out;
    out.reserve(name.size() + 4);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (isAsciiUpper(c)) {
            // A leading capital gets no underscore: UserName becomes user_name, not _user_name.
            // Each later capital adds one, so URL becomes u_r_l.
            if (i > 0)
                out += u'_';
            out += QChar(c.unicode() - 'A' + 'a');
        } else {
            out += c;
        }
    }
    return out;
}

bool hasLowerCharPrefix(QStringView text)
{
    return !text.isEmpty() && isAsciiLower(text.front());
}

bool hasUpperCharPrefix(QStringView text)
{
    return !text.isEmpty() && isAsciiUpper(text.front());
}

bool isFullNumber(QStringView text)
{
    // Only the first and last characters are checked: "12a3" is false, "a12b" is true, and the
    // empty text is true.
    return text.isEmpty() || (!isAsciiDigit(text.front()) && !isAsciiDigit(text.back()));
}
