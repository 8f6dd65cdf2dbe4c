/*
 * Tests UIImageUtility's orientation correction, sub-image compositing, rounded corners and
 * single-colour images. It also tests UIImageExtension's scale-and-crop, nine-part stretching,
 * bundled resizable pictures and background fill. Orientation results are checked through a tiny
 * red-and-blue picture. The layout helper writes that picture out as text, so each expected string
 * shows where every pixel landed. The other tests build small filled images and sample chosen
 * pixels, and one test feeds null, out-of-range and negative arguments to check the answer each
 * gives.
 */
#include "kit/categories/uiimage_utility.h"
#include "kit/utils/uiimage_extension.h"

#include <QPainter>
#include <QTest>

using namespace UIImageUtility;

namespace {
// A 2x1 picture: red on the left, blue on the right; turning it shows where each pixel went.
QImage redBlue()
{
    QImage img(2, 1, QImage::Format_ARGB32);
    img.setPixelColor(0, 0, Qt::red);
    img.setPixelColor(1, 0, Qt::blue);
    return img;
}
// Writes each row top to bottom as R for a pure red pixel and B for any other colour, ending each
// row with '/'. For example, a single red-over-blue column gives "R/B/".
QString layout(const QImage &img)
{
    QString s;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x)
            s += img.pixelColor(x, y) == QColor(Qt::red) ? u'R' : u'B';
        s += u'/';
    }
    return s;
}
} // namespace

class TestImages : public QObject
{
    Q_OBJECT
private slots:
    void uprightPixels_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QString>("expected");
        QTest::newRow("up") << int(Up) << QStringLiteral("RB/");
        // Turned half a turn, the one-row picture reads blue then red.
        QTest::newRow("down") << int(Down) << QStringLiteral("BR/");
        QTest::newRow("left: turned counter-clockwise") << int(Left) << QStringLiteral("B/R/");
        QTest::newRow("right: turned clockwise") << int(Right) << QStringLiteral("R/B/");
        QTest::newRow("up mirrored") << int(UpMirrored) << QStringLiteral("BR/");
        // The vertical mirror of a single row changes nothing, so DownMirrored gives back RB.
        QTest::newRow("down mirrored") << int(DownMirrored) << QStringLiteral("RB/");
        // A transpose swaps x and y, so the row becomes a column with red on top; the transverse
        // below puts blue on top instead.
        QTest::newRow("left mirrored: transpose") << int(LeftMirrored) << QStringLiteral("R/B/");
        QTest::newRow("right mirrored: transverse") << int(RightMirrored) << QStringLiteral("B/R/");
    }
    void uprightPixels()
    {
        QFETCH(int, orientation);
        QFETCH(QString, expected);
        QCOMPARE(layout(imageAdujstOrientation(redBlue(), orientation, 0)), expected);
    }

    void uprightScaling_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("maxSide");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("0 keeps the size") << int(Up) << 0 << QSize(400, 300);
        // maxSide caps the longer side. For 400 by 300 with a cap of 100, the scale is 100/400,
        // giving 100 by 75.
        QTest::newRow("100, up") << int(Up) << 100 << QSize(100, 75);
        // Left-type orientations swap width and height first, so the same cap gives 75 by 100.
        QTest::newRow("100, left") << int(Left) << 100 << QSize(75, 100);
        QTest::newRow("100, right mirrored") << int(RightMirrored) << 100 << QSize(75, 100);
        // A cap larger than the picture does not enlarge it, and zero or a negative cap means no
        // scaling.
        QTest::newRow("larger than the picture") << int(Up) << 1000 << QSize(400, 300);
        QTest::newRow("negative") << int(Down) << -3 << QSize(400, 300);
    }
    void uprightScaling()
    {
        QFETCH(int, orientation);
        QFETCH(int, maxSide);
        QFETCH(QSize, expected);
        QImage img(400, 300, QImage::Format_RGB32);
        img.fill(Qt::green);
        const QImage out = imageAdujstOrientation(img, orientation, maxSide);
        QCOMPARE(out.size(), expected);
        // The result always reports a device pixel ratio of 1.
        QCOMPARE(out.devicePixelRatio(), 1.0);
    }

    void badInputNeverThrows()
    {
        // An orientation outside the eight is logged and the picture kept as it is.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("orientation 42")));
        QCOMPARE(layout(imageAdujstOrientation(redBlue(), 42, 0)), QStringLiteral("RB/"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("orientation -1")));
        // Even with a bad orientation the cap still applies. The 2 by 1 picture capped to 1 comes
        // out 1 by 1 rather than losing its short side.
        QCOMPARE(imageAdujstOrientation(redBlue(), -1, 1).size(), QSize(1, 1));
        QVERIFY(imageAdujstOrientation(QImage(), Left, 100).isNull());
        QVERIFY(addSubImage(QImage(), QRectF(0, 0, 1, 1), redBlue()).isNull());
        // A null sub-image leaves the base picture as it was.
        QCOMPARE(addSubImage(redBlue(), QRectF(0, 0, 1, 1), QImage()).size(), QSize(2, 1));
        QVERIFY(roundedRectWith(QImage(), 4, AllCorners).isNull());
        // A radius far larger than the picture and a corner mask of -1 still return a picture of
        // the original size.
        QCOMPARE(roundedRectWith(redBlue(), 1e9f, -1).size(), QSize(2, 1));
        QCOMPARE(roundedRectWith(redBlue(), -5, AllCorners).size(), QSize(2, 1));
        QTest::ignoreMessage(QtWarningMsg, "could not scale image");
        QVERIFY(
            UIImageExtension::imageByScalingAndCroppingForSize(redBlue(), QSize(0, 5)).isNull());
        QTest::ignoreMessage(QtWarningMsg, "could not scale image");
        QVERIFY(UIImageExtension::imageByScalingAndCroppingForSize(QImage(), QSize(5, 5)).isNull());
        QVERIFY(UIImageExtension::imageWithBgWhite(QImage()).isNull());
        // An invalid colour gives a fully transparent pixel.
        QCOMPARE(imageByColor(QColor()).pixelColor(0, 0).alpha(), 0);
    }

    void makeFromColour()
    {
        const QImage img = imageByColor(QColor(10, 20, 30, 255));
        QCOMPARE(img.size(), QSize(1, 1));
        QCOMPARE(img.pixelColor(0, 0), QColor(10, 20, 30));
        QCOMPARE(UIImageExtension::imageWithColor(Qt::red).pixelColor(0, 0), QColor(Qt::red));
    }

    void subImageUsesBottomLeftOrigin()
    {
        QImage base(10, 10, QImage::Format_ARGB32);
        base.fill(Qt::white);
        QImage dot(2, 2, QImage::Format_ARGB32);
        dot.fill(Qt::black);
        // The rectangle is measured from the bottom-left corner, so (0, 0, 2, 2) covers rows 8 and
        // 9 rather than rows 0 and 1.
        const QImage out = addSubImage(base, QRectF(0, 0, 2, 2), dot);
        QCOMPARE(out.size(), QSize(10, 10));
        QCOMPARE(out.pixelColor(0, 9), QColor(Qt::black)); // bottom left
        QCOMPARE(out.pixelColor(0, 0), QColor(Qt::white));
    }

    void roundedCornersFollowTheMask()
    {
        QImage img(40, 40, QImage::Format_ARGB32);
        img.fill(Qt::red);
        const QImage out = roundedRectWith(img, 10, TopLeft | BottomRight);
        // The two masked corners are cleared, the top-right corner stays square, and the centre
        // keeps its colour.
        QCOMPARE(out.pixelColor(0, 0).alpha(), 0); // rounded away
        QCOMPARE(out.pixelColor(39, 39).alpha(), 0); // rounded away
        QVERIFY(out.pixelColor(39, 0).alpha() > 0); // square corner (outlined)
        QCOMPARE(out.pixelColor(20, 20), QColor(Qt::red));
    }

    void scaleAndCropFillsExactly()
    {
        // 4x2: left half red, right half blue. Into 2x2: scaled by 1, the middle kept.
        QImage img(4, 2, QImage::Format_ARGB32);
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 2; ++y)
                img.setPixelColor(x, y, x < 2 ? Qt::red : Qt::blue);
        // The scale is the larger of 2/4 and 2/2, which is 1. The 4 by 2 picture keeps its size
        // and columns 1 and 2 are cut out of the middle, giving one red column and one blue.
        const QImage out = UIImageExtension::imageByScalingAndCroppingForSize(img, QSize(2, 2));
        QCOMPARE(out.size(), QSize(2, 2));
        QCOMPARE(out.pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(out.pixelColor(1, 0), QColor(Qt::blue));
        // Scaling into 8 by 8 takes a scale of 4, giving 16 by 8, which is then cropped to 8 by 8.
        const QImage up = UIImageExtension::imageByScalingAndCroppingForSize(img, QSize(8, 8));
        QCOMPARE(up.size(), QSize(8, 8));
        // A target equal to the picture's own size returns the picture unchanged.
        QCOMPARE(UIImageExtension::imageByScalingAndCroppingForSize(img, QSize(4, 2)), img);
    }

    void stretchableImageStretchesOnlyItsMiddle()
    {
        // 5x5: two red columns, a green one, two blue ones; the top two rows are darker.
        QImage img(5, 5, QImage::Format_ARGB32);
        for (int x = 0; x < 5; ++x) {
            for (int y = 0; y < 5; ++y) {
                const QColor c = x < 2 ? QColor(Qt::red)
                    : x == 2           ? QColor(Qt::green)
                                       : QColor(Qt::blue);
                img.setPixelColor(x, y, y < 2 ? c.darker(200) : c);
            }
        }
        // Caps of 2 mean columns 0-1 and rows 0-1 are fixed. Column 2 and row 2 are the only ones
        // that stretch, and the rest form the right and bottom caps.
        const UIImageExtension::StretchableImage stretchable {img, 2, 2};
        QImage canvas(25, 15, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        stretchable.draw(painter, QRectF(0, 0, 25, 15));
        painter.end();
        QString columns;
        for (int x = 0; x < 25; ++x) {
            // Row 14 is in the bottom cap, which is not darkened, so the pure colours can be
            // compared there.
            const QColor c = canvas.pixelColor(x, 14);
            columns += c == QColor(Qt::red) ? u'R'
                : c == QColor(Qt::green)    ? u'G'
                : c == QColor(Qt::blue)     ? u'B'
                                            : u'?';
        }
        // The 25-pixel width splits into the 2-pixel left cap, the 2-pixel right cap (5 minus 2
        // minus the one stretched column), and 21 stretched green pixels.
        QCOMPARE(columns, QStringLiteral("RR") + QString(21, u'G') + QStringLiteral("BB"));
        const QRgb darkRed = QColor(Qt::red).darker(200).rgba();
        QCOMPARE(canvas.pixel(0, 0), darkRed);
        QCOMPARE(canvas.pixel(0, 1), darkRed);
        // Row 2 is the first undarkened row and the one that stretches to fill the height.
        QCOMPARE(canvas.pixelColor(0, 2), QColor(Qt::red)); // the stretched row
        QCOMPARE(canvas.pixelColor(24, 12), QColor(Qt::blue));

        // A bundled picture: caps at half its size in points.
        const auto resized = UIImageExtension::resizedImage(QStringLiteral("back_normal"));
        QVERIFY(!resized.isNull());
        const QSizeF points = resized.image.deviceIndependentSize();
        // Each cap is half the picture's size in points, truncated to a whole number.
        QCOMPARE(resized.leftCapWidth, int(points.width() / 2));
        QCOMPARE(resized.topCapHeight, int(points.height() / 2));
        // An unknown name gives a null result rather than a picture with zero caps.
        QVERIFY(UIImageExtension::resizedImage(QStringLiteral("no such picture")).isNull());
    }

    void backgroundFillShowsThroughTransparency()
    {
        QImage img(2, 2, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        img.setPixelColor(0, 0, Qt::black);
        const QImage out = UIImageExtension::imageWithBgColor(img, Qt::green);
        // Opaque pixels keep their colour and transparent ones show the background fill.
        QCOMPARE(out.pixelColor(0, 0), QColor(Qt::black));
        QCOMPARE(out.pixelColor(1, 1), QColor(Qt::green));
    }
};

QTEST_GUILESS_MAIN(TestImages)
#include "tst_images.moc"
