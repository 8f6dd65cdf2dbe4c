#pragma once

#include <QString>

// The MD5 digest of the text's UTF-8 bytes (up to the first zero byte) as 32 lower-case hex
// digits. Passwords travel this way; study and download keys use it too.
QString md5String(QStringView text);
