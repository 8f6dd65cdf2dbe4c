#pragma once

#include <QString>

// Camel-case names to lower case with underscores: userName and UserName -> user_name,
// URL -> u_r_l. Only ASCII capitals change.
QString lowercaseHumpNameString(QStringView name);
// Whether the text is non-empty and begins with an ASCII lower-case / capital letter.
bool hasLowerCharPrefix(QStringView text);
bool hasUpperCharPrefix(QStringView text);
// True when the text neither begins nor ends with a decimal digit (the empty text too).
bool isFullNumber(QStringView text);
