/*
 * Checks the emoji kit with Qt Test: the fixed emoji list, the two-way conversion between emoji
 * and bracketed wire codes, the whole-grapheme emoji test, and the escape that turns text into
 * runs of words and picture attachments. The escape comes from sharedInstance(), so the slot that
 * configures it puts its pattern, dictionary and image lookup back before it asserts anything.
 */
#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/emotion/lumoemotionescape.h"
#include "platform/core/appdirs.h"
#include "platform/foundation/propertylist.h"
#include "support/testdatadir.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestEmoji : public QObject
{
    Q_OBJECT
private slots:
    void theListHasThirtyFiveOneToOnePairs()
    {
        const QStringList all = LumoEmoji::allEmoji();
        QCOMPARE(all.size(), 35);
        QCOMPARE(all.first(), u"😊"_s);
        QCOMPARE(all.last(), u"👍"_s);
        QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), 35);
        // Each emoji goes to a code and back unchanged, and no code hides inside another.
        QStringList codes;
        for (const QString &e : all) {
            const QString code = LumoConvertToCommonEmoticonsHelper::convertToCommonEmoticons(e);
            QVERIFY(code.startsWith(u'[') && code.endsWith(u']'));
            QCOMPARE(LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(code), e);
            codes << code;
        }
        // Every ordered pair is checked, 35 × 35 = 1225 comparisons; a code may equal only itself,
        // since the set size above proved the emoji distinct.
        for (const QString &a : codes) {
            for (const QString &b : codes)
                QVERIFY(a == b || !a.contains(b));
        }
    }

    // Each row pairs the text as shown on screen with the text as sent on the wire, and both
    // directions are checked. For example, 😀 and "[:d]" are left alone either way: the first is
    // not among the 35, and the second differs in case from the "[:D]" code.
    void conversionsBothWays_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("wire");
        QTest::newRow("one emoji") << u"你好😊"_s << u"你好[):]"_s;
        QTest::newRow("twice") << u"😃😃"_s << u"[:D][:D]"_s;
        QTest::newRow("mixed") << u"赞👍，晚安🌙"_s << u"赞[(D)]，晚安[(S)]"_s;
        QTest::newRow("emoji outside the list") << u"😀"_s << u"😀"_s;
        QTest::newRow("code in other letters") << u"[:d]"_s << u"[:d]"_s;
        QTest::newRow("plain") << u"没有表情"_s << u"没有表情"_s;
    }

    void conversionsBothWays()
    {
        QFETCH(QString, screen);
        QFETCH(QString, wire);
        QCOMPARE(LumoConvertToCommonEmoticonsHelper::convertToCommonEmoticons(screen), wire);
        QCOMPARE(LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(wire), screen);
    }

    // A QVariant holding an empty string, a number or nothing gives back an empty QString rather
    // than converted text.
    void onlyANonEmptyTextConvertsToEmoji()
    {
        QCOMPARE(LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(QVariant(u""_s)),
            QString());
        QCOMPARE(
            LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(QVariant(42)), QString());
        QCOMPARE(
            LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(QVariant()), QString());
    }

    // 0x1F60A lies above U+FFFF, so it is one code point that takes a surrogate pair in QString
    // and four bytes in UTF-8.
    void emojiWithCodeBuildsFourUtf8Bytes()
    {
        QCOMPARE(LumoEmoji::emojiWithCode(0x1F60A).toUtf8(), QByteArray("\xF0\x9F\x98\x8A"));
        QCOMPARE(LumoEmojiEmoticons::grinningFace(), u"😀"_s);
        QCOMPARE(LumoEmojiEmoticons::personWithFoldedHands(), u"🙏"_s);
    }

    // Rows check whole graphemes. "1" followed by the combining keycap mark, and the text-style ©
    // and ☀, count as emoji. "e" with a combining acute accent, and a high surrogate with no
    // partner, do not.
    void emojiTestLooksAtWholeGraphemes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        QTest::newRow("latin") << u"abc"_s << false;
        QTest::newRow("han") << u"中"_s << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("copyright") << u"©"_s << true;
        QTest::newRow("keycap") << u"1\u20E3"_s << true;
        QTest::newRow("face") << u"😀"_s << true;
        QTest::newRow("sun") << u"☀"_s << true;
        QTest::newRow("at the end of a text") << u"好的😊"_s << true;
        QTest::newRow("accent on a letter") << u"e\u0301"_s << false;
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << false;
    }

    void emojiTestLooksAtWholeGraphemes()
    {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(LumoEmoji::stringContainsEmoji(text), expected);
    }

    // With no escape pattern set, the text passes through as a single run in the given font, and
    // "[:D]" is not turned into anything.
    void escapeWithoutPatternKeepsTheText()
    {
        LumoEmotionEscape *escape = LumoEmotionEscape::sharedInstance();
        const QFont font(u"Sans"_s, 15);
        const EmotionText out = escape->attStringFromTextForChatting(u"你好[:D]"_s, &font);
        QCOMPARE(out.plainText(), u"你好[:D]"_s);
        QCOMPARE(out.runs.size(), 1);
        QCOMPARE(out.font->pointSize(), 15);
        // Attachment bounds for a size of 20 sit 3 points above the baseline: origin (0, -3), 20 ×
        // 20.
        QCOMPARE(LMTextAttachment::attachmentBounds(20), QRectF(0, -3, 20, 20));
    }

    void escapeTurnsSpansIntoPicturesOrWords()
    {
        TestDataDir data;
        // The plist maps the span "[哈哈]" to the word "大笑", which the escape then shows in
        // brackets.
        PropertyList::writeFile(AppDirs::documentDir() + u"/EmotionTextMapList.plist"_s,
            QVariantMap {{u"[哈哈]"_s, u"大笑"_s}});
        LumoEmotionEscape *escape = LumoEmotionEscape::sharedInstance();
        // The pattern matches any bracketed span: "[", one or more characters other than "]", then
        // "]".
        escape->setLumoEmotionEscapePattern(u"\\[[^\\]]+\\]"_s);
        // Only "smile_png" yields a non-null 4 × 4 image, so only a dictionary entry naming it can
        // become a picture.
        escape->setImageLookup([](const QString &name) {
            QImage image;
            if (name == u"smile_png")
                image = QImage(4, 4, QImage::Format_ARGB32);
            return image;
        });
        escape->setLumoEmotionEscapeDictionary({{u"[笑]"_s, u"smile_png"_s}});
        const EmotionText out = escape->attributtedStringFromText(u"a[笑]b[哈哈]c[无]"_s);
        // The shared escape is reset before any QCOMPARE. A failing QCOMPARE returns from the
        // slot, and that would leave this pattern, dictionary and lookup in place for later slots.
        escape->setLumoEmotionEscapePattern(QString());
        escape->setLumoEmotionEscapeDictionary({});
        escape->setImageLookup({});

        // "a[笑]b[哈哈]c[无]" splits into six runs: "a", the picture for "[笑]", "b", "[大笑]" from the
        // plist, "c", and "[表情]" for "[无]", which neither source knows. In plainText() the picture
        // run reads back as its span.
        QCOMPARE(out.runs.size(), 6);
        QVERIFY(out.runs[1].attachment);
        QCOMPARE(out.runs[1].attachment->imageName, u"[笑]"_s);
        QCOMPARE(out.runs[3].text, u"[大笑]"_s);
        QCOMPARE(out.runs[5].text, u"[表情]"_s);
        QCOMPARE(out.plainText(), u"a[笑]b[大笑]c[表情]"_s);
    }
};

QTEST_MAIN(TestEmoji)
#include "tst_emoji.moc"
