/*
 * Checks the emotion keyboard end to end: how LumoFaceView pads emoji sets with delete keys, how
 * FacialGridLayout places keys on whole pages, when set tabs appear, how taps reach the chat
 * toolbar's input and delegate, and that keys draw in a colour emoji font. Emoji sets come from
 * the first N entries of LumoEmoji::allEmoji() and hold 21 slots per page (3 rows by 7 columns in
 * the layout checks), the last slot of each page being a delete key. Taps are observed through the
 * Sends delegate and the toolbar's text view.
 */
#include "chat/kit/emotion/emojifont.h"
#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/emotion/lumofaceview.h"
#include "chat/kit/toolbar/lumochattoolbar.h"
#include "chat/kit/toolbar/lumotextview.h"
#include "chat/kit/views/kitbutton.h"
#include "platform/ui/pagingscrollview.h"

#include <QDir>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Any element whose variant does not hold a LumoEmotion counts as a delete key, so the padding the
// view adds is found by type alone.
bool isDeleteKey(const QVariant &element)
{
    return element.metaType() != QMetaType::fromType<LumoEmotion>();
}

// mid(0, count) returns fewer entries if the list is shorter, so a count past the list size gives
// a smaller set, not an error.
LumoEmotionManager emojiSet(int count)
{
    QList<LumoEmotion> emotions;
    for (const QString &emoji : LumoEmoji::allEmoji().mid(0, count))
        emotions.append(LumoEmotion({}, emoji, emoji, emoji, {}, LumoEmotion::Emoji));
    return LumoEmotionManager(LumoEmotion::Emoji, 3, 7, emotions);
}

// Both overloads append to texts, so texts keeps the order of every send, while exts holds only
// the sends that carried an extension.
struct Sends : LMChatToolbarDelegate
{
    QStringList texts;
    QList<QVariantMap> exts;
    void chatToolbarDidChangeFrameToHeight(double) override { }
    void didSendText(const QString &text) override { texts << text; }
    void didSendText(const QString &text, const QVariantMap &ext) override
    {
        texts << text;
        exts << ext;
    }
};

} // namespace

class TestLumoFaceView : public QObject
{
    Q_OBJECT
private slots:
    void deleteKeysEndEveryPageAndFollowTheLastEmotion_data()
    {
        QTest::addColumn<int>("emoji");
        QTest::addColumn<int>("elements");
        QTest::addColumn<QList<int>>("deleteKeys");
        QTest::addColumn<int>("footerColumns");
        // 35 emoji: page one takes 20 plus a delete at 20; page two takes 15 plus a delete at 36,
        // 16 slots filling five columns of three and one more, leaving one empty 50-pixel column.
        QTest::newRow("the chat's 35") << 35 << 37 << QList<int> {20, 36} << 1;
        // 20 emoji plus one delete key fill the 21 slots exactly, so the delete key sits at 20 and
        // no column is left over.
        QTest::newRow("exactly one page less one") << 20 << 21 << QList<int> {20} << 0;
        // The 21st emoji spills to page two with its delete key at 22; those two slots use one
        // column, leaving six empty columns, 300 pixels.
        QTest::newRow("one more than a page holds") << 21 << 23 << QList<int> {20, 22} << 6;
    }
    void deleteKeysEndEveryPageAndFollowTheLastEmotion()
    {
        QFETCH(int, emoji);
        QFETCH(int, elements);
        QFETCH(QList<int>, deleteKeys);
        QFETCH(int, footerColumns);
        LumoFaceView face(QRect(0, 0, 350, 180));
        face.setEmotionManagers({emojiSet(emoji)});
        const QVariantList keys = face.emotionManagers().at(0).emotions;
        QCOMPARE(keys.size(), elements);
        QList<int> found;
        for (int i = 0; i < keys.size(); ++i) {
            if (isDeleteKey(keys[i]))
                found << i;
        }
        QCOMPARE(found, deleteKeys);

        // At 350 by 150 each key is 50 square, giving 7 columns and 3 rows; key 20 sits in column
        // 20/3 = 6 (x 300) and row 20%3 = 2 (y 100).
        const auto layout = FacialGridLayout::compute(face.emotionManagers(), QSizeF(350, 150));
        QCOMPARE(layout.footers.at(0).width(), footerColumns * 50.0);
        // Every set fills whole pages.
        QCOMPARE(std::fmod(layout.contentWidth, 350.0), 0.0);
        // Keys fill each column top to bottom: the delete key of page one is the bottom of
        // its seventh column.
        if (elements > 20)
            QCOMPARE(layout.keys[0][20], QRectF(300, 100, 50, 50));
    }

    // With one set there are no tabs; with two, the tab strip takes four fifths of the width and
    // each tab a quarter of it.
    void animatedSetsGetNoDeleteKeysAndTabsShowFromTwoSets()
    {
        LumoFaceView face(QRect(0, 0, 320, 180));
        const LumoEmotion clap(u"鼓掌"_s, u"g1"_s, u"clap"_s, u"clap"_s, {}, LumoEmotion::Animated);
        face.setEmotionManagers({LumoEmotionManager(LumoEmotion::Animated, 2, 4, {clap, clap})});
        QCOMPARE(face.emotionManagers().at(0).emotions.size(), 2);
        QVERIFY(face.tabButtons().isEmpty());
        QVERIFY(face.facialView()->cells(0).isEmpty()); // the grid takes sets only on reload

        face.setEmotionManagers(
            {emojiSet(35), LumoEmotionManager(LumoEmotion::Animated, 2, 4, {clap})});
        QCOMPARE(face.tabButtons().size(), 2);
        // 320 * 4 / 5 = 256, so each tab is 64 wide and the second starts at x 64.
        const int stripWidth = 320 * 4 / 5;
        QCOMPARE(face.tabButtons().at(1)->geometry(), QRect(stripWidth / 4, 0, stripWidth / 4, 30));
        QCOMPARE(face.facialView()->cells(0).size(), 37);
        face.didSelect(face.tabButtons().at(1));
        QCOMPARE(face.currentSelectIndex(), 1001);
        QVERIFY(face.tabButtons().at(1)->isSelected());
        // The emoji set's 37 keys fill two 320-wide pages, so selecting the second set scrolls to
        // 640.
        QCOMPARE(face.facialView()->collectionView()->contentOffsetX(), 640.0);
        QVERIFY(!face.stringIsFace(LumoEmoji::allEmoji().at(0)));
    }

    void keysReachTheInputBar()
    {
        // The face view lies just under the 46-high bar in its coordinates and stays hidden.
        LumoChatToolbar bar(QRect(0, 600, 375, 46), 0);
        Sends sends;
        bar.setDelegate(&sends);
        auto *face = qobject_cast<LumoFaceView *>(bar.faceView());
        QVERIFY(face);
        QVERIFY(face->isHidden()); // no control of the bar shows it
        QCOMPARE(face->geometry(), QRect(0, 46, 375, 180));
        const LumoEmotion clap(u"鼓掌"_s, u"g1"_s, u"clap"_s, u"clap"_s, {}, LumoEmotion::Animated);
        face->setEmotionManagers(
            {defaultEmojiEmotionSet(), LumoEmotionManager(LumoEmotion::Animated, 2, 4, {clap})});
        const QList<LumoCollectionViewCell *> emoji = face->facialView()->cells(0);
        QCOMPARE(emoji.size(), 37);

        // Emoji keys append their text to the input bar instead of sending.
        QTest::mouseClick(emoji[0]->imageButton(), Qt::LeftButton);
        QTest::mouseClick(emoji[1]->imageButton(), Qt::LeftButton);
        const QStringList all = LumoEmoji::allEmoji();
        QCOMPARE(bar.inputTextView()->text(), all[0] + all[1]);
        // The delete key removes the whole last emoji, however many code units it has, leaving
        // only the first.
        QTest::mouseClick(emoji[20]->imageButton(), Qt::LeftButton); // delete key
        QCOMPARE(bar.inputTextView()->text(), all[0]);
        // An animated key sends at once with its first field as text and the emotion under
        // em_emotion, leaving the input untouched.
        QTest::mouseClick(face->facialView()->cells(1).at(0)->imageButton(), Qt::LeftButton);
        QCOMPARE(sends.texts, QStringList {u"鼓掌"_s});
        QCOMPARE(sends.exts.at(0).value(u"em_emotion"_s).value<LumoEmotion>(), clap);
        // The send button sends what the input holds, here the one emoji left after the delete.
        QTest::mouseClick(face->sendButton(), Qt::LeftButton);
        QCOMPARE(sends.texts, (QStringList {u"鼓掌"_s, all[0]}));
        QCOMPARE(face->sendButton()->text(), u"发送"_s);
    }

    void emojiKeysDrawInAColourEmojiFont()
    {
        const QFont font = emojiFont(29);
        // Needs the Noto Color Emoji family installed; any other family fails here.
        QCOMPARE(QFontInfo(font).family(), u"Noto Color Emoji"_s);
        LumoFaceView face(QRect(0, 0, 375, 180));
        face.setEmotionManagers({defaultEmojiEmotionSet()});
        // Reloaded explicitly, since a single set left the grid empty in the animated-set check.
        face.reloadEmotionData();
        QTemporaryDir dir;
        const QString png = dir.filePath(u"emotion-keyboard.png"_s);
        QVERIFY(face.grab().save(png));
        // The first key is drawn in colour, not as an outline.
        const QImage key = face.grab(QRect(0, 0, 53, 50)).toImage();
        bool coloured = false;
        for (int y = 0; y < key.height() && !coloured; ++y) {
            for (int x = 0; x < key.width() && !coloured; ++x) {
                const QColor c = key.pixelColor(x, y);
                // An outline glyph has almost no saturation, so one pixel above 120 in both
                // saturation and value proves colour.
                coloured = c.saturation() > 120 && c.value() > 120;
            }
        }
        QVERIFY(coloured);
    }
};

QTEST_MAIN(TestLumoFaceView)
#include "tst_lumofaceview.moc"
