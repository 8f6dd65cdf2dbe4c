// The small picture a chat message shows first: at most 40,000 pixels, whatever the picture's
// header says about itself.
#include "platform/messaging/imagethumbnail.h"
#include "support/testimages.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A two-frame GIF of 24x16 frames on a logical screen of `screen`.
QByteArray gifOnScreen(QSize screen)
{
    QByteArray gif = TestImages::makeGif(2, {24, 16});
    gif[6] = char(screen.width() & 0xff);
    gif[7] = char(screen.width() >> 8);
    gif[8] = char(screen.height() & 0xff);
    gif[9] = char(screen.height() >> 8);
    return gif;
}

} // namespace

class TestImageThumbnail : public QObject
{
    Q_OBJECT
private slots:
    void thumbnailStaysWithinItsArea_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small stays") << png({24, 16}) << QSize(24, 16);
        QTest::newRow("large shrinks") << png({800, 200}) << QSize(400, 100);
        QTest::newRow("GIF on a wide screen") << gifOnScreen({11032, 16}) << QSize(5251, 7);
    }
    void thumbnailStaysWithinItsArea()
    {
        QFETCH(QByteArray, picture);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        QFile source(dir.filePath(QStringLiteral("picture")));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(picture);
        source.close();
        const QString target = dir.filePath(QStringLiteral("thumbnail.jpg"));
        std::optional<bool> made;
        QObject context;
        makeImageThumbnail(source.fileName(), target, &context, [&](bool ok) { made = ok; });
        QTRY_VERIFY(made.has_value());
        QVERIFY(*made);
        const QImage thumbnail(target);
        QCOMPARE(thumbnail.size(), expected);
        QVERIFY(qint64(thumbnail.width()) * thumbnail.height() <= 40'000);
    }
};

QTEST_MAIN(TestImageThumbnail)
#include "tst_imagethumbnail.moc"
