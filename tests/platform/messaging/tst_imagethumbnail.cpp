// The small picture a chat message shows first: at most 40,000 pixels, whatever the picture's
// header says about itself.
#include "platform/messaging/imagethumbnail.h"
#include "support/testimages.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

class TestImageThumbnail : public QObject
{
    Q_OBJECT
private slots:
    void thumbnailStaysWithinItsArea_data()
    {
        QTest::addColumn<QByteArray>("picture");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("small stays") << TestImages::png({24, 16}, Qt::red) << QSize(24, 16);
        QTest::newRow("large shrinks") << TestImages::png({800, 200}, Qt::red) << QSize(400, 100);
        QTest::newRow("GIF on a wide screen")
            << TestImages::withLogicalScreen(TestImages::makeGif(2, {24, 16}), {11032, 16})
            << QSize(5251, 7);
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
