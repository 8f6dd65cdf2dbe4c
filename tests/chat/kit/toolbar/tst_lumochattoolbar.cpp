/*
 * Tests the chat toolbar's layout and behaviour: the input, the more button, the send button, and
 * the bottom area that the keyboard and the more panel take turns using. Screen puts a 46-point
 * bar on the bottom edge of a 375 × 667 view and gives it a Recorder that logs every delegate
 * callback. Tests drive the bar with mouse clicks, key presses and direct calls to its keyboard
 * observer that fake the keyboard appearing or leaving. They then compare geometry, the heights
 * reported to the delegate and the texts sent. The repeated check that screen.bottom() does not
 * change confirms that the bar grows and shrinks upward.
 */
#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/emotion/lumoemotionescape.h"
#include "chat/kit/moreview/lumochatbarmoreview.h"
#include "chat/kit/toolbar/lumochattoolbar.h"
#include "chat/kit/toolbar/lumotextview.h"
#include "chat/kit/views/kitbutton.h"
#include "kit/utils/xkeyboardobsever.h"
#include "platform/ui/animations.h"
#include "support/waits.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The layout widths follow from this: 8 margin + 247 input + 8 + 36 more + 8 + 60 send + 8 margin
// = 375, so the input is kWidth - 128 wide.
constexpr int kWidth = 375;
constexpr int kScreenHeight = 667;

// Implements both delegate interfaces so one object can serve the bar and, through the bar, its
// more panel.
struct Recorder : LMChatToolbarDelegate, LumoChatBarMoreViewDelegate
{
    // Every height the bar reports, in order, so tests can compare whole sequences.
    QList<double> heights;
    QStringList texts;
    // Sends that carry an extension, kept apart from plain texts.
    QList<QPair<QString, QVariantMap>> withExt;
    int willBeginEditing = 0;
    int takePic = 0;
    int customItems = 0;

    void chatToolbarDidChangeFrameToHeight(double h) override { heights.append(h); }
    void inputTextViewWillBeginEditing(LumoTextView *) override { ++willBeginEditing; }
    void didSendText(const QString &text) override { texts.append(text); }
    // Emotion sends arrive through this overload and never reach texts.
    void didSendText(const QString &text, const QVariantMap &ext) override
    {
        withExt.append({text, ext});
    }
    void moreViewTakePicAction(LumoChatBarMoreView *) override { ++takePic; }
    void moreView(LumoChatBarMoreView *, int) override { ++customItems; }
};

// A chat screen's bottom: the bar stands on the screen's bottom edge.
struct Screen
{
    QWidget view;
    LumoChatToolbar *bar;
    Recorder recorder;

    Screen()
    {
        view.resize(kWidth, kScreenHeight);
        // The frame starts 46 above the screen's bottom edge, so the bar's bottom sits at 667.
        bar = new LumoChatToolbar(
            QRect(0, kScreenHeight - 46, kWidth, int(LumoChatToolbar::defaultHeight())), 0, &view);
        bar->setDelegate(&recorder);
        view.show();
    }
    // QRect::bottom() is top + height - 1, so adding 1 gives the edge the bar stands on.
    int bottom() const { return bar->geometry().bottom() + 1; }
    void keyboardUp(double height = 216)
    {
        // Fakes a keyboard of the given height rising from the screen's bottom edge, as the
        // keyboard observer would report it.
        bar->keyboardObsever()->keyboardWillShowWithFrame(
            QRectF(0, kScreenHeight - height, kWidth, height));
    }
    void keyboardDown() { bar->keyboardObsever()->keyboardWillHideNow(); }
};

} // namespace

class TestLumoChatToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void barIsLaidOutWithInputMoreAndSend()
    {
        Screen screen;
        LumoChatToolbar *bar = screen.bar;
        // The input is at y 5 and 36 high, which leaves 5 above and 5 below in a 46-high bar.
        QCOMPARE(bar->height(), 46);
        QCOMPARE(bar->inputTextView()->geometry(), QRect(8, 5, kWidth - 128, 36));
        QCOMPARE(bar->moreButton()->geometry(), QRect(kWidth - 112, 5, 36, 36));
        QCOMPARE(bar->sendBtn()->geometry(), QRect(kWidth - 68, 5, 60, 36));
        QCOMPARE(bar->sendBtn()->text(), u"发送"_s);
        QCOMPARE(bar->sendBtn()->backgroundColor(), QColor(0x3e, 0xc3, 0xd5));
        QCOMPARE(bar->inputTextView()->placeHolder(), u"请输入你要反馈的意见.."_s);
        // Right items are held right to left.
        QCOMPARE(bar->inputViewRightItems().size(), 2);
        QCOMPARE(bar->inputViewRightItems().at(0).button(), bar->sendBtn());
        QCOMPARE(bar->inputViewRightItems().at(1).button2View, bar->moreView());
        // A frame lower than the input's least height is raised to it.
        LumoChatToolbar low(QRect(0, 0, 320, 20), 0);
        QCOMPARE(low.height(), 46);
    }

    void inputGrowsUpToItsLimitThenShrinksBackWhenSent()
    {
        Screen screen;
        LumoChatToolbar *bar = screen.bar;
        const int bottom = screen.bottom();
        QTest::keyClicks(bar->inputTextView(), u"first line"_s);
        // Nothing is reported while the height does not change.
        QVERIFY(screen.recorder.heights.isEmpty()); // one line fits the least height
        QString tall;
        for (int i = 0; i < 20; ++i)
            tall += u"这是很长的一行反馈意见，足以折成好几行\n"_s;
        bar->inputTextView()->setText(tall);
        // The input stops growing at 150; the bar becomes 150 + 5 + 5 = 160, and its bottom stays
        // put.
        QCOMPARE(bar->inputTextView()->height(), 150);
        QCOMPARE(bar->height(), 160);
        QCOMPARE(screen.bottom(), bottom);
        QCOMPARE(screen.recorder.heights.last(), 160.0);
        // The send button stretches to the input's height, and the more button is aligned to the
        // input's bottom.
        QCOMPARE(bar->sendBtn()->height(), 150);
        QCOMPARE(bar->moreButton()->geometry().bottom(), bar->inputTextView()->geometry().bottom());

        screen.recorder.heights.clear();
        // Sending hands over the whole text, clears the input and reports one height change back
        // to 46.
        bar->sendClick();
        QCOMPARE(screen.recorder.texts, QStringList {tall});
        QVERIFY(bar->inputTextView()->text().isEmpty());
        QCOMPARE(bar->inputTextView()->height(), 36);
        QCOMPARE(bar->height(), 46);
        QCOMPARE(screen.bottom(), bottom);
        QCOMPARE(screen.recorder.heights, QList<double> {46});
    }

    void keyboardAndMorePanelTakeTurnsBelowTheBar()
    {
        Screen screen;
        LumoChatToolbar *bar = screen.bar;
        const int bottom = screen.bottom();
        screen.keyboardUp(216);
        // 46 for the bar plus the 216-high keyboard gives 262.
        QCOMPARE(bar->height(), 46 + 216);
        QVERIFY(bar->isShowButtomView());

        // The more button: the keyboard goes and the panel takes its place.
        QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
        screen.keyboardDown();
        QVERIFY(bar->moreButton()->isSelected());
        QCOMPARE(bar->activityButtomView(), bar->moreView());
        // 46 + the 150-high panel = 196, and the panel sits directly under the bar at y 46.
        QCOMPARE(bar->height(), 196);
        QCOMPARE(bar->moreView()->geometry(), QRect(0, 46, kWidth, 150));
        QCOMPARE(screen.bottom(), bottom);

        // Pressed again: the keyboard comes back and the panel is removed.
        QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
        screen.keyboardUp(216);
        QVERIFY(!bar->moreButton()->isSelected());
        QVERIFY(!bar->activityButtomView());
        QVERIFY(!bar->moreView()->isVisible());
        QCOMPARE(bar->height(), 46 + 216);

        // The keyboard leaves: back to the bar alone.
        screen.keyboardDown();
        QCOMPARE(bar->height(), 46);
        QVERIFY(!bar->isShowButtomView());
        // Deselecting the more button drops the panel at once (no keyboard is up at that
        // moment); the keyboard then brings its own height.
        QCOMPARE(screen.recorder.heights, (QList<double> {262, 196, 196, 46, 262, 46}));
    }

    void withoutKeyboardTheMoreButtonOpensAndClosesThePanel()
    {
        Screen screen;
        LumoChatToolbar *bar = screen.bar;
        QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
        QCOMPARE(bar->height(), 196);
        QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
        QCOMPARE(bar->height(), 46);
        QVERIFY(!bar->activityButtomView());

        // A tap into the input while the panel shows deselects the more button.
        QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
        // The window must be active before the input can take focus, and focus arrives through
        // events, hence the polling.
        QApplication::setActiveWindow(&screen.view);
        bar->inputTextView()->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY_WITH_TIMEOUT(bar->inputTextView()->hasFocus(), TestWaits::kTryMs);
        QVERIFY(!bar->moreButton()->isSelected());
        QVERIFY(screen.recorder.willBeginEditing > 0);
        QCOMPARE(bar->height(), 46);

        // Ending editing removes the panel.
        QTest::mouseClick(bar->moreButton(), Qt::LeftButton);
        // endEditing(true) returns true here and also deselects the more button and drops the
        // panel.
        QVERIFY(bar->endEditing(true));
        QVERIFY(!bar->moreButton()->isSelected());
        QCOMPARE(bar->height(), 46);
    }

    void showingTheSameBottomViewAgainChangesNothing()
    {
        Screen screen;
        LumoChatToolbar *bar = screen.bar;
        // Showing the view that is already showing reports nothing new, and the same goes for
        // hiding twice, so only 196 then 46 are logged.
        bar->willShowBottomView(bar->moreView());
        QCOMPARE(screen.recorder.heights.size(), 1);
        bar->willShowBottomView(bar->moreView());
        QCOMPARE(screen.recorder.heights.size(), 1);
        bar->willShowBottomView(nullptr);
        bar->willShowBottomView(nullptr);
        QCOMPARE(screen.recorder.heights, (QList<double> {196, 46}));
    }

    void returnSendsThePlainTextAndNeverTypesALineBreak()
    {
        Screen screen;
        LumoTextView *input = screen.bar->inputTextView();
        QTest::keyClicks(input, u"ni hao"_s);
        // Return sends the plain text and clears the input instead of inserting a line break.
        QTest::keyClick(input, Qt::Key_Return);
        QCOMPARE(screen.recorder.texts, QStringList {u"ni hao"_s});
        QVERIFY(input->text().isEmpty());
        // An empty input still reports, and the screen drops it.
        QTest::keyClick(input, Qt::Key_Enter);
        // Enter on an empty input still calls the delegate with an empty string.
        QCOMPARE(screen.recorder.texts, (QStringList {u"ni hao"_s, QString()}));

        // Pasted line breaks stay and the send button sends them; white space is not trimmed.
        auto *mime = new QMimeData;
        mime->setText(u"第一行\n第二行 "_s);
        // The clipboard takes ownership of the mime data.
        QApplication::clipboard()->setMimeData(mime);
        input->paste();
        QCOMPARE(input->text(), u"第一行\n第二行 "_s);
        screen.bar->sendClick();
        QCOMPARE(screen.recorder.texts.last(), u"第一行\n第二行 "_s);

        // The send button does nothing with an empty input.
        screen.bar->sendClick();
        // Unlike Enter, the send button makes no call when the input is empty, so the count stays
        // at 3.
        QCOMPARE(screen.recorder.texts.size(), 3);
    }

    void sendButtonWritesPicturesAsTheirNames()
    {
        Screen screen;
        LumoTextView *input = screen.bar->inputTextView();
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        EmotionText text;
        text.runs.append({u"好"_s, std::nullopt});
        text.runs.append({QString(), LMTextAttachment {u"[微笑]"_s, picture}});
        text.runs.append({QString(), LMTextAttachment {u"[微笑]"_s, picture}});
        text.runs.append({u"!"_s, std::nullopt});
        input->insertEmotionText(text);
        // Each picture sits in the text as one object replacement character, U+FFFC.
        QCOMPARE(input->text(), u"好\uFFFC\uFFFC!"_s);
        screen.bar->sendClick();
        // On send, each picture is written out as its name.
        QCOMPARE(screen.recorder.texts, QStringList {u"好[微笑][微笑]!"_s});
    }

    void pictureEmotionIsSentWithItsExtensionAndKeepsTheText()
    {
        Screen screen;
        screen.bar->inputTextView()->setText(u"草稿"_s);
        const LumoEmotion gif(u"鼓掌"_s, u"e1"_s, u"clap_thumb"_s, u"clap"_s, {}, 2);
        screen.bar->sendFaceWithEmotion(gif);
        QCOMPARE(screen.recorder.withExt.size(), 1);
        // The text sent is the emotion's first constructor argument, and the extension holds only
        // the emotion itself under em_emotion.
        QCOMPARE(screen.recorder.withExt[0].first, u"鼓掌"_s);
        QCOMPARE(screen.recorder.withExt[0].second.keys(), QStringList {u"em_emotion"_s});
        QCOMPARE(
            screen.recorder.withExt[0].second.value(u"em_emotion"_s).value<LumoEmotion>(), gif);
        // The draft in the input is left untouched.
        QCOMPARE(screen.bar->inputTextView()->text(), u"草稿"_s);
    }

    void emotionKeysInsertAtTheCursorAndDeleteWholeCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<QString>("after");
        // The code is above 0xFFFF, so in UTF-16 the emoji is a surrogate pair two units long;
        // cursor positions below count those units.
        const QString smile = LumoEmoji::emojiWithCode(0x1F604);
        const QString keycap = u"1\uFE0F\u20E3"_s;
        const QString thumbsDark = u"\U0001F44D\U0001F3FF"_s;
        // "ab" plus the emoji is 4 units long, so cursor 4 is the end, and deleting removes both
        // units of the emoji.
        QTest::newRow("emoji at the end") << u"ab"_s + smile << 4 << u"ab"_s;
        QTest::newRow("emoji before the cursor, text after")
            << u"a"_s + smile + u"b"_s << 3 << u"ab"_s;
        QTest::newRow("plain letter before the cursor, emoji at the end")
            << u"ab"_s + smile << 2 << u"a"_s + smile;
        QTest::newRow("cursor at the start") << smile + u"x"_s << 0 << smile + u"x"_s;
        // The keycap is 3 units and is removed whole, from cursor 4 back to 1.
        QTest::newRow("keycap") << u"x"_s + keycap << 4 << u"x"_s;
        // Two surrogate pairs make 4 units, and the thumb with its skin tone goes as one
        // character.
        QTest::newRow("emoji with skin tone") << thumbsDark << 4 << QString();
        QTest::newRow("single letter") << u"a"_s << 1 << QString();
        QTest::newRow("empty") << QString() << 0 << QString();
    }
    void emotionKeysInsertAtTheCursorAndDeleteWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(int, cursor);
        QFETCH(QString, after);
        Screen screen;
        LumoTextView *input = screen.bar->inputTextView();
        input->setText(text);
        QTextCursor at = input->textCursor();
        at.setPosition(cursor);
        input->setTextCursor(at);
        // An empty key deletes the whole character before the cursor; at position 0 or in an empty
        // input it changes nothing.
        screen.bar->selectedFacialView(QString(), true);
        QCOMPARE(input->text(), after);
    }

    void emojiKeyInsertsAtTheCursor()
    {
        Screen screen;
        LumoTextView *input = screen.bar->inputTextView();
        input->setText(u"ac"_s);
        QTextCursor at = input->textCursor();
        at.setPosition(1);
        input->setTextCursor(at);
        const QString smile = LumoEmoji::emojiWithCode(0x1F604);
        // A non-empty key is inserted at the cursor position.
        screen.bar->selectedFacialView(smile, false);
        QCOMPARE(input->text(), u"a"_s + smile + u"c"_s);
        screen.bar->selectedFacialView(QString(), false); // an empty key deletes
        QCOMPARE(input->text(), u"ac"_s);
    }

    void longPlaceholderIsCutToOneLine()
    {
        LumoTextView view(QRect(0, 0, 200, 36));
        view.setPlaceHolder(
            u"一二三四五六七八九十一二三四五六七八九十一二三四五 六七八九十一二三四五六七八九十"_s);
        // The long text is cut and ended with "...", while the short one keeps its trailing space.
        QCOMPARE(view.placeHolder(), u"一二三四五六七八九十一二三四五六七八九十一二三四五..."_s);
        view.setPlaceHolder(u"短 "_s);
        QCOMPARE(view.placeHolder(), u"短 "_s);
        // 66 characters are counted as 3 lines.
        QCOMPARE(LumoTextView::numberOfLinesForMessage(QString(66, u'x')), 3);
    }

    void morePanelReportsToTheBarsDelegate()
    {
        Screen screen;
        auto *panel = qobject_cast<LumoChatBarMoreView *>(screen.bar->moreView());
        QVERIFY(panel);
        // The bar passes its own delegate on to the panel it creates.
        QCOMPARE(panel->delegate(), static_cast<LumoChatBarMoreViewDelegate *>(&screen.recorder));
        QCOMPARE(panel->height(), 150);
        QCOMPARE(panel->moreViewBackgroundColor(), QColor(240, 242, 247));
        screen.bar->willShowBottomView(panel);
        // The take-picture button reports through its own callback and not through the custom-item
        // one.
        QTest::mouseClick(panel->takePicButton(), Qt::LeftButton);
        QCOMPARE(screen.recorder.takePic, 1);
        QCOMPARE(screen.recorder.customItems, 0);
    }
};

QTEST_MAIN(TestLumoChatToolbar)
#include "tst_lumochattoolbar.moc"
