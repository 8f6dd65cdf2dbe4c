#include "platform/video/videoframes.h"
#include "platform/video/videoview.h"

#include <QTest>

class TestVideoFrames : public QObject
{
    Q_OBJECT
private slots:
    void framesPassWithoutCopiesAndReportOnce()
    {
        int reports = 0;
        VideoFrames frames([&reports] { ++reports; });
        QVERIFY(!frames.lock()); // no format yet
        int stride = frames.format(64, 36);
        QVERIFY(stride >= 64 * 4);
        QCOMPARE(stride % 32, 0);

        // What the decoder does: writes a whole frame into the buffer it was given.
        auto fill = [&](QRgb rgb) {
            auto *line = static_cast<uchar *>(frames.lock());
            QVERIFY(line);
            const QSize size = frames.frameSize();
            for (int y = 0; y < size.height(); ++y, line += stride) {
                auto *px = reinterpret_cast<quint32 *>(line);
                std::fill(px, px + size.width(), rgb);
            }
            frames.display();
        };
        fill(qRgb(255, 0, 0));
        fill(qRgb(0, 255, 0));
        // Two frames before the main thread looked: one report, and the newest frame wins.
        QCOMPARE(reports, 1);
        QCOMPARE(frames.displayedCount(), quint64(2));
        QImage shown = frames.latest();
        QCOMPARE(shown.size(), QSize(64, 36));
        QCOMPARE(shown.pixel(10, 10), qRgb(0, 255, 0));

        // The frame on screen is never written over while its image lives, however many
        // frames pass meanwhile.
        const uchar *onScreen = shown.constBits();
        for (int i = 0; i < 5; ++i) {
            QVERIFY(frames.lock() != onScreen);
            fill(qRgb(0, 0, 255));
        }
        QCOMPARE(shown.pixel(10, 10), qRgb(0, 255, 0));
        QCOMPARE(reports, 2);
        const QImage next = frames.latest();
        QCOMPARE(next.pixel(10, 10), qRgb(0, 0, 255));
        QVERIFY(next.constBits() != onScreen);
        // Without a new frame the same one comes back.
        QCOMPARE(frames.latest().constBits(), next.constBits());

        // A new format: buffers of the new size; the old image stays readable.
        stride = frames.format(32, 18);
        fill(qRgb(9, 9, 9));
        QCOMPARE(frames.latest().size(), QSize(32, 18));
        QCOMPARE(shown.pixel(0, 0), qRgb(0, 255, 0));
    }

    void viewLetterboxesAndStaysClearWithoutFrame()
    {
        QWidget parent;
        parent.resize(200, 100);
        parent.setStyleSheet(QStringLiteral("background: white"));
        auto *view = new VideoView(&parent);
        view->setGeometry(parent.rect());
        parent.show();
        // Nothing drawn yet: the parent shows through.
        QCOMPARE(parent.grab().toImage().pixel(100, 50), qRgb(255, 255, 255));

        QImage frame(40, 40, QImage::Format_RGB32);
        frame.fill(qRgb(200, 30, 30));
        view->showFrame(frame);
        QCOMPARE(view->frameRect(), QRect(50, 0, 100, 100));
        const QImage shot = parent.grab().toImage();
        QCOMPARE(shot.pixel(100, 50), qRgb(200, 30, 30));
        QCOMPARE(shot.pixel(10, 50), qRgb(0, 0, 0)); // bar

        view->clear();
        QCOMPARE(parent.grab().toImage().pixel(100, 50), qRgb(255, 255, 255));
    }
};

QTEST_MAIN(TestVideoFrames)
#include "tst_videoframes.moc"
