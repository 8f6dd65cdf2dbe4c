#include "platform/core/clock.h"
#include "platform/video/movieconverter.h"
#include "support/waits.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Converts the committed clips for real through libVLC: a 1 s WebM (VP8 and Vorbis, 64x48)
// becomes H.264 and AAC in MPEG-4; the MPEG-4 sample is copied as it is.
class TestMovieConverter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_webm = QFINDTESTDATA("../../data/sample-clip.webm");
        m_mp4 = QFINDTESTDATA("../../data/sample-clip.mp4");
        QVERIFY(!m_webm.isEmpty() && !m_mp4.isEmpty());
        QVERIFY(m_dir.isValid());
        QVERIFY(!MovieConverter::isMpeg4File(m_webm));
        QVERIFY(MovieConverter::isMpeg4File(m_mp4));
    }
    void cleanup() { Clock::setReal(); }

    // The target's folder name carries the characters libVLC's option chain treats specially.
    void convertsToMpeg4WithProgress_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("copied");
        QTest::newRow("webm") << u"plain"_s << false;
        QTest::newRow("quotes and braces in the path") << u"it's \"a\" {b}, c\\d"_s << false;
        QTest::newRow("mp4 is copied") << u"copy"_s << true;
    }
    void convertsToMpeg4WithProgress()
    {
        QFETCH(QString, folder);
        QFETCH(bool, copied);
        QVERIFY(QDir(m_dir.path()).mkpath(folder));
        const QString target = m_dir.filePath(folder + u"/out.mp4"_s);
        MovieConverter converter;
        QList<int> progress;
        connect(&converter, &MovieConverter::progressChanged, this,
            [&progress](int percent) { progress << percent; });
        QSignalSpy finished(&converter, &MovieConverter::finished);
        converter.start(copied ? m_mp4 : m_webm, target);
        QVERIFY(converter.isRunning());
        QCOMPARE(finished.size(), 0); // never inside start()
        QVERIFY(finished.wait(TestWaits::kHangMs));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished[0], (QVariantList {true, QString()}));
        QVERIFY(!converter.isRunning());
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 100);
        QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));

        const QByteArray made = contents(target);
        QVERIFY(MovieConverter::isMpeg4File(target));
        if (copied) {
            QCOMPARE(made, contents(m_mp4));
        } else {
            QVERIFY(made.contains("avc1")); // H.264 pictures
            QVERIFY(made.contains("mp4a")); // AAC sound
        }
    }

    // Each failure says why in Chinese, on a later turn, and leaves no file behind.
    void failuresSayWhy_data()
    {
        QTest::addColumn<QByteArray>("content"); // null: no file
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("missing") << QByteArray() << qint64(1024) << u"找不到这段视频"_s;
        QTest::newRow("too big") << QByteArray(2049, 'x') << qint64(2048)
                                 << u"视频超过 1 MB，无法转换"_s;
        QTest::newRow("not a movie")
            << QByteArray("RIFF....AVI garbage") << qint64(1024) << u"视频转换失败"_s;
        // Files that say they are MPEG-4 and are not whole movies are neither copied nor
        // transcoded into part of one.
        const QByteArray clip = contents(m_mp4);
        const QByteArray ftyp = clip.first(32);
        QByteArray noise(4000, Qt::Uninitialized);
        QRandomGenerator random(7);
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QTest::newRow("MPEG-4 header then random bytes")
            << ftyp + noise << qint64(1 << 20) << u"视频转换失败"_s;
        QTest::newRow("MPEG-4 cut at half")
            << clip.first(clip.size() / 2) << qint64(1 << 20) << u"视频转换失败"_s;
        // The media box says "to the end of the file": the boxes chain, the media is missing.
        const qsizetype mdatAt = clip.indexOf("mdat") - 4;
        QByteArray toTheEnd = clip;
        toTheEnd.replace(mdatAt, 4, QByteArray(4, '\0'));
        QTest::newRow("MPEG-4 media to the end of the file, cut")
            << toTheEnd.first(mdatAt + (clip.size() - mdatAt) / 2) << qint64(1 << 20)
            << u"视频转换失败"_s;
        // Whole boxes with nothing in them: libVLC finds no movie, so it is not copied.
        const QByteArray emptyBoxes = QByteArray::fromHex("0000000c6d6f6f7600000000")
            + QByteArray::fromHex("000000106d646174") + QByteArray(8, '\0');
        QTest::newRow("MPEG-4 boxes holding no movie")
            << ftyp + emptyBoxes << qint64(1 << 20) << u"视频转换失败"_s;
    }
    void failuresSayWhy()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, maxBytes);
        QFETCH(QString, error);
        const QString source = m_dir.filePath(u"source.avi"_s);
        QFile::remove(source);
        if (!content.isNull()) {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString target = m_dir.filePath(u"failed.mp4"_s);
        MovieConverter converter;
        converter.setLimits({maxBytes, std::chrono::minutes(1)});
        QSignalSpy finished(&converter, &MovieConverter::finished);
        converter.start(source, target);
        QCOMPARE(finished.size(), 0);
        QVERIFY(finished.wait(TestWaits::kHangMs));
        QCOMPARE(finished[0], (QVariantList {false, error}));
        QVERIFY(!QFile::exists(target));
    }

    // A conversion past its time limit stops and says so; a cancelled one reports only that.
    // Either way the partial file goes and the converter takes the next movie.
    void timeLimitAndCancel_data()
    {
        QTest::addColumn<bool>("timeOut");
        QTest::newRow("time limit") << true;
        QTest::newRow("cancel") << false;
    }
    void timeLimitAndCancel()
    {
        QFETCH(bool, timeOut);
        Clock::setManual(QDateTime::currentDateTimeUtc());
        const QString target = m_dir.filePath(u"stopped.mp4"_s);
        MovieConverter converter;
        converter.setLimits({qint64(1) << 30, std::chrono::seconds(30)});
        QSignalSpy finished(&converter, &MovieConverter::finished);
        QSignalSpy cancelled(&converter, &MovieConverter::cancelled);
        converter.start(m_webm, target);
        if (timeOut) {
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"took too long"_s));
            Clock::advance(std::chrono::seconds(29));
            QCOMPARE(finished.size(), 0);
            Clock::advance(std::chrono::seconds(1));
            QCOMPARE(finished.size(), 1);
            QCOMPARE(finished[0], (QVariantList {false, u"视频转换超时，已停止"_s}));
        } else {
            converter.cancel();
        }
        QVERIFY(!converter.isRunning());
        QVERIFY(!QFile::exists(target));
        QTest::qWait(300); // anything libVLC had on its way is dropped
        QCOMPARE(finished.size(), timeOut ? 1 : 0);
        QCOMPARE(cancelled.size(), timeOut ? 0 : 1);
        QVERIFY(!QFile::exists(target));

        finished.clear();
        converter.start(m_webm, target);
        QVERIFY(finished.wait(TestWaits::kHangMs));
        QCOMPARE(finished[0], (QVariantList {true, QString()}));
    }

    // Going away mid-conversion stops libVLC and removes the partial file.
    void deletingTheConverterStopsIt()
    {
        const QString target = m_dir.filePath(u"deleted.mp4"_s);
        auto converter = std::make_unique<MovieConverter>();
        converter->start(m_webm, target);
        QTest::qWait(20);
        converter.reset();
        QVERIFY(!QFile::exists(target));
    }

private:
    QTemporaryDir m_dir;
    QString m_webm;
    QString m_mp4;
};

QTEST_MAIN(TestMovieConverter)
#include "tst_movieconverter.moc"
