#include "kit/utils/xkeyboardobsever.h"
#include "platform/ui/animations.h"
#include "platform/ui/growingtextview.h"
#include "shell/reply/xreplyview.h"
#include "support/waits.h"

#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXReplyView : public QObject
{
    Q_OBJECT

    struct Screen
    {
        Screen()
            : reply(new XReplyView(QRect(0, 0, 375, 603), &view))
        {
            view.resize(375, 603);
            view.show();
            reply->setSendBlock([this](const QString &text) { sent << text; });
        }
        QWidget view;
        XReplyView *reply;
        QStringList sent;

        GrowingTextView *input() const { return reply->inputSpanView()->inputView(); }
        QRect bar() const { return reply->inputSpanView()->geometry(); }
    };

private slots:
    void initTestCase() { Animations::setEnabled(false); }

    void barLaysOutInsideItsInsets()
    {
        XInputSpanView bar(QRect(0, 0, 300, 42));
        bar.setContentInset(QMarginsF(4, 4, 4, 4));
        QCOMPARE(bar.sendButton()->text(), u"发送"_s);
        QCOMPARE(bar.sendButton()->geometry(), QRect(246, 4, 50, 34));
        QCOMPARE(bar.inputView()->x(), 4);
        QCOMPARE(bar.inputView()->y(), 4);
        QCOMPARE(bar.inputView()->width(), 246 - 4 - 4);
        QCOMPARE(bar.inputView()->placeholderText(), u"输入内容"_s);
        // One line fills the 42-point bar.
        QCOMPARE(bar.inputView()->height(), 34);
        const double line = QFontMetricsF(bar.inputView()->font()).lineSpacing();
        QCOMPARE(XInputSpanView::maximumInputHeight(), int(std::lround(line * 4.5)));
    }

    // Hidden at first; show() darkens and focuses; the backdrop closes it; the text stays until
    // cleanText().
    void showDismissAndText()
    {
        Screen s;
        QVERIFY(QTest::qWaitForWindowExposed(&s.view));
        QVERIFY(!s.reply->isVisible());
        // No keyboard on a desktop: the bar rests on the bottom edge.
        QCOMPARE(s.bar(), QRect(0, 603 - 42, 375, 42));

        s.reply->show();
        QVERIFY(s.reply->isVisible());
        QCOMPARE(s.reply->cancelSpan()->property("color").value<QColor>().alpha(), 102);
        QTRY_VERIFY_WITH_TIMEOUT(s.input()->hasFocus(), TestWaits::kTryMs);
        s.input()->insertPlainText(u"你好"_s);

        QTest::mouseClick(s.reply->cancelSpan(), Qt::LeftButton, {}, QPoint(100, 100));
        QVERIFY(!s.reply->isVisible());
        QCOMPARE(s.reply->cancelSpan()->property("color").value<QColor>().alpha(), 0);
        QVERIFY(s.sent.isEmpty());

        s.reply->show();
        QCOMPARE(s.input()->text(), u"你好"_s);
        s.reply->cleanText();
        QCOMPARE(s.input()->text(), QString());
    }

    // Return and the send button both send the text as it stands, empty too; Return adds no
    // line break and the overlay stays open with its text.
    void sendingKeepsTheOverlay()
    {
        Screen s;
        s.reply->show();
        QTest::keyClick(s.input(), Qt::Key_Return);
        QTest::keyClicks(s.input(), u"ab"_s);
        QTest::keyClick(s.input(), Qt::Key_Enter);
        QTest::mouseClick(s.reply->inputSpanView()->sendButton(), Qt::LeftButton);
        QCOMPARE(s.sent, QStringList({QString(), u"ab"_s, u"ab"_s}));
        QCOMPARE(s.input()->text(), u"ab"_s);
        QVERIFY(s.reply->isVisible());

        // Without a send block the send is dropped quietly.
        s.reply->setSendBlock({});
        QTest::keyClick(s.input(), Qt::Key_Return);
        QCOMPARE(s.sent.size(), 3);
    }

    // The bar grows a line at a time up to the height cap, keeping its bottom edge; past it the
    // input scrolls. A keyboard lifts the bar onto it.
    void barGrowsAndRidesTheKeyboard()
    {
        Screen s;
        s.reply->show();
        s.input()->setPlainText(u"第1行"_s);
        QList<int> heights {s.bar().height()};
        for (int line = 2; line <= 6; ++line) {
            s.input()->appendPlainText(u"第%1行"_s.arg(line));
            heights << s.bar().height();
            QCOMPARE(s.bar().bottom(), 602);
        }
        const int cap = XInputSpanView::maximumInputHeight() + 8;
        QVERIFY2(heights[0] < heights[1] && heights[1] < heights[2],
            qPrintable(u"%1 %2 %3"_s.arg(heights[0]).arg(heights[1]).arg(heights[2])));
        QVERIFY(heights[3] <= cap);
        QCOMPARE(heights[4], heights[3]);
        QCOMPARE(heights[5], heights[3]);
        QCOMPARE(s.input()->height(), heights[5] - 8);

        s.reply->obsever()->keyboardWillShowWithFrame(QRectF(0, 387, 375, 216));
        QCOMPARE(s.reply->keyboardHeight(), 216.0);
        QCOMPARE(s.bar().bottom(), 602 - 216);
        s.reply->obsever()->keyboardWillHideNow();
        QCOMPARE(s.bar().bottom(), 602);

        s.reply->cleanText();
        QCOMPARE(s.bar().height(), 42);
    }
};

QTEST_MAIN(TestXReplyView)
#include "tst_xreplyview.moc"
