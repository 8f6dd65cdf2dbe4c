/*
 * Checks the image helpers and the web image loader against a four-frame GIF fixture, JPEGs
 * generated with each EXIF orientation, and generated GIFs. initTestCase installs the multi-format
 * decoder first, so every loader made later returns frame zero and the GIF bytes through it. Still
 * images are expected upright, with their EXIF orientation kept as a value. Animated results carry
 * their frames, a summed duration and the first frame as their still image. The loader tests check
 * disk-cache reuse between two loaders that share a directory, and that the memory tier's total
 * cost stays within its limit.
 */
#include "kit/categories/uiimage_gif.h"
#include "kit/categories/uiimage_multiformat.h"
#include "kit/categories/uiimage_utility.h"
#include "platform/image/webimageloader.h"
#include "support/testimages.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Reads the fixture from the test data folder. A file that cannot be opened gives empty bytes,
// which the first GIF test catches with its isEmpty check.
QByteArray fixtureGif()
{
    QFile file(QFINDTESTDATA("../../platform/image/data/frames.gif"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestUIImageGif : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before any other slot, so each loader made later decodes through the multi-format
    // code.
    void initTestCase() { UIImageMultiFormat::installAsLoaderDecoder(); }

    void aGifDecodesToItsFirstFrameAndKeepsItsBytes()
    {
        const QByteArray gif = fixtureGif();
        QVERIFY(!gif.isEmpty());
        const WebImage image = UIImageMultiFormat::imageWithImageData(gif);
        QCOMPARE(image.image.size(), QSize(24, 16));
        QCOMPARE(image.image.pixelColor(0, 0), QColor(Qt::red)); // frame 0, not a later one
        // The decoded result keeps the original GIF bytes unchanged, next to its still frame.
        QCOMPARE(image.gifData, gif);
        QCOMPARE(image.orientation, int(UIImageUtility::Up));
    }

    void otherPicturesStandUprightAndKeepTheirOrientation_data()
    {
        QTest::addColumn<int>("exif");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("size");
        // A 40 x 20 picture: the EXIF tags that turn it by 90 degrees make it 20 x 40.
        QTest::newRow("1") << 1 << int(UIImageUtility::Up) << QSize(40, 20);
        QTest::newRow("2") << 2 << int(UIImageUtility::UpMirrored) << QSize(40, 20);
        QTest::newRow("3") << 3 << int(UIImageUtility::Down) << QSize(40, 20);
        QTest::newRow("4") << 4 << int(UIImageUtility::DownMirrored) << QSize(40, 20);
        // EXIF values 5 to 8 turn the picture by 90 degrees, so width and height swap.
        QTest::newRow("5") << 5 << int(UIImageUtility::LeftMirrored) << QSize(20, 40);
        QTest::newRow("6") << 6 << int(UIImageUtility::Right) << QSize(20, 40);
        QTest::newRow("7") << 7 << int(UIImageUtility::RightMirrored) << QSize(20, 40);
        QTest::newRow("8") << 8 << int(UIImageUtility::Left) << QSize(20, 40);
    }
    void otherPicturesStandUprightAndKeepTheirOrientation()
    {
        QFETCH(int, exif);
        QFETCH(int, orientation);
        QFETCH(QSize, size);
        // The mapping from EXIF value to orientation is checked on its own, before the same value
        // is written into a JPEG.
        QCOMPARE(UIImageMultiFormat::exifOrientationToiOSOrientation(exif), orientation);
        QImage source(40, 20, QImage::Format_RGB32);
        source.fill(Qt::white);
        const QByteArray jpeg = TestImages::jpegWithExifOrientation(source, exif);
        // The orientation is also read back from the JPEG bytes. The decoded image keeps it even
        // though its pixels are already upright.
        QCOMPARE(UIImageMultiFormat::imageOrientationFromImageData(jpeg), orientation);
        const WebImage image = UIImageMultiFormat::imageWithImageData(jpeg);
        QCOMPARE(image.orientation, orientation);
        QCOMPARE(image.image.size(), size);
        // A picture that is not a GIF keeps no raw bytes.
        QVERIFY(image.gifData.isEmpty());
    }

    void exifOrientationSixTurnsThePixelsClockwise()
    {
        // Top row red over a blue rest: shown turned clockwise, the red row is the right column.
        QImage source(40, 20, QImage::Format_RGB32);
        source.fill(Qt::blue);
        for (int x = 0; x < 40; ++x)
            for (int y = 0; y < 6; ++y)
                source.setPixelColor(x, y, Qt::red);
        // Quality 95 keeps the JPEG colours close enough for the thresholds below.
        const WebImage image = UIImageMultiFormat::imageWithImageData(
            TestImages::jpegWithExifOrientation(source, 6, 95));
        // After the turn the image is 20 x 40. The six red rows become columns 14 to 19, so at mid
        // height x 18 is red and x 2 is blue.
        QVERIFY(image.image.pixelColor(18, 20).red() > 200);
        QVERIFY(image.image.pixelColor(2, 20).blue() > 200);
    }

    void unknownExifValuesAndNonPicturesAreSafe()
    {
        // 0 and 9 lie outside the EXIF range 1 to 8, and both fall back to Up.
        QCOMPARE(UIImageMultiFormat::exifOrientationToiOSOrientation(0), int(UIImageUtility::Up));
        QCOMPARE(UIImageMultiFormat::exifOrientationToiOSOrientation(9), int(UIImageUtility::Up));
        // Data with a GIF header but no frames decodes to a null image, and so does empty data.
        QVERIFY(UIImageMultiFormat::imageWithImageData(QByteArray("GIF89a-broken")).isNull());
        QVERIFY(UIImageMultiFormat::imageWithImageData({}).isNull());
        QVERIFY(UIImageGIF::animatedGIFWithData({}, 1).isNull());
    }

    void frameLimitAndDurations_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("frames");
        QTest::addColumn<double>("duration");
        // The fixture's delays are 0.10, 0.01 (counted 0.1) and 0.20, 0.10 seconds.
        QTest::newRow("limit 0: still") << qint64(0) << 0 << 0.0;
        QTest::newRow("limit 1: still") << qint64(1) << 0 << 0.0;
        // Trace: 0.10 plus the 0.01 counted as 0.1 gives 0.2. The third frame adds 0.20 for 0.4,
        // and the fourth adds 0.10 for 0.5.
        QTest::newRow("limit 2") << qint64(2) << 2 << 0.2;
        QTest::newRow("limit 3") << qint64(3) << 3 << 0.4;
        QTest::newRow("above the count") << qint64(99) << 4 << 0.5;
        // A limit above the count and a negative limit both take all four frames.
        QTest::newRow("negative: every frame") << qint64(-1) << 4 << 0.5;
    }
    void frameLimitAndDurations()
    {
        QFETCH(qint64, limit);
        QFETCH(int, frames);
        QFETCH(double, duration);
        const AnimatedImage image = UIImageGIF::animatedGIFWithData(fixtureGif(), limit);
        QVERIFY(!image.isNull());
        QCOMPARE(image.images.size(), frames);
        // Durations are sums of floating-point delays, so they are compared within a tolerance.
        QVERIFY(qAbs(image.duration - duration) < 1e-6);
        // The still image is frame 0 whatever the limit.
        QCOMPARE(image.image.pixelColor(0, 0), QColor(Qt::red));
        for (int i = 0; i < frames; ++i)
            QCOMPARE(image.images[i].pixelColor(0, 0), TestImages::gifFrameColor(i));
    }

    void framesWithoutDelaysLastATenthOfASecondEach()
    {
        const AnimatedImage image
            = UIImageGIF::animatedGIFWithData(TestImages::makeGif(3, {8, 8}, 0), 3);
        QCOMPARE(image.images.size(), 3);
        QVERIFY(qAbs(image.duration - 0.3) < 1e-6);
    }

    void bundledGifsByName()
    {
        // The "@2x" GIF on a 2x screen, the plain one on a 1x screen, a bundled PNG otherwise.
        QCOMPARE(UIImageGIF::animatedGIFNamed(u"gallery_spinner"_s, 2).image.size(), QSize(64, 64));
        QCOMPARE(UIImageGIF::animatedGIFNamed(u"gallery_spinner"_s, 1).image.size(), QSize(32, 32));
        // A bundled PNG still answers a usable image, only without frames.
        const AnimatedImage png = UIImageGIF::animatedGIFNamed(u"boy"_s, 2);
        QVERIFY(!png.isNull());
        QVERIFY(png.images.isEmpty());
        QVERIFY(UIImageGIF::animatedGIFNamed(u"no_such_picture"_s, 2).isNull());
    }

    void scalingAndCroppingFillsTheSize()
    {
        const AnimatedImage source = UIImageGIF::animatedGIFWithData(fixtureGif(), 4);
        // Scaling to the image's own size keeps every frame.
        const AnimatedImage same = UIImageGIF::animatedImageByScalingAndCroppingToSize(
            source, source.image.deviceIndependentSize());
        QCOMPARE(same.images.size(), source.images.size());
        const AnimatedImage square
            = UIImageGIF::animatedImageByScalingAndCroppingToSize(source, QSizeF(16, 16));
        QCOMPARE(square.images.size(), 4);
        QCOMPARE(square.duration, source.duration);
        // Trace: filling 16 x 16 from 24 x 16 keeps a scale of 1, so 4 columns are cut from each
        // side.
        QCOMPARE(square.image.deviceIndependentSize(), QSizeF(16, 16));
        // 24 x 16 filled into 16 x 16: the sides are cut, the middle kept, every frame its own.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(square.images[i].pixelColor(0, square.images[i].height() - 1),
                TestImages::gifFrameColor(i));
    }

    void theLoaderHandsOutFrameZeroWithTheGifBytesFromNetworkAndDisk()
    {
        // Both loaders use this directory, which is how the second one finds the first one's
        // files.
        QTemporaryDir dir;
        TestServer server;
        const QByteArray gif = fixtureGif();
        server.setReply(u"/anim.gif"_s, TestServer::Reply {200, "image/gif", gif});
        server.setReply(u"/still.png"_s,
            TestServer::Reply {200, "image/png", TestImages::png({6, 6}, Qt::green)});
        const QUrl gifUrl(server.origin() + u"/anim.gif"_s);
        const QUrl pngUrl(server.origin() + u"/still.png"_s);
        QObject context;
        QList<WebImageLoader::Result> results;
        const auto collect = [&results](const WebImageLoader::Result &r) { results << r; };
        {
            // Each loader lives in its own block, so the first is destroyed before the second is
            // made.
            WebImageLoader loader(dir.filePath(u"images"_s));
            loader.load(gifUrl, &context, collect);
            loader.load(pngUrl, &context, collect);
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 2, TestWaits::kTryMs);
        }
        {
            // The next launch: a new loader, everything from its disk cache.
            WebImageLoader loader(dir.filePath(u"images"_s));
            loader.load(gifUrl, &context, collect);
            loader.load(pngUrl, &context, collect);
            QTRY_COMPARE_WITH_TIMEOUT(results.size(), 4, TestWaits::kTryMs);
        }
        // Only two requests reached the server; the second round never asked it.
        QCOMPARE(server.count(), 2);
        for (const WebImageLoader::Result &r : std::as_const(results)) {
            QVERIFY2(r.error.isEmpty(), qPrintable(r.error));
            // Each result is matched by its URL, since within a round the two answers are not
            // checked for order; only the second round's sources are checked by position below.
            if (r.url == gifUrl) {
                QCOMPARE(r.image.gifData, gif);
                QCOMPARE(r.image.image.pixelColor(0, 0), QColor(Qt::red));
            } else {
                QVERIFY(r.image.gifData.isEmpty());
                QCOMPARE(r.image.image.pixelColor(0, 0), QColor(Qt::green));
            }
        }
        QCOMPARE(results[2].source, WebImageLoader::Source::Disk);
        QCOMPARE(results[3].source, WebImageLoader::Source::Disk);
    }

    void manyLargeGifsKeepTheMemoryTierWithinItsLimit()
    {
        // 200 distinct GIFs of about 1 MB each, loaded from files: their bytes count in what
        // each entry of the memory tier costs, so the tier stays within its limit.
        QTemporaryDir dir;
        WebImageLoader loader(dir.filePath(u"images"_s));
        // The generated GIF is larger than 1 MB, as the check inside the callback confirms for
        // every answer.
        const QByteArray frames = TestImages::makeGif(2, {32, 32}, 10, 1024 * 1024);
        QObject context;
        int answered = 0;
        qint64 largest = 0;
        for (int i = 0; i < 200; ++i) {
            const QString path = dir.filePath(u"%1.gif"_s.arg(i));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(frames + QByteArray::number(i)); // distinct bytes after the trailer
            file.close();
            // Local file URLs are only loaded when LocalFiles::Allowed is passed.
            loader.load(
                QUrl::fromLocalFile(path), &context,
                [&answered, &largest, &loader](const WebImageLoader::Result &r) {
                    ++answered;
                    QVERIFY(r.image.gifData.size() > 1024 * 1024);
                    // The cache's total cost is sampled after every answer, so the largest value
                    // seen can be checked against the limit afterwards.
                    largest = qMax(largest, loader.memoryCache().totalCost());
                },
                {}, WebImageLoader::LocalFiles::Allowed);
        }
        // 200 loads of over 1 MB each get a longer wait than the usual one: 20 s.
        QTRY_COMPARE_WITH_TIMEOUT(answered, 200, 20'000);
        const qint64 limit = loader.memoryCache().costLimit();
        QVERIFY(largest <= limit);
        // Fewer than 200 entries remain, so some were evicted.
        QVERIFY(loader.memoryCache().count() < 200);
        // At least one entry must remain for each 2 MB of the limit, so an entry may not cost much
        // more than its bytes.
        QVERIFY(loader.memoryCache().count() >= int(limit / (2 * 1024 * 1024)));
    }
};

QTEST_MAIN(TestUIImageGif)
#include "tst_uiimage_gif.moc"
