/*
 * Standalone checks of typed account text plus an MD5 helper; each pattern is compiled once, in a
 * function-local static.
 */
#include "kit/utils/stringvalids.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace StringValids {

bool isEmail(const QString &text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(.+@([A-Za-z0-9-]+\.)+[A-Za-z]{2}[A-Za-z]*)")));
    return re.match(text).hasMatch();
}

bool isChinese(const QString &text)
{
    // Without this check an empty text would pass the loop and count as Chinese.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c.unicode() < 0x4E00 || c.unicode() > 0x9FA5)
            return false;
    }
    return true;
}

QString stringFromMD5(const QString &text)
{
    if (text.isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

} // namespace StringValids
