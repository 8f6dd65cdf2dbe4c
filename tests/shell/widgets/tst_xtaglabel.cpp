#include "shell/widgets/xtaglabel.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The tag picture takes the label's height less the insets at its own proportions and stands at
// the left (type 0, text right-aligned) or at the right end (other types, text left-aligned).
class TestXTagLabel final : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QMargins>("insets"); // left, top, right, bottom
        QTest::addColumn<QRect>("expected"); // the picture's place; empty: hidden
        QTest::addColumn<int>("alignment");
        const int left = Qt::AlignLeft | Qt::AlignVCenter;
        const int right = Qt::AlignRight | Qt::AlignVCenter;
        // The label is 200 x 30 in every row.
        QTest::newRow("type 0, square")
            << 0 << QSize(10, 10) << QMargins(2, 3, 4, 5) << QRect(2, 3, 22, 22) << right;
        QTest::newRow("type 1, wide")
            << 1 << QSize(40, 20) << QMargins(2, 3, 4, 5) << QRect(200 - 4 - 44, 3, 44, 22) << left;
        QTest::newRow("type 2, no insets")
            << 2 << QSize(15, 30) << QMargins() << QRect(185, 0, 15, 30) << left;
        QTest::newRow("no picture") << 1 << QSize() << QMargins(2, 3, 4, 5) << QRect() << -1;
    }
    void layout()
    {
        QFETCH(int, type);
        QFETCH(QSize, picture);
        QFETCH(QMargins, insets);
        QFETCH(QRect, expected);
        QFETCH(int, alignment);

        XTagLabel label;
        label.resize(200, 30);
        label.setImageInset(insets);
        const Qt::Alignment before = label.alignment();
        if (picture.isValid()) {
            QImage image(picture, QImage::Format_ARGB32);
            image.fill(Qt::red);
            label.setTagImage(image);
        }
        label.setLabelType(type);
        label.setText(u"张三"_s);

        if (expected.isNull()) {
            QVERIFY(!label.imageView() || label.imageView()->isHidden());
            QCOMPARE(label.alignment(), before);
            return;
        }
        QVERIFY(label.imageView());
        QVERIFY(!label.imageView()->isHidden());
        QCOMPARE(label.imageView()->geometry(), expected);
        QCOMPARE(int(label.alignment()), alignment);
    }

    // A picture removed later hides its view again; the size hint leaves room for text, picture
    // and insets, and follows a new text.
    void sizeHintAndRemoval()
    {
        XTagLabel label;
        label.resize(200, 30);
        label.setImageInset(QMargins(3, 4, 5, 6));
        QImage image(QSize(20, 10), QImage::Format_ARGB32);
        image.fill(Qt::blue);
        label.setTagImage(image);
        label.setText(u"学员"_s);
        const int text = label.fontMetrics().horizontalAdvance(u"学员"_s);
        QCOMPARE(label.sizeHint().width(), text + 40 + 3 + 5);

        label.setText(u"学员学员"_s);
        QCOMPARE(label.sizeHint().width(),
            label.fontMetrics().horizontalAdvance(u"学员学员"_s) + 40 + 3 + 5);

        label.setTagImage(QImage());
        QVERIFY(label.imageView()->isHidden());
        QCOMPARE(
            label.sizeHint().width(), label.fontMetrics().horizontalAdvance(u"学员学员"_s) + 3 + 5);
    }

    // A new size moves a right-hand picture to the new right end.
    void followsResize()
    {
        _UserNameLabel label;
        QImage image(QSize(10, 10), QImage::Format_ARGB32);
        image.fill(Qt::green);
        label.resize(100, 20);
        label.show(); // a hidden widget hears of its new size only when it shows
        label.setLabelType(1);
        label.setTagImage(image);
        label.resize(150, 20);
        QCOMPARE(label.imageView()->geometry(), QRect(130, 0, 20, 20));
    }
};

QTEST_MAIN(TestXTagLabel)
#include "tst_xtaglabel.moc"
