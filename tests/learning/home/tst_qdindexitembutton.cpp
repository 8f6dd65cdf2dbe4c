// The home channel button: where its parts sit, a picture from a URL with a logo in its corner,
// and the bundled default picture when none arrives.
#include "kit/cache/sximagecache.h"
#include "learning/home/banner/qdindexitembutton.h"
#include "support/testdatadir.h"
#include "support/testimages.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestQDIndexItemButton final : public QObject
{
    Q_OBJECT

private slots:
    // On a 100x120 button the picture's left is (100 - 60) / 2 = 20 and its top 60 - 38 = 22; the
    // title starts at 82 + 10 = 92; the background is 100 - 2 * 4 = 92 wide and 120 - 8 = 112
    // tall.
    void layout()
    {
        QDIndexItemButton button;
        button.resize(100, 120);
        // Picture 60 x 60 centred, its top 38 above the middle; title 10 below it; background
        // inset 4 at the sides and 8 at the bottom.
        QCOMPARE(button.imageRect(), QRect(20, 22, 60, 60));
        QCOMPARE(button.titleRect(), QRect(0, 92, 100, 20));
        QCOMPARE(button.backgroundRect(), QRect(4, 0, 92, 112));
    }

    void logoSitsInTheBottomRightCorner()
    {
        WebImage picture;
        picture.image = QImage(40, 30, QImage::Format_RGB32);
        picture.image.fill(Qt::red);
        picture.orientation = 3;
        QImage logo(20, 20, QImage::Format_ARGB32);
        logo.fill(Qt::blue);
        // Ten points make ten pixels on this 40x30 picture, covering x 30..39 and y 20..29. So
        // (30,20) and (39,29) turn blue, while (29,29) and (39,19), just outside the corner, stay
        // red; the orientation must pass through unchanged.
        logo.setDevicePixelRatio(2); // 10 x 10 points

        const WebImage result = QDIndexItemButton::addLogoImage(logo, picture);
        QCOMPARE(result.image.size(), QSize(40, 30)); // the offscreen screen's scale is 1
        QCOMPARE(result.orientation, 3);
        QCOMPARE(result.image.pixelColor(39, 29), QColor(Qt::blue));
        QCOMPARE(result.image.pixelColor(30, 20), QColor(Qt::blue));
        QCOMPARE(result.image.pixelColor(29, 29), QColor(Qt::red));
        QCOMPARE(result.image.pixelColor(39, 19), QColor(Qt::red));
        QCOMPARE(result.image.pixelColor(0, 0), QColor(Qt::red));
    }

    void pictureFromUrl_data()
    {
        QTest::addColumn<bool>("served");
        QTest::addColumn<bool>("withLogo");
        QTest::newRow("picture with logo") << true << true;
        QTest::newRow("picture alone") << true << false;
        QTest::newRow("nothing arrives") << false << true;
    }
    void pictureFromUrl()
    {
        QFETCH(bool, served);
        QFETCH(bool, withLogo);
        TestDataDir data;
        TestServer server;
        // Each row asks for its own path, built from its two flags.
        const QString path = u"/p/%1-%2.png"_s.arg(int(served)).arg(int(withLogo));
        if (served)
            server.setReply(path, {200, "image/png", TestImages::png({30, 30}, Qt::green)});
        QImage logo;
        if (withLogo) {
            logo = QImage(6, 6, QImage::Format_ARGB32);
            logo.fill(Qt::blue);
        }

        QDIndexItemButton button;
        int completions = 0;
        button.setImageFromURL(
            server.origin() + path, {60, 60}, [&completions] { ++completions; }, logo);
        // The callback must run exactly once, also when nothing is served; then the button falls
        // back to the bundled "default_channel" picture.
        QTRY_COMPARE_WITH_TIMEOUT(completions, 1, TestWaits::kTryMs);
        const QImage shown = button.image().image;
        if (!served) {
            QCOMPARE(shown, SXImageCache::imageNamed(u"default_channel"_s));
            QVERIFY(!shown.isNull());
            return;
        }
        QCOMPARE(shown.size(), QSize(30, 30));
        QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::green));
        // The 6x6 logo in the bottom-right corner turns pixel (29,29) blue only when a logo was
        // given.
        QCOMPARE(shown.pixelColor(29, 29), withLogo ? QColor(Qt::blue) : QColor(Qt::green));
        // Pending events are run once more so a late second callback would show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(completions, 1);
    }
};

QTEST_MAIN(TestQDIndexItemButton)
#include "tst_qdindexitembutton.moc"
