/*
 * Checks the Chinese to pinyin helpers. pinyinFromChineseString upper-cases every byte from 0x60
 * to 0x7F and spells ideographs by the byte codes of a multibyte encoding, in a first and a second
 * level. Anything it cannot spell adds nothing, and a lone surrogate empties the whole result.
 * sortSectionTitle files text under an upper-case initial letter or '#'. The letter comes from the
 * generated initialLetters table, which has one entry per ideograph from 0x4E00 to 0x9FA5.
 */
#include "chat/kit/pinyin/lumochinesetopinyin.h"
#include "chat/kit/pinyin/pinyintables.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class ChineseToPinyinTest final : public QObject
{
    Q_OBJECT

private slots:
    void spellsTextByte_data();
    void spellsTextByte();
    void nullAndEmptyGiveNull();
    void loneSurrogateGivesEmptyText();
    void filesUnderInitialLetter_data();
    void filesUnderInitialLetter();
    void initialTableHoldsOnlyReadingLetters();
};

void ChineseToPinyinTest::spellsTextByte_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pinyin");
    QTest::newRow("two characters") << u"张三"_s << u"ZHANGSAN"_s;
    QTest::newRow("lower-case letters") << u"abc"_s << u"ABC"_s;
    QTest::newRow("blank and upper case stay") << u"Li 李"_s << u"LI LI"_s;
    // Every byte from 0x60 to 0x7F loses 0x20, not just a to z: '{' 0x7B becomes '[' 0x5B, and DEL
    // 0x7F becomes '_' 0x5F.
    QTest::newRow("not only letters are lowered") << u"x{y}"_s << u"X[Y]"_s;
    QTest::newRow("backquote bar tilde delete") << u"`|~\x7f"_s << u"@\\^_"_s;
    QTest::newRow("digits and punctuation stay") << u"0-9?"_s << u"0-9?"_s;
    // A full-width letter is dropped rather than turned into its ASCII letter.
    QTest::newRow("full-width letter adds nothing") << u"Ａ1"_s << u"1"_s;
    QTest::newRow("symbol row adds nothing") << u"、。"_s << QString();
    QTest::newRow("lead byte below A1 adds nothing") << u"丂"_s << QString();
    // A whole surrogate pair is skipped and its neighbours are kept, unlike the lone surrogates
    // below.
    QTest::newRow("four-byte emoji adds nothing") << u"a😀b"_s << u"AB"_s;
    QTest::newRow("four-byte BMP ideograph adds nothing") << u"㐀x"_s << u"X"_s;
    // Readings with u-umlaut are spelled with plain U: NU for 女, NUE for 虐.
    QTest::newRow("u with umlaut is U") << u"吕女虐"_s << u"LUNUNUE"_s;
    QTest::newRow("level-1 first and last codes") << u"啊座"_s << u"AZUO"_s;
    // Each character gets one fixed reading, here LIAO for 了 and ZUO for 柞.
    QTest::newRow("level-1 by its filed reading") << u"了柞国"_s << u"LIAOZUOGUO"_s;
    QTest::newRow("level-2 first codes") << u"亍兀丐廿"_s << u"CHUWUGAINIAN"_s;
    QTest::newRow("level-2 last codes") << u"鼾齄"_s << u"HANZHA"_s;
}

// Expected texts are compared as plain strings: an empty result is "", never null.
void ChineseToPinyinTest::spellsTextByte()
{
    QFETCH(QString, text);
    QFETCH(QString, pinyin);
    const QString result = LumoChineseToPinyin::pinyinFromChineseString(text);
    QCOMPARE(result, pinyin);
    QVERIFY(!result.isNull());
}

// Null and empty input give a null result. Input whose characters all drop out gives an empty but
// non-null one.
void ChineseToPinyinTest::nullAndEmptyGiveNull()
{
    QVERIFY(LumoChineseToPinyin::pinyinFromChineseString(QString()).isNull());
    QVERIFY(LumoChineseToPinyin::pinyinFromChineseString(u""_s).isNull());
}

void ChineseToPinyinTest::loneSurrogateGivesEmptyText()
{
    // One lone high or low surrogate empties the whole result, even with 张 or abc beside it.
    for (const QString &text :
        QStringList {QString(QChar(0xD83D)), u"张"_s + QChar(0xDE00), QChar(0xDC00) + u"abc"_s}) {
        const QString result = LumoChineseToPinyin::pinyinFromChineseString(text);
        QVERIFY2(result.isEmpty() && !result.isNull(), qPrintable(text));
    }
}

void ChineseToPinyinTest::filesUnderInitialLetter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<char>("title");
    // Latin letters file under themselves in upper case. Text whose first character is neither an
    // ASCII letter nor an ideograph from 0x4E00 to 0x9FA5 gives '#'.
    QTest::newRow("张伟") << u"张伟"_s << 'Z';
    QTest::newRow("李") << u"李"_s << 'L';
    QTest::newRow("bob") << u"bob"_s << 'B';
    QTest::newRow("Qi") << u"Qi"_s << 'Q';
    QTest::newRow("digit") << u"3号"_s << '#';
    QTest::newRow("accented Latin") << u"Émile"_s << '#';
    QTest::newRow("full-width letter") << u"Ａ"_s << '#';
    QTest::newRow("extension A ideograph") << u"㐀"_s << '#';
    QTest::newRow("emoji") << u"😀"_s << '#';
    QTest::newRow("empty") << u""_s << '#';
    QTest::newRow("null") << QString() << '#';
    QTest::newRow("first of the block") << u"一"_s << 'Y';
    // 0x9FA5 is the last table entry and gives 'Y'; 0x9FA6 falls outside the table and gives '#'.
    QTest::newRow("last of the block") << QString(QChar(0x9FA5)) << 'Y';
    QTest::newRow("after the block") << QString(QChar(0x9FA6)) << '#';
    // An ideograph inside the block with no reading is stored as '#' and keeps it.
    QTest::newRow("no Mandarin reading") << u"兙"_s << '#';
    for (const auto &[character, letter] :
        {std::pair {u"丁"_s, 'D'}, {u"丂"_s, 'K'}, {u"七"_s, 'Q'}, {u"万"_s, 'W'}, {u"中"_s, 'Z'},
            {u"国"_s, 'G'}, {u"女"_s, 'N'}, {u"欧"_s, 'O'}, {u"阿"_s, 'A'}, {u"鹅"_s, 'E'}})
        QTest::newRow(qPrintable(character)) << character << letter;
}

void ChineseToPinyinTest::filesUnderInitialLetter()
{
    QFETCH(QString, text);
    QFETCH(char, title);
    QCOMPARE(LumoChineseToPinyin::sortSectionTitle(text), title);
}

// The generator's output: one entry per ideograph, letters only where a syllable can begin.
void ChineseToPinyinTest::initialTableHoldsOnlyReadingLetters()
{
    // 20902 is 0x9FA5 - 0x4E00 + 1. Entries are lower case, at most 16 are '#', and none is i, u
    // or v, since no syllable begins with those letters.
    const QByteArray initials(pinyintables::initialLetters);
    QCOMPARE(initials.size(), 20902);
    QVERIFY(initials.count('#') <= 16);
    for (const char letter : initials)
        QVERIFY2(letter == '#'
                || (letter >= 'a' && letter <= 'z' && letter != 'i' && letter != 'u'
                    && letter != 'v'),
            &letter);
}

// Uses the no-application main, since these tests create no widgets.
QTEST_APPLESS_MAIN(ChineseToPinyinTest)
#include "tst_chinesetopinyin.moc"
