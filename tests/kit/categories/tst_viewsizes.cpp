/*
 * Checks the geometry helpers and the side-border helpers on plain widgets. The size helpers read
 * or write one edge, centre or size of a widget while keeping its other values, and they accept
 * null. They also walk the parent chain for screen offsets, class searches and the owning
 * controller. The border helpers add one child line per side. That line is reused across calls,
 * follows its owner's size, sits above the other children and paints its colour.
 */
#include "kit/categories/uiview_sideborder.h"
#include "kit/categories/uiview_sizes.h"
#include "platform/ui/viewcontroller.h"

#include <QLabel>
#include <QTest>

using namespace UIViewSizes;
using namespace UIViewSideBorder;

class TestViewSizes : public QObject
{
    Q_OBJECT
private slots:
    void settersKeepTheOtherValues()
    {
        QWidget parent;
        auto *v = new QWidget(&parent);
        v->setGeometry(10, 20, 30, 40);
        // setRight moves the widget so that x plus width equals 100: 100 - 30 gives x 70, and the
        // width is kept.
        setRight(v, 100);
        QCOMPARE(v->geometry(), QRect(70, 20, 30, 40));
        // In the same way, setBottom gives y 100 - 40 = 60.
        setBottom(v, 100);
        QCOMPARE(v->geometry(), QRect(70, 60, 30, 40));
        QCOMPARE(right(v), 100);
        QCOMPARE(bottom(v), 100);
        // setCenterX 50 with width 30 puts x at 35, and setWidth then keeps that x.
        setCenterX(v, 50);
        QCOMPARE(centerX(v), 50);
        setWidth(v, 5);
        QCOMPARE(v->geometry(), QRect(35, 60, 5, 40));
        QCOMPARE(boundsCenter(v), QPoint(3, 20)); // 2.5 rounds to 3
        // Negative sizes are clamped to zero.
        setSize(v, QSize(-3, -3));
        QCOMPARE(size(v), QSize(0, 0));
        setLeft(nullptr, 3); // no crash
        QCOMPARE(left(nullptr), 0);
    }

    void screenSumsAndOffsets()
    {
        QWidget root;
        auto *mid = new QWidget(&root);
        mid->move(5, 7);
        auto *leaf = new QWidget(mid);
        leaf->setGeometry(1, 2, 3, 4);
        root.move(100, 100);
        QCOMPARE(offsetFromView(leaf, mid), QPoint(1, 2));
        QCOMPARE(offsetFromView(leaf, leaf), QPoint(0, 0));
        // A null target sums every parent's position up to the top level: 1 + 5 + 100 and 2 + 7 +
        // 100.
        QCOMPARE(offsetFromView(leaf, nullptr), QPoint(106, 109));
        QCOMPARE(screenFrame(leaf), QRect(106, 109, 3, 4));
        QCOMPARE(SXRectGetCenter(QRectF(0, 0, 10, 4)), QPointF(5, 2));
    }

    void classSearchesAndController()
    {
        ViewController screen;
        auto *box = new QWidget(screen.view());
        auto *label = new QLabel(box);
        QCOMPARE(descendantOrSelfWithClass<QLabel>(screen.view()), label);
        // The controller counts as an ancestor of the widgets in its view.
        QCOMPARE(ancestorOrSelfWithClass<ViewController>(label), &screen);
        QCOMPARE(viewController(box), &screen);
        QWidget loose;
        QVERIFY(!viewController(&loose));
        removeAllSubviews(box);
        QVERIFY(box->findChildren<QWidget *>().isEmpty());
    }

    void bottomBorderFollowsAndIsReused()
    {
        QWidget view;
        view.resize(320, 44);
        view.show();
        setBottomBorder(&view, true);
        QWidget *line = border(&view, Side::Bottom);
        QVERIFY(line);
        // The default line is 1 point high along the bottom edge, at y = 44 - 1.
        QCOMPARE(line->geometry(), QRect(0, 43, 320, 1));
        QCOMPARE(defaultColor(Side::Bottom), QColor::fromRgbF(0.6f, 0.6f, 0.6f, 0.1f));
        setBottomBorder(&view, true, Qt::red, 2);
        // A second call reuses the same widget and only restyles it, now 2 points high at y = 42.
        QCOMPARE(border(&view, Side::Bottom), line);
        QCOMPARE(line->geometry(), QRect(0, 42, 320, 2));
        view.resize(200, 60); // follows its owner's size
        QCOMPARE(line->geometry(), QRect(0, 58, 200, 2));
        setBottomBorder(&view, false);
        // Turning the border off hides the line but keeps it.
        QVERIFY(line->isHidden());
        // Hiding a side that never had a border makes nothing.
        setTopBorder(&view, false);
        QVERIFY(!border(&view, Side::Top));
    }

    void sidesWithInsets_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<QRect>("expected");
        // Insets are left 2, top 1, right 8 and bottom 4, with a 3-point line. The left line
        // starts at y 1 and runs 100 - 1 - 4 points.
        QTest::newRow("left") << int(Side::Left) << QRect(2, 1, 3, 100 - 1 - 4);
        QTest::newRow("top") << int(Side::Top) << QRect(2, 1, 200 - 2 - 8, 3);
        QTest::newRow("bottom") << int(Side::Bottom) << QRect(2, 100 - 4 - 3, 200 - 2 - 8, 3);
        QTest::newRow("right") << int(Side::Right) << QRect(200 - 8 - 3, 1, 3, 100 - 1 - 4);
    }
    void sidesWithInsets()
    {
        QFETCH(int, side);
        QFETCH(QRect, expected);
        QWidget view;
        view.resize(200, 100);
        auto *child = new QWidget(&view);
        // child was made first, so the border has to be raised above it.
        setBorder(&view, Side(side), true, Qt::black, QMarginsF(2, 1, 8, 4), 3);
        QWidget *line = border(&view, Side(side));
        QCOMPARE(line->geometry(), expected);
        // The border stays the top-most child.
        QCOMPARE(view.children().last(), line);
        Q_UNUSED(child);
    }

    void borderPaintsItsColour()
    {
        QWidget view;
        view.resize(50, 10);
        view.setAutoFillBackground(true);
        QPalette p = view.palette();
        p.setColor(QPalette::Window, Qt::white);
        view.setPalette(p);
        setLeftBorder(&view, true, Qt::blue, 4);
        const QImage shot = view.grab().toImage();
        // The 4-point blue line covers x 1, while x 10 shows the white background.
        QCOMPARE(shot.pixelColor(1, 5), QColor(Qt::blue));
        QCOMPARE(shot.pixelColor(10, 5), QColor(Qt::white));
    }
};

QTEST_MAIN(TestViewSizes)
#include "tst_viewsizes.moc"
