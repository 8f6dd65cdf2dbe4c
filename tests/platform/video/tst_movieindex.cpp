/*
 * Builds MPEG-4 index boxes byte by byte and checks MovieIndex::chunksInsideFile against a given
 * file size. The helpers nest: box wraps a body in a 32-bit big-endian size that counts its own
 * 8-byte header, full prefixes version and flags, and the table builders make chunk offsets (stco,
 * co64), runs of samples per chunk (stsc) and sample sizes (stsz, stz2), which moovOf places in
 * the sample table of a single track. Each row pairs an index with a file size and the expected
 * verdict, so a chunk ending exactly at the file size passes and one byte more fails.
 */
#include "platform/video/movieindex.h"

#include <QTest>
#include <QtEndian>

namespace {

template<typename T> QByteArray bigEndian(T value)
{
    // Writes the value most significant byte first; quint32(300) becomes 00 00 01 2C.
    QByteArray bytes(sizeof(T), '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray box(const char *type, const QByteArray &body)
{
    // The size counts the 8-byte header, so a 20-byte body gives 28; the four type characters are
    // appended without their terminator.
    return bigEndian(quint32(8 + body.size())) + type + body;
}

// A full box's body: version and flags, then `fields`.
QByteArray full(const QByteArray &fields)
{
    return QByteArray(4, '\0') + fields;
}

QByteArray table32(const QList<quint32> &values, bool counted = true)
{
    // With counted false the leading entry count is left out and only the values remain.
    QByteArray bytes = counted ? bigEndian(quint32(values.size())) : QByteArray();
    for (quint32 v : values)
        bytes += bigEndian(v);
    return bytes;
}

QByteArray stco(const QList<quint32> &offsets)
{
    return box("stco", full(table32(offsets)));
}

QByteArray co64(const QList<quint64> &offsets)
{
    QByteArray bytes = bigEndian(quint32(offsets.size()));
    for (quint64 o : offsets)
        bytes += bigEndian(o);
    return box("co64", full(bytes));
}

// Runs of (first chunk, samples per chunk), description 1.
QByteArray stsc(const QList<std::pair<quint32, quint32>> &runs)
{
    QByteArray bytes = bigEndian(quint32(runs.size()));
    for (const auto &[first, perChunk] : runs)
        bytes += bigEndian(first) + bigEndian(perChunk) + bigEndian(quint32(1));
    return box("stsc", full(bytes));
}

QByteArray stsz(const QList<quint32> &sizes)
{
    // A sample size of 0 means one size per sample follows in the table; stszFixed below puts a
    // non-zero size with a count instead, giving every sample that size.
    return box("stsz", full(bigEndian(quint32(0)) + table32(sizes)));
}

QByteArray stszFixed(quint32 size, quint32 count)
{
    return box("stsz", full(bigEndian(size) + bigEndian(count)));
}

// The index of one track whose sample table holds `tables`.
QByteArray moovOf(const QByteArray &tables)
{
    // An empty time-to-sample table is enough here, since the rows vary only the chunk and size
    // tables.
    const QByteArray stbl = box("stbl", box("stts", full(table32({}))) + tables);
    // The header boxes get zeroed bodies of their version-0 lengths.
    const QByteArray trak = box("tkhd", full(QByteArray(80, '\0')))
        + box("mdia", box("mdhd", full(QByteArray(20, '\0'))) + box("minf", stbl));
    // The result is the contents of a movie box, mvhd then trak, without a moov box around them.
    return box("mvhd", full(QByteArray(96, '\0'))) + box("trak", trak);
}

} // namespace

// The index of a movie against the size of its file: every chunk it lists must lie inside the
// file, and tables that lie about their counts are refused without being walked past their
// bytes.
class TestMovieIndex : public QObject
{
    Q_OBJECT
private slots:
    void chunksInsideTheFile_data()
    {
        QTest::addColumn<QByteArray>("moov");
        QTest::addColumn<quint64>("fileSize");
        QTest::addColumn<bool>("inside");

        // Two chunks of two samples: 100 + 200 at 1000, 300 + 400 at 2000; the last ends at 2700.
        const QByteArray sizes = stsz({100, 200, 300, 400});
        const QByteArray twoChunks = moovOf(stco({1000, 2000}) + stsc({{1, 2}}) + sizes);
        QTest::newRow("every chunk inside") << twoChunks << quint64(2700) << true;
        QTest::newRow("the last chunk one byte past the end")
            << twoChunks << quint64(2699) << false;
        QTest::newRow("an earlier chunk past the end")
            << moovOf(stco({5000, 2000}) + stsc({{1, 2}}) + sizes) << quint64(2700) << false;
        // Chunk 1 holds the 100-byte sample and ends at 1100; chunk 2 holds 200 + 300 + 400 from
        // 2000 and ends at 2900, so 2900 passes and 2899 fails.
        QTest::newRow("runs of chunks: 1 sample, then 3")
            << moovOf(stco({1000, 2000}) + stsc({{1, 1}, {2, 3}}) + sizes) << quint64(2900) << true;
        QTest::newRow("runs of chunks: the second past the end")
            << moovOf(stco({1000, 2000}) + stsc({{1, 1}, {2, 3}}) + sizes) << quint64(2899)
            << false;
        const quint64 far = quint64(6) << 30;
        // far is 6 GiB, beyond any 32-bit offset; the second chunk's 300 + 400 bytes end at far +
        // 700.
        QTest::newRow("64-bit offsets")
            << moovOf(co64({1000, far}) + stsc({{1, 2}}) + sizes) << far + 700 << true;
        QTest::newRow("64-bit offsets past the end")
            << moovOf(co64({1000, far}) + stsc({{1, 2}}) + sizes) << far + 699 << false;
        // At 350 bytes a sample, chunk 1 ends at 1700 and chunk 2 at 2700.
        QTest::newRow("one size for every sample")
            << moovOf(stco({1000, 2000}) + stsc({{1, 2}}) + stszFixed(350, 4)) << quint64(2700)
            << true;
        // 4-bit sizes 1, 2, 3, 4: chunks of 3 bytes at 1000 and of 7 at 2000.
        const QByteArray compact = box("stz2",
            full(QByteArray(3, '\0') + '\x04' + bigEndian(quint32(4)) + QByteArray("\x12\x34", 2)));
        QTest::newRow("compact sizes")
            << moovOf(stco({1000, 2000}) + stsc({{1, 2}}) + compact) << quint64(2007) << true;
        QTest::newRow("compact sizes past the end")
            << moovOf(stco({1000, 2000}) + stsc({{1, 2}}) + compact) << quint64(2006) << false;
        QTest::newRow("no chunks: nothing to check")
            << moovOf(stco({}) + stsc({}) + stsz({})) << quint64(0) << true;
        // This index is a lone track header with no media or sample table under it.
        QTest::newRow("a track without sample tables")
            << box("trak", box("tkhd", full(QByteArray(80, '\0')))) << quint64(0) << true;

        // Tables that disagree or lie.
        QTest::newRow("chunks without runs")
            << moovOf(stco({1000}) + sizes) << quint64(1 << 20) << false;
        QTest::newRow("chunks without sample sizes")
            << moovOf(stco({1000}) + stsc({{1, 2}})) << quint64(1 << 20) << false;
        // The first run must begin at chunk 1.
        QTest::newRow("runs that do not start at the first chunk")
            << moovOf(stco({1000, 2000}) + stsc({{2, 2}}) + sizes) << quint64(1 << 20) << false;
        // Each run's first chunk must be above the previous run's.
        QTest::newRow("runs going backwards")
            << moovOf(stco({1000, 2000}) + stsc({{1, 1}, {1, 3}}) + sizes) << quint64(1 << 20)
            << false;
        // Two chunks of three samples call for six sizes, but only four are given.
        QTest::newRow("chunks holding more samples than sized")
            << moovOf(stco({1000, 2000}) + stsc({{1, 3}}) + sizes) << quint64(1 << 20) << false;
        // The count claims far more entries than the one offset the box holds.
        QTest::newRow("a chunk count beyond its table")
            << moovOf(box("stco", full(bigEndian(quint32(0xffffffff)) + bigEndian(quint32(1000))))
                   + stsc({{1, 1}}) + sizes)
            << quint64(1 << 20) << false;
        QTest::newRow("a sample count beyond its table") << moovOf(stco({1000}) + stsc({{1, 1}})
            + box("stsz", full(bigEndian(quint32(0)) + bigEndian(quint32(0xffffffff)))))
                                                         << quint64(1 << 20) << false;
        QTest::newRow("a run count beyond its table")
            << moovOf(stco({1000}) + box("stsc", full(bigEndian(quint32(0xffffffff)))) + sizes)
            << quint64(1 << 20) << false;
        // Counted, not walked: 2^32 - 1 samples of 2^32 - 1 bytes in one chunk.
        QTest::newRow("one chunk of four billion samples")
            << moovOf(stco({0}) + stsc({{1, 0xffffffff}}) + stszFixed(0xffffffff, 0xffffffff))
            << quint64(1) << false;
        QByteArray overrun = moovOf(stco({1000}) + stsc({{1, 1}}) + sizes);
        // The first box is mvhd; its size is set one byte past the whole buffer, so it overruns
        // what holds it.
        overrun.replace(0, 4, bigEndian(quint32(overrun.size() + 1))); // the first box's size
        QTest::newRow("a box longer than the one holding it")
            << overrun << quint64(1 << 20) << false;
    }
    void chunksInsideTheFile()
    {
        QFETCH(QByteArray, moov);
        QFETCH(quint64, fileSize);
        QFETCH(bool, inside);
        QCOMPARE(MovieIndex::chunksInsideFile(moov, fileSize), inside);
    }
};

QTEST_MAIN(TestMovieIndex)
#include "tst_movieindex.moc"
