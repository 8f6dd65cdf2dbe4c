// The small picture a chat message shows first: at most 40,000 pixels, whatever the picture's
// header says about itself.
#include "platform/messaging/imagethumbnail.h"
#include "support/testimages.h"
#include "support/waits.h"

#include <QElapsedTimer>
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
        QTRY_VERIFY_WITH_TIMEOUT(made.has_value(), TestWaits::kTryMs);
        QVERIFY(*made);
        const QImage thumbnail(target);
        QCOMPARE(thumbnail.size(), expected);
        QVERIFY(qint64(thumbnail.width()) * thumbnail.height() <= 40'000);
    }

    // The caller may drop its context as soon as the answer came, and the next thumbnail's
    // context may sit where the last one did: each answer arrives once, later than the call,
    // and only to its own caller, however soon the work ends (here: at once, no file).
    void eachAnswerArrivesOnceToItsOwnContext()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(QStringLiteral("none"));
        const QString target = dir.filePath(QStringLiteral("thumbnail.jpg"));
        int current = 0;
        int strays = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 1500) {
            const int call = ++current;
            std::optional<bool> made;
            QObject context;
            makeImageThumbnail(missing, target, &context, [&, call](bool ok) {
                if (call != current || made.has_value())
                    ++strays;
                made = ok;
            });
            QVERIFY(!made.has_value());
            QElapsedTimer wait;
            wait.start();
            while (!made.has_value() && wait.elapsed() < TestWaits::kTryMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QVERIFY(made.has_value());
            QVERIFY(!*made);
        }
        // What a late answer of the last call would still post.
        QTest::qWait(50);
        QCOMPARE(strays, 0);
    }
};

QTEST_MAIN(TestImageThumbnail)
#include "tst_imagethumbnail.moc"
