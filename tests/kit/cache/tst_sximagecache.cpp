/*
 * Tests the bundled-picture lookup, where imageNamed turns a name into a decoded image at a device
 * pixel ratio of 2 and imagePath gives the resource path, or an empty string when the name is
 * refused. The tests cover several things: no image plugin is loaded, each accepted name form
 * gives its point size, and names that step outside the picture folder give nothing. They also
 * check that every bundled file is an even-sized @2x PNG, that a second lookup reuses the first
 * decode, and that palette pictures come out in 32 bits. QTest runs the slots in the order they
 * are declared, which the first test relies on.
 */
#include "kit/cache/sximagecache.h"
#include "support/mappedlibraries.h"

#include <QDirIterator>
#include <QTest>

using namespace Qt::StringLiterals;

// The bundled pictures as the screens ask for them.
class TestSXImageCache : public QObject
{
    Q_OBJECT

private slots:
    // First, before anything else reads a picture: no image plugin is loaded for a bundled one.
    void bundledPictureLoadsNoImagePlugin()
    {
        QVERIFY(!SXImageCache::imageNamed(u"home_train"_s).isNull());
        // The PNG is decoded without any library from an imageformats folder being mapped into the
        // process.
        QVERIFY(!libraryIsMapped("/imageformats/"));
    }

    // Each row gives a name form that must resolve and the size in points expected from it; the
    // pixel size is always twice that.
    void bundledPictureHasItsPointSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("points");
        QTest::newRow("bar button") << u"user"_s << QSize(28, 28);
        QTest::newRow("home tile") << u"home_train"_s << QSize(60, 60);
        // A trailing ".png" is accepted and gives the same picture as the bare name.
        QTest::newRow("name with extension") << u"home_read.png"_s << QSize(60, 60);
        QTest::newRow("name of the 2x file") << u"chatListCellHead@2x"_s << QSize(40, 40);
        // The bundle prefix picks a different file: "user" inside the bundle is 40 points, while
        // the top-level "user" is 28.
        QTest::newRow("chat kit bundle") << u"LumoUIResource.bundle/user"_s << QSize(40, 40);
        QTest::newRow("unread dot") << u"messageDrown"_s << QSize(8, 8);
    }
    void bundledPictureHasItsPointSize()
    {
        QFETCH(QString, name);
        QFETCH(QSize, points);
        const QImage image = SXImageCache::imageNamed(name);
        QVERIFY(!image.isNull());
        QCOMPARE(image.devicePixelRatio(), 2.0);
        // For example, home_train is 120 by 120 pixels and reports 60 by 60 as its
        // device-independent size.
        QCOMPARE(image.size(), points * 2);
        QCOMPARE(image.deviceIndependentSize().toSize(), points);
    }

    // Every row here except the first contains a real picture name, "user", so the null answer
    // comes from the shape of the path and not from a missing file.
    void unknownOrEscapingNameAnswersNull_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << u"no_such_picture"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("extension only") << u".png"_s;
        QTest::newRow("parent folder") << u"../images/user"_s;
        QTest::newRow("parent inside a bundle") << u"LumoUIResource.bundle/../user"_s;
        QTest::newRow("current folder") << u"./user"_s;
        QTest::newRow("absolute") << u"/user"_s;
        QTest::newRow("empty segment") << u"LumoUIResource.bundle//user"_s;
        QTest::newRow("backslash") << u"LumoUIResource.bundle\\user"_s;
    }
    void unknownOrEscapingNameAnswersNull()
    {
        QFETCH(QString, name);
        // Both entry points must refuse the name, so neither can be used to reach outside the
        // image folder.
        QVERIFY(SXImageCache::imagePath(name).isEmpty());
        QVERIFY(SXImageCache::imageNamed(name).isNull());
    }

    void everyBundledFileIsADoubleResolutionPicture()
    {
        int count = 0;
        // Walks the whole :/images resource tree, including subfolders such as the bundle.
        QDirIterator files(u":/images"_s, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // GIFs are read as bytes by name, in a plain and an "@2x" form (animatedGIFNamed).
            if (path.endsWith(u".gif"_s))
                continue;
            QVERIFY2(path.endsWith(u"@2x.png"_s), qPrintable(path));
            const QImage image(path);
            QVERIFY2(!image.isNull(), qPrintable(path));
            QCOMPARE(image.devicePixelRatio(), 2.0);
            // Even sides let the pixel size halve exactly into points; a 41-pixel width would give
            // 20.5 points.
            QVERIFY2(image.width() % 2 == 0 && image.height() % 2 == 0, qPrintable(path));
            ++count;
        }
        // A lower bound so that an empty or misplaced resource tree cannot pass by checking
        // nothing.
        QVERIFY(count > 50);
    }

    void decodesEachFileOnce()
    {
        const QImage first = SXImageCache::imageNamed(u"home_find"_s);
        QVERIFY(!first.isNull());
        // An equal cacheKey means the second call returned the same shared image data rather than
        // decoding the file again.
        QCOMPARE(SXImageCache::imageNamed(u"home_find"_s).cacheKey(), first.cacheKey());
    }

    // Palette pictures come out in 32 bits: Qt 6.4 crashes smooth-scaling this one as decoded.
    void palettePicturesScaleSmoothly()
    {
        const QImage image
            = SXImageCache::imageNamed(u"LumoUIResource.bundle/VoiceSearchFeedback001"_s);
        QVERIFY(!image.isNull());
        QCOMPARE(image.format(), QImage::Format_ARGB32_Premultiplied);
        // KeepAspectRatio fits the picture inside 120 by 110, so a square picture comes out 110 by
        // 110.
        QCOMPARE(image.scaled(120, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation).size(),
            QSize(110, 110));
    }
};

QTEST_GUILESS_MAIN(TestSXImageCache)
#include "tst_sximagecache.moc"
