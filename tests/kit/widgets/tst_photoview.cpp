/*
 * Checks PhotoView's zoom fitting, double-click zoom, delayed single tap and GIF handling,
 * ProgressView's clamping, removal and drawing, and the UIImageViewShowLargeImage preview. The
 * preview tests open and close the preview, close it on background or Escape, and load large
 * pictures from a local TestServer. Mouse events are sent straight to the view by helper
 * functions, so every double click is explicit. The manual Clock decides when the single-tap and
 * removal timers fire. The preview is reached through free functions and persists between tests,
 * so cleanup closes it without animation after each slot.
 */
#include "kit/categories/uiscrollview_zoom.h"
#include "kit/widgets/photoview.h"
#include "kit/widgets/progressview.h"
#include "kit/widgets/uiimageview_showlargeimage.h"
#include "platform/core/clock.h"
#include "platform/services/applifecycle.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/imageview.h"
#include "support/testdatadir.h"
#include "support/testimages.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <QtMath>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
namespace Preview = UIImageViewShowLargeImage;

namespace {

// An opaque picture of one colour, used wherever only size and colour matter.
QImage solid(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// A point on the ring at `turns` of a turn clockwise from twelve o'clock.
QPoint onRing(const QRect &bounds, double turns)
{
    // The point sits 2 px inside the edge. For a 40 px square the radius is 18, around centre
    // 19.5, since QRect::center() gives (19, 19) and 0.5 is added. Subtracting a quarter turn puts
    // 0 turns at twelve o'clock. Because y grows downward, a growing angle moves clockwise.
    const double radius = bounds.width() / 2.0 - 2;
    const double angle = 2 * M_PI * turns - M_PI / 2;
    return QPoint(qRound(bounds.center().x() + 0.5 + radius * qCos(angle)),
        qRound(bounds.center().y() + 0.5 + radius * qSin(angle)));
}

// Mouse events sent straight to the view, so no double click is made up from timestamps: a
// click is a press and a release; a double click is what the platform sends for one.
void send(QWidget *view, QEvent::Type type, QPointF pos)
{
    // A release carries no held buttons; every other event holds the left button.
    QMouseEvent event(type, pos, view->mapToGlobal(pos), Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}
void click(QWidget *view, QPointF pos)
{
    send(view, QEvent::MouseButtonPress, pos);
    send(view, QEvent::MouseButtonRelease, pos);
}
// Sends press, release, press, double-click, release, the sequence that makes up a double click.
void doubleClick(QWidget *view, QPointF pos)
{
    click(view, pos);
    send(view, QEvent::MouseButtonPress, pos);
    send(view, QEvent::MouseButtonDblClick, pos);
    send(view, QEvent::MouseButtonRelease, pos);
}

// A phone-sized window showing a blue 80x60 thumbnail at (20, 100).
struct PreviewWindow
{
    // The thumbnail is a child of the window, which owns and deletes it.
    PreviewWindow()
        : thumb(new ImageView(&window))
    {
        window.resize(375, 667);
        thumb->setGeometry(20, 100, 80, 60);
        thumb->setImage(solid({80, 60}, Qt::blue));
        window.show();
    }
    QWidget window;
    ImageView *thumb;
};

} // namespace

class TestPhotoView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    // Closes any open preview at once and restores the real clock, since the preview outlives each
    // test.
    void cleanup()
    {
        Preview::hiddenViewNOAnimation();
        Clock::setReal();
    }

    void fitsThePictureWithinTheZoomLimits_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<qreal>("pixelRatio");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QRect>("shown"); // where the picture lands in the 320 x 480 view
        // 600 x 400 at 2x in 320 x 480: the minimum 320/600 ≈ 0.533 fits the width. The height
        // becomes 213.3 and is drawn as 214 at y (480 - 213.3) / 2 ≈ 133.
        QTest::newRow("600x400 at 2x")
            << QSize(600, 400) << 2.0 << 320.0 / 600 << 2.0 << QRect(0, 133, 320, 214);
        // At 2x the 100 x 100 picture would fit at 3.2, but the minimum stops at the maximum of 2,
        // so it shows 200 x 200, centred at (60, 140).
        QTest::newRow("100x100 at 2x")
            << QSize(100, 100) << 2.0 << 2.0 << 2.0 << QRect(60, 140, 200, 200);
        // At 1x the minimum is 320/100 = 3.2, and the picture fills the width at y 80.
        QTest::newRow("100x100 at 1x")
            << QSize(100, 100) << 1.0 << 3.2 << 4.0 << QRect(0, 80, 320, 320);
        // Without a picture both scales are 1 and the image view fills the whole view.
        QTest::newRow("no picture") << QSize() << 2.0 << 1.0 << 1.0 << QRect(0, 0, 320, 480);
    }
    void fitsThePictureWithinTheZoomLimits()
    {
        QFETCH(QSize, picture);
        QFETCH(qreal, pixelRatio);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QRect, shown);
        PhotoView view;
        view.setDevicePixelRatioForZoom(pixelRatio);
        view.resize(320, 480);
        view.setImage(picture.isValid() ? solid(picture, Qt::red) : QImage());
        QVERIFY(qAbs(view.minimumZoomScale() - minimum) < 1e-3);
        QVERIFY(qAbs(view.maximumZoomScale() - maximum) < 1e-3);
        QCOMPARE(view.zoomScale(), view.minimumZoomScale());
        QVERIFY(!view.isZoomed());
        QCOMPARE(view.imageView()->geometry(), shown);
    }

    void zoomRectangleIsTheFrameDividedByTheScale()
    {
        // The rectangle is the frame divided by the scale, 160 x 240, centred on (100, 100): x 100
        // - 80 = 20 and y 100 - 120 = -20. Scale 0 gives an empty rectangle.
        QCOMPARE(UIScrollViewZoom::zoomRectAtCenter({320, 480}, {100, 100}, 2),
            QRectF(20, -20, 160, 240));
        QVERIFY(UIScrollViewZoom::zoomRectAtCenter({320, 480}, {100, 100}, 0).isEmpty());
    }

    void doubleClickZoomsInAroundThePointAndBack()
    {
        // With a manual clock, the pending single tap fires only when the clock is advanced.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        PhotoView view;
        view.setDevicePixelRatioForZoom(2);
        view.resize(320, 480);
        view.setImage(solid({600, 400}, Qt::red));
        int singles = 0;
        connect(&view, &PhotoView::singleTapped, &view, [&singles] { ++singles; });
        // The picture's point (450, 200) shows at (240, 240); zoomed in it stays in the middle.
        doubleClick(&view, QPointF(240, 240));
        QCOMPARE(view.zoomScale(), 2.0);
        QVERIFY(view.isZoomed());
        // The view's middle in picture coordinates is the content offset plus half the view,
        // divided by the scale.
        const QPointF middle = (view.contentOffset() + QPointF(160, 240)) / view.zoomScale();
        QVERIFY(qAbs(middle.x() - 450) < 1 && qAbs(middle.y() - 200) < 1);
        // A second double click goes back to the minimum, wherever it lands.
        doubleClick(&view, QPointF(100, 100));
        QCOMPARE(view.zoomScale(), view.minimumZoomScale());
        // Moving past the double-click interval would fire any single tap still pending.
        Clock::advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 1));
        QCOMPARE(singles, 0); // the clicks of a double click are no single clicks

        // A single click is reported once the interval has passed, not before.
        click(&view, QPointF(10, 10));
        QCOMPARE(singles, 0);
        Clock::advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 1));
        QCOMPARE(singles, 1);

        // Half steps zoom half way; Ctrl+wheel zooms too, within the limits.
        view.setTapZoomStep(0.5);
        doubleClick(&view, QPointF(160, 240));
        QCOMPARE(view.zoomScale(), 1.0);
        QWheelEvent wheel(QPointF(160, 240), view.mapToGlobal(QPointF(160, 240)), {},
            QPoint(0, 1200), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &wheel);
        QCOMPARE(view.zoomScale(), 2.0);
    }

    // While the GIF plays, a double click leaves the zoom alone; once it stops, a double click
    // zooms.
    void aPlayingGifIgnoresDoubleClicks()
    {
        PhotoView view;
        view.setDevicePixelRatioForZoom(2);
        view.resize(320, 480);
        const QByteArray gif = TestImages::makeGif(3, {600, 400});
        view.setImage(WebImage {solid({600, 400}, Qt::red), gif, 0});
        QVERIFY(view.imageView()->playGif(gif));
        doubleClick(&view, QPointF(160, 240));
        QCOMPARE(view.zoomScale(), view.minimumZoomScale());
        view.imageView()->stopGif();
        doubleClick(&view, QPointF(160, 240));
        QVERIFY(view.isZoomed());
    }

    void ringKeepsItsProgressInRange()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        ProgressView ring; // without a parent it never removes itself
        QSignalSpy removed(&ring, &ProgressView::removed);
        QCOMPARE(ring.size(), QSize(40, 40));
        // Progress starts at the minimum of 0.025. Zero and negative values clamp to it, and
        // values above 1 clamp to 1.
        QCOMPARE(ring.progress(), 0.025);
        ring.setProgress(0);
        QCOMPARE(ring.progress(), 0.025);
        ring.setProgress(7);
        QCOMPARE(ring.progress(), 1.0);
        ring.setProgress(-1);
        QCOMPARE(ring.progress(), 0.025);
        // Below full progress, a second passes without the ring removing itself.
        Clock::advance(1s);
        QCOMPARE(removed.count(), 0);
    }

    void ringGoesAwayOnlyAfterPassingTheEnd_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("removed");
        QTest::newRow("0.999 stays") << 0.999 << false;
        QTest::newRow("1 goes") << 1.0 << true;
    }
    void ringGoesAwayOnlyAfterPassingTheEnd()
    {
        QFETCH(double, progress);
        QFETCH(bool, removed);
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        QWidget parent;
        QPointer<ProgressView> ring = new ProgressView(&parent);
        ring->setProgress(progress);
        // At 199 ms the ring is still shown. After 2 ms more, a ring at full progress has asked
        // for deletion. Sending the posted DeferredDelete events carries that out and clears the
        // QPointer.
        Clock::advance(199ms);
        QVERIFY(ring && ring->isVisibleTo(&parent));
        Clock::advance(2ms);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(ring.isNull(), removed);
    }

    void ringDrawsItsArcClockwiseFromTwelve()
    {
        ProgressView ring;
        ring.setLinkWidth(6); // thick enough to hit with single pixels
        ring.setLinkBackgroundColor(Qt::black);
        ring.setLinkColor(Qt::white);
        ring.setProgress(0.25);
        QImage canvas(40, 40, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        ring.drawRing(painter, QRectF(0, 0, 40, 40));
        painter.end();
        const QRect bounds(0, 0, 40, 40);
        const auto at = [&](double turns) { return canvas.pixelColor(onRing(bounds, turns)); };
        QCOMPARE(at(0.125), QColor(Qt::white)); // half way along the arc: one and a half o'clock
        QCOMPARE(at(0.5), QColor(Qt::black)); // six o'clock: the ring alone
        QCOMPARE(at(0.85), QColor(Qt::black)); // left of twelve: before the arc starts
        QCOMPARE(canvas.pixelColor(20, 20).alpha(), 0); // the middle stays clear
    }

    // Walks a preview through opening on a tap, closing on a tap, and closing when the app enters
    // the background.
    void previewOfAKnownPictureOpensAndClosesOnATap()
    {
        PreviewWindow shown;
        QWidget &window = shown.window;
        ImageView *thumb = shown.thumb;

        // Without a large picture or its URL a tap does nothing.
        Preview::setEnableLargePreview(thumb, true);
        click(thumb, QPointF(10, 10));
        QVERIFY(!Preview::previewContainer());

        const QByteArray gif = TestImages::makeGif(3, {200, 150});
        // The large picture comes with GIF bytes, so the preview plays them.
        Preview::setLargeImage(thumb, WebImage {solid({200, 150}, Qt::red), gif, 0});
        click(thumb, QPointF(10, 10));
        QWidget *container = Preview::previewContainer();
        QVERIFY(container);
        QCOMPARE(container->geometry(), window.rect());
        QCOMPARE(Preview::previewSource(), thumb);
        PhotoView *photo = Preview::photoView();
        QVERIFY(photo && photo->isVisible());
        QVERIFY(photo->imageView()->isPlayingGif());
        QCOMPARE(photo->image().image.size(), QSize(200, 150));
        // The photo must take mouse events itself, or the closing tap below would not reach it.
        QVERIFY(!photo->testAttribute(Qt::WA_TransparentForMouseEvents));
        const QImage shot = window.grab().toImage();
        // The preview's black backdrop covers the window's corner.
        QCOMPARE(shot.pixelColor(5, 5), QColor(Qt::black));

        // The closing tap waits out the double-click interval, so the clock is made manual to
        // advance it.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(0));
        click(photo, QPointF(10, 10));
        Clock::advance(std::chrono::milliseconds(QApplication::doubleClickInterval() + 1));
        QVERIFY(!Preview::previewContainer());
        QVERIFY(!Preview::previewSource());
        // Once closed, the corner shows the window's own palette colour again.
        QCOMPARE(window.grab().toImage().pixelColor(5, 5), window.palette().window().color());

        // Entering the background closes it at once.
        click(thumb, QPointF(10, 10));
        QVERIFY(Preview::previewContainer());
        emit Services::lifecycle().didEnterBackground();
        QVERIFY(!Preview::previewContainer());
    }

    // With animations on, opening runs one flight. Closing during it stops that flight and starts
    // the flight back, after which the container and the photo are deleted. The QPointers track
    // the deletion.
    void closingDuringTheOpeningFlightStopsIt()
    {
        Animations::setEnabled(true);
        PreviewWindow shown;
        ImageView *thumb = shown.thumb;
        Preview::setEnableLargePreview(thumb, true);
        Preview::setLargeImage(thumb, WebImage {solid({200, 150}, Qt::red), {}, 0});
        Preview::imageTap(thumb);
        const QPointer<QWidget> container = Preview::previewContainer();
        QVERIFY(container);
        const auto running = [&container] {
            int n = 0;
            for (const auto *a : container->findChildren<QVariantAnimation *>())
                n += a->state() == QAbstractAnimation::Running;
            return n;
        };
        // Counts only the running QVariantAnimation children of the container.
        QCOMPARE(running(), 1); // the opening flight
        const QPointer<PhotoView> photo = Preview::photoView();

        Preview::hiddenViewAnimation();
        QCOMPARE(running(), 1); // only the flight back: the opening one stopped
        QTRY_VERIFY_WITH_TIMEOUT(!container, TestWaits::kTryMs);
        Animations::setEnabled(false);
        QVERIFY(!photo);
    }

    void escapeClosesThePreview()
    {
        PreviewWindow shown;
        QWidget &window = shown.window;
        ImageView *thumb = shown.thumb;
        // The window is made active so key focus can reach the preview.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Preview::setEnableLargePreview(thumb, true);
        Preview::setLargeImage(thumb, WebImage {solid({200, 150}, Qt::red), {}, 0});
        Preview::imageTap(thumb);
        QWidget *container = Preview::previewContainer();
        QVERIFY(container);
        QWidget *focus = QApplication::focusWidget();
        // Focus must be on the container or inside it for key presses to reach the preview.
        QVERIFY(focus && (focus == container || container->isAncestorOf(focus)));
        QTest::keyClick(focus, Qt::Key_A); // other keys leave it open
        QVERIFY(Preview::previewContainer());
        QTest::keyClick(focus, Qt::Key_Escape);
        QVERIFY(!Preview::previewContainer());
    }

    void previewLoadsTheLargePictureWithTheRing()
    {
        // The local server answers one path with a valid PNG and another with bytes that are not a
        // picture.
        TestServer server;
        server.setReply(u"/big.png"_s,
            TestServer::Reply {200, "image/png", TestImages::png({300, 200}, Qt::green)});
        server.setReply(u"/broken.png"_s, TestServer::Reply {200, "image/png", "not a picture"});
        QWidget window;
        window.resize(375, 667);
        auto *thumb = new ImageView(&window);
        thumb->setGeometry(20, 100, 80, 60);
        const QImage small = solid({80, 60}, Qt::blue);
        thumb->setImage(small);
        window.show();
        Preview::setEnableLargePreview(thumb, true);

        // A failed load leaves the small picture in place and the preview open.
        Preview::setLargeImageURL(thumb, QUrl(server.origin() + u"/broken.png"_s));
        click(thumb, QPointF(10, 10));
        // The ring shows while the load is in progress and goes away when it ends.
        QVERIFY(Preview::progressView());
        QTRY_VERIFY_WITH_TIMEOUT(!Preview::progressView(), TestWaits::kTryMs);
        QVERIFY(Preview::previewContainer());
        QCOMPARE(thumb->image(), small);
        QVERIFY(Preview::largeImage(thumb).isNull());
        QVERIFY(Preview::photoView()->image().isNull());
        // The preview is closed before the next load.
        Preview::hiddenViewNOAnimation();

        Preview::setLargeImageURL(thumb, QUrl(server.origin() + u"/big.png"_s));
        click(thumb, QPointF(10, 10));
        QTRY_VERIFY_WITH_TIMEOUT(
            Preview::photoView() && !Preview::photoView()->image().isNull(), TestWaits::kTryMs);
        QVERIFY(!Preview::progressView());
        QCOMPARE(Preview::photoView()->image().image.size(), QSize(300, 200));
        QCOMPARE(Preview::largeImage(thumb).image.size(), QSize(300, 200));
        QCOMPARE(thumb->image().size(), QSize(300, 200)); // the view shows what it loaded
        // Setting another URL forgets the large picture.
        Preview::setLargeImageURL(thumb, QUrl(server.origin() + u"/other.png"_s));
        QVERIFY(Preview::largeImage(thumb).isNull());
    }

private:
    TestDataDir m_data; // the shared loader's disk tier
};

QTEST_MAIN(TestPhotoView)
#include "tst_photoview.moc"
