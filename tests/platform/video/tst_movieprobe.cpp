/*
 * Writes the committed clips, and copies altered at the byte level, into numbered files in a
 * temporary folder and checks MovieProbe's two answers: whether an MPEG-4 file's boxes exactly
 * fill it, and whether libVLC reads a file as a movie with pictures within a time limit.
 * initTestCase finds the media data box, which ends the clip, and the data rows rewrite its size
 * field to make zero-sized, 64-bit and cut variants. write gives each row a file of its own.
 */
#include "platform/video/movieprobe.h"

#include "support/voicesamples.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray noise(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(7);
    // The fixed seed makes the noise the same on every run; size / 4 whole words are filled.
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

QByteArray bigEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

// Looks inside the committed clips and variants made from them; libVLC is the real one.
class TestMovieProbe : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_clip = contents(QFINDTESTDATA("../../data/sample-clip.mp4"));
        m_webm = contents(QFINDTESTDATA("../../data/sample-clip.webm"));
        QVERIFY(!m_clip.isEmpty() && !m_webm.isEmpty());
        // The clip's boxes: ftyp (32 bytes), moov, free, then mdat to the end.
        m_mdatAt = m_clip.indexOf("mdat") - 4;
        // The box's offset plus its size must equal the clip's size, proving mdat runs to the end
        // so the rows below can rewrite it.
        QCOMPARE(m_mdatAt + qFromBigEndian<quint32>(m_clip.constData() + m_mdatAt), m_clip.size());
    }

    void wholeMpeg4Boxes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("whole");
        QTest::newRow("whole movie") << m_clip << true;
        QByteArray toTheEnd = m_clip;
        // A size of 0 means the box extends to the end of the file.
        toTheEnd.replace(m_mdatAt, 4, bigEndian32(0));
        QTest::newRow("media data sized 0: to the end") << toTheEnd << true;
        // Boxes that run to the end chain however the file was cut: the index tells.
        QTest::newRow("media data sized 0, cut inside")
            << toTheEnd.first(m_mdatAt + (m_clip.size() - m_mdatAt) / 2) << false;
        QTest::newRow("media data sized 0, the last byte cut") << toTheEnd.chopped(1) << false;
        QByteArray wide = m_clip;
        // A size field of 1 moves the size into 8 more header bytes, so mdat grows by 8: its new
        // size is the old one, clip size minus mdatAt, plus 8.
        const qint64 mdatSize = m_clip.size() - m_mdatAt + 8;
        QByteArray largeSize(8, '\0');
        qToBigEndian<quint64>(quint64(mdatSize), largeSize.data());
        // The 8 bytes of size and type become 16, inserting 8 bytes into the file.
        wide.replace(m_mdatAt, 8, QByteArray(bigEndian32(1) + "mdat" + largeSize));
        QTest::newRow("media data with a 64-bit size") << wide << true;
        QTest::newRow("cut at half") << m_clip.first(m_clip.size() / 2) << false;
        // A trailing byte after the last box means the boxes no longer fill the file.
        QTest::newRow("one byte more") << m_clip + 'x' << false;
        QTest::newRow("header then random bytes") << m_clip.first(32) + noise(4000) << false;
        QTest::newRow("index without media data") << m_clip.first(m_mdatAt) << false;
        // A size of 4 is smaller than the 8-byte header it sits in.
        QTest::newRow("a box shorter than its header")
            << m_clip.first(32) + bigEndian32(4) + m_clip.mid(32) << false;
        QTest::newRow("not MPEG-4") << m_webm << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void wholeMpeg4Boxes()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, whole);
        QCOMPARE(MovieProbe::hasWholeMpeg4Boxes(write(file)), whole);
    }

    void readsAsMovie_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("movie");
        QTest::newRow("MPEG-4 movie") << m_clip << true;
        QTest::newRow("WebM movie") << m_webm << true;
        QTest::newRow("sound without pictures")
            << voicesamples::wav(voicesamples::sine(440, 2)) << false;
        QTest::newRow("MPEG-4 header then random bytes") << m_clip.first(32) + noise(4000) << false;
        QTest::newRow("text") << QByteArray("not a movie\n") << false;
    }
    void readsAsMovie()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, movie);
        QCOMPARE(MovieProbe::readsAsMovie(write(file), 10s), movie);
        // A path with no file behind it is never read as a movie.
        QVERIFY(!MovieProbe::readsAsMovie(m_dir.filePath(u"missing.mp4"_s), 10s));
    }

private:
    QString write(const QByteArray &bytes)
    {
        // The pre-incremented counter gives each call a new name, so no row reuses an earlier
        // file.
        const QString path = m_dir.filePath(u"probed"_s + QString::number(++m_files));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_clip;
    QByteArray m_webm;
    qsizetype m_mdatAt = 0;
    int m_files = 0;
};

QTEST_MAIN(TestMovieProbe)
#include "tst_movieprobe.moc"
