#pragma once

#include <QString>

// Spells a Chinese text in toneless upper-case pinyin, and gives the index letter under which
// a name is filed in an alphabetical list. Keeps no state; safe on any thread.
class LumoChineseToPinyin final
{
public:
    LumoChineseToPinyin() = delete;

    // The text encoded in GB18030, character by character: ASCII stays (with ` to ~ and DEL
    // lowered by 32, so a to z become A to Z), GB2312 characters give their syllable,
    // everything else gives nothing. Null for a null or empty text; empty when the text
    // cannot be encoded (a lone surrogate).
    static QString pinyinFromChineseString(const QString &text);

    // 'A' to 'Z' for a text starting with a Latin letter or an ideograph of U+4E00 to U+9FA5
    // with a reading; '#' for anything else.
    static char sortSectionTitle(const QString &text);
};
