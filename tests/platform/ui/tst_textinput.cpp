/*
 * Drives two text widgets through typed keys and setters and checks what they show: a placeholder
 * view, judged by counting pixels of the placeholder's color in a grab of the widget, and a
 * growing input whose height must equal heightForLines of its visual line count, held within the
 * line range it was given. pixelsOf grabs the widget afresh on each call, so each count reflects
 * what is painted at that moment.
 */
#include "platform/ui/growingtextview.h"
#include "platform/ui/placeholdertextview.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// How many pixels of `widget` show exactly `color`.
static int pixelsOf(QWidget &widget, const QColor &color)
{
    // QColor built from a QRgb is made opaque, so only opaque pixels of exactly this color are
    // counted.
    const QImage image = widget.grab().toImage();
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += QColor(image.pixel(x, y)) == color;
    }
    return count;
}

class TestTextInput : public QObject
{
    Q_OBJECT
private slots:
    void placeholderShowsOnlyWhileEmpty()
    {
        PlaceholderTextView view;
        view.resize(300, 120);
        view.setPlaceholder(u"请输入您的意见"_s);
        view.setPlaceholderColor(QColor(0xe0, 0x20, 0x20));
        view.show();
        QCOMPARE(view.placeholder(), u"请输入您的意见"_s);
        QCOMPARE(view.placeholderColor(), QColor(0xe0, 0x20, 0x20));

        const QColor red(0xe0, 0x20, 0x20);
        // Placeholder text painted in this red yields many exact-red pixels, so more than 20 shows
        // it is drawn, and 0 below shows it is gone.
        QVERIFY(pixelsOf(view, red) > 20);
        QTest::keyClicks(&view, u"ok"_s);
        // Text arrives both as typed keys and as a direct insert, and text() must join both into
        // "ok好".
        view.insertPlainText(u"好"_s);
        QCOMPARE(view.text(), u"ok好"_s);
        QCOMPARE(pixelsOf(view, red), 0);
        view.setText(QString());
        QVERIFY(pixelsOf(view, red) > 20);
    }

    void growsBetweenItsMinimumAndMaximumLines()
    {
        QWidget bar;
        bar.resize(240, 200);
        // Being a child of a shown window lets the input change its own height; the fixed width of
        // 240 decides where long text wraps.
        GrowingTextView input(&bar);
        input.setLineRange(1, 3);
        input.resize(240, input.height());
        bar.show();
        const int one = input.height();
        QCOMPARE(one, input.heightForLines(1));

        QSignalSpy heights(&input, &GrowingTextView::heightChanged);
        input.setText(u"第一行\n第二行"_s);
        QCOMPARE(input.visualLineCount(), 2);
        QCOMPARE(input.height(), input.heightForLines(2));
        // Going from one line to two must emit exactly one heightChanged.
        QCOMPARE(heights.size(), 1);

        input.setText(u"1\n2\n3\n4\n5\n6"_s);
        QCOMPARE(input.height(), input.heightForLines(3));

        // One long line wraps and counts as several lines.
        input.setText(QString(200, u'字'));
        QVERIFY(input.visualLineCount() > 3);
        QCOMPARE(input.height(), input.heightForLines(3));

        input.clear();
        QCOMPARE(input.height(), one);

        // A bad range is brought into order.
        input.setLineRange(0, -2);
        QCOMPARE(input.minimumLines(), 1);
        QCOMPARE(input.maximumLines(), 1);
    }
};

QTEST_MAIN(TestTextInput)
#include "tst_textinput.moc"
