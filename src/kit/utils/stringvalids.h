#pragma once

#include <QString>

// Checks of what a person typed into account fields.
namespace StringValids {

// The whole text is: one or more characters, "@", one or more labels of letters, digits and "-"
// each followed by ".", then at least two letters.
bool isEmail(const QString &text);
// Non-empty and every character is in U+4E00..U+9FA5.
bool isChinese(const QString &text);
// The MD5 of the UTF-8 text as 32 lower-case hex digits; a null string for an empty text.
QString stringFromMD5(const QString &text);

} // namespace StringValids
