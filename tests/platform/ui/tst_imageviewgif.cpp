// The bounds of an image view's GIF playing: the player draws every frame on the GIF's own
// screen, so the screen's size counts as well as the frames'.
#include "platform/ui/imageview.h"
#include "support/testimages.h"

#include <QTest>

class TestImageViewGif : public QObject
{
    Q_OBJECT
private slots:
    void playsOnlyWithinTheSideBound_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<bool>("plays");
        QTest::newRow("small") << QSize(24, 16) << true;
        QTest::newRow("at the bound") << QSize(ImageView::kMaxGifSide, 16) << true;
        QTest::newRow("screen too wide") << QSize(ImageView::kMaxGifSide + 1, 16) << false;
        QTest::newRow("screen too tall") << QSize(24, ImageView::kMaxGifSide + 1) << false;
        QTest::newRow("screen far too wide") << QSize(11032, 16) << false;
    }
    void playsOnlyWithinTheSideBound()
    {
        QFETCH(QSize, screen);
        QFETCH(bool, plays);
        ImageView view;
        const QByteArray gif
            = TestImages::withLogicalScreen(TestImages::makeGif(3, {24, 16}), screen);
        QCOMPARE(view.playGif(gif), plays);
        QCOMPARE(view.isPlayingGif(), plays);
        if (plays) {
            QVERIFY(view.currentFrame().width() <= ImageView::kMaxGifSide);
            QVERIFY(view.currentFrame().height() <= ImageView::kMaxGifSide);
        }
    }
};

QTEST_MAIN(TestImageViewGif)
#include "tst_imageviewgif.moc"
