#include "shell/widgets/xbutton.h"

#include <QTest>

// Image insets work as on the phone: they shrink (negative: grow) the picture's place and the
// picture is fitted into the middle of the rest; what would overhang the button stays inside.
class TestXButton final : public QObject
{
    Q_OBJECT

private slots:
    void imageInsets_data()
    {
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QMargins>("insets");
        QTest::addColumn<QRect>("expected");
        const QRect small(4, 4, 20, 20);
        QTest::newRow("none") << small << QMargins() << small;
        QTest::newRow("shrunk to fit") << small << QMargins(6, 4, 0, 0) << QRect(10, 9, 14, 14);
        QTest::newRow("moved by half") << small << QMargins(-4, 0, 0, 0) << QRect(2, 4, 20, 20);
        // The home page's user button: the picture loses 4 points of height and would overhang
        // on the left, so it stays at the edge.
        QTest::newRow("user button")
            << QRect(0, 0, 28, 28) << QMargins(-10, 4, 0, 0) << QRect(0, 4, 24, 24);
        QTest::newRow("grown, centred") << small << QMargins(-20, -20, 0, 0) << QRect(0, 0, 20, 20);
    }
    void imageInsets()
    {
        QFETCH(QRect, place);
        QFETCH(QMargins, insets);
        QFETCH(QRect, expected);
        XButton button;
        button.resize(28, 28);
        button.setImageEdgeInsets(insets);
        QCOMPARE(button.imageRectFor(place), expected);
    }
};

QTEST_MAIN(TestXButton)
#include "tst_xbutton.moc"
