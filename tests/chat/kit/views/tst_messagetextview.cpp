/*
 * Checks MessageTextView against a plain-text, word-wrapped, translucent QLabel in the same font
 * and colour. Both are rendered into white images of the same size and must match pixel for pixel.
 * It also reads the static MessageTextView::layoutsMade() count, which must grow only when the
 * text, the font or a too-narrow width calls for new lines.
 */
#include "chat/kit/views/messagetextview.h"

#include <QImage>
#include <QLabel>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

QFont textFont()
{
    QFont font;
    font.setPixelSize(15);
    return font;
}

// Resizes the widget first so it lays out at the size drawn, then renders it and its children onto
// white. Without DrawWindowBackground, the widget's own background is not painted.
QImage drawn(QWidget &view, const QSize &size)
{
    view.resize(size);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

class TestMessageTextView : public QObject
{
    Q_OBJECT
private slots:
    void drawsTheTextAsAPlainWrappedLabelWould_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("size");
        QTest::newRow("one line") << u"好的"_s << QSize(175, 24);
        QTest::newRow("wrapped Chinese")
            << u"您好，请问是哪一门课程？方便的话请告诉我们课程名称和您使用的手机型号。"_s
            << QSize(175, 80);
        QTest::newRow("line breaks") << u"第一行\n第二行\n\n第四行"_s << QSize(175, 90);
        // With Qt::PlainText on the label, tags and entities show as typed, so the view must show
        // them as typed too.
        QTest::newRow("markup stays text")
            << u"<b>粗体</b> &amp; <a href=\"x\">链接</a>"_s << QSize(175, 44);
        // An address with no spaces that is wider than 120 points must break where QLabel breaks
        // it.
        QTest::newRow("a word longer than the line")
            << u"https://example.com/a/very/long/address/without/any/spaces"_s << QSize(120, 60);
        QTest::newRow("taller than its text") << u"Thanks! 已经可以播放了"_s << QSize(175, 50);
    }
    void drawsTheTextAsAPlainWrappedLabelWould()
    {
        QFETCH(QString, text);
        QFETCH(QSize, size);
        const QColor colour(0x33, 0x66, 0x99);

        QLabel label;
        label.setTextFormat(Qt::PlainText);
        label.setWordWrap(true);
        label.setAttribute(Qt::WA_TranslucentBackground);
        label.setFont(textFont());
        label.setStyleSheet(u"color: %1;"_s.arg(colour.name()));
        label.setText(text);

        MessageTextView view;
        view.setFont(textFont());
        view.setColor(colour);
        view.setText(text);

        const QImage expected = drawn(label, size);
        QCOMPARE(drawn(view, size), expected);
    }

    void theLinesAreLaidOutOncePerTextAndWidth()
    {
        MessageTextView view;
        view.setFont(textFont());
        view.setText(u"课程视频打不开，一直在缓冲，换了网络也一样，请帮忙看看是什么原因。"_s);
        // Counted from here, naturalWidth, three draws and setting the same text again must add
        // one layout in all.
        const int before = MessageTextView::layoutsMade();
        // The bubble is sized from the lines laid out at its widest, then drawn from them.
        const double natural = view.naturalWidth(175);
        QVERIFY(natural > 0 && natural <= 175);
        // The width is rounded up from the natural width, so the laid-out lines still fit and the
        // draws reuse them.
        const QSize size(int(std::ceil(natural)), 60);
        drawn(view, size);
        drawn(view, size);
        view.setText(view.text());
        drawn(view, size);
        QCOMPARE(MessageTextView::layoutsMade() - before, 1);

        // A new text, font or a width the lines no longer fit in lays the text out anew.
        view.setText(u"好的"_s);
        drawn(view, size);
        QCOMPARE(MessageTextView::layoutsMade() - before, 2);
        QFont bigger = textFont();
        bigger.setPixelSize(30);
        view.setFont(bigger);
        drawn(view, size);
        QCOMPARE(MessageTextView::layoutsMade() - before, 3);
        // 10 points is narrower than the lines laid out for the bigger font, so they no longer fit
        // and a fourth layout follows.
        drawn(view, QSize(10, 60));
        QCOMPARE(MessageTextView::layoutsMade() - before, 4);
    }
};

QTEST_MAIN(TestMessageTextView)
#include "tst_messagetextview.moc"
