#include "platform/video/movieindex.h"

#include <QtEndian>

#include <optional>
#include <utility>

namespace {

// Visits the boxes that lie end to end in `span` with their type and body; false when one
// overruns it or `visit` answers false. A tail shorter than a box header is no box (QuickTime
// ends some lists with four zero bytes). Each box is at least 8 bytes: the walk is bounded.
template<typename Visit> bool forEachBox(QByteArrayView span, Visit visit)
{
    qsizetype at = 0;
    while (span.size() - at >= 8) {
        const qsizetype left = span.size() - at;
        quint64 size = qFromBigEndian<quint32>(span.data() + at);
        qsizetype header = 8;
        if (size == 1) { // a 64-bit size follows the type
            if (left < 16)
                return false;
            size = qFromBigEndian<quint64>(span.data() + at + 8);
            header = 16;
        } else if (size == 0) { // up to the end of what holds it
            size = quint64(left);
        }
        if (size < quint64(header) || size > quint64(left))
            return false;
        if (!visit(span.sliced(at + 4, 4), span.sliced(at + header, qsizetype(size) - header)))
            return false;
        at += qsizetype(size);
    }
    return true;
}

// The first child of `span` of the given type, if any, in `found`; false when the children
// overrun `span`.
bool child(QByteArrayView span, const char *type, std::optional<QByteArrayView> *found)
{
    found->reset();
    return forEachBox(span, [&](QByteArrayView childType, QByteArrayView body) {
        if (!*found && childType == QByteArrayView(type, 4))
            *found = body;
        return true;
    });
}

quint32 read32(QByteArrayView bytes, quint64 at)
{
    return qFromBigEndian<quint32>(bytes.data() + at);
}

// "stco" (32-bit) or "co64" (64-bit): where each chunk begins. A full box: version and flags,
// the count, then the offsets.
struct ChunkOffsets
{
    QByteArrayView table;
    int width = 4;
    quint64 count = 0;

    bool read(QByteArrayView body, int entryWidth)
    {
        if (body.size() < 8)
            return false;
        width = entryWidth;
        count = read32(body, 4);
        table = body.sliced(8);
        return count <= quint64(table.size()) / quint64(width);
    }
    quint64 offset(quint64 chunk) const
    {
        return width == 8 ? qFromBigEndian<quint64>(table.data() + chunk * 8)
                          : read32(table, chunk * 4);
    }
};

// "stsc": runs of chunks with the same number of samples, each from its first chunk (counted
// from 1) up to the next run's first.
struct SampleToChunk
{
    QByteArrayView table;
    quint64 count = 0;

    bool read(QByteArrayView body)
    {
        if (body.size() < 8)
            return false;
        count = read32(body, 4);
        table = body.sliced(8);
        return count <= quint64(table.size()) / 12;
    }
    quint64 firstChunk(quint64 run) const { return read32(table, run * 12); }
    quint64 samplesPerChunk(quint64 run) const { return read32(table, run * 12 + 4); }
};

// "stsz" (one size for all samples, or one 32-bit size each) or "stz2" (4, 8 or 16 bits each).
struct SampleSizes
{
    QByteArrayView table;
    quint64 fixedSize = 0;
    int bits = 32;
    quint64 count = 0;

    bool readStsz(QByteArrayView body)
    {
        if (body.size() < 12)
            return false;
        fixedSize = read32(body, 4);
        count = read32(body, 8);
        table = body.sliced(12);
        return fixedSize != 0 || count <= quint64(table.size()) / 4;
    }
    bool readStz2(QByteArrayView body)
    {
        if (body.size() < 12)
            return false;
        bits = quint8(body[7]);
        count = read32(body, 8);
        table = body.sliced(12);
        return (bits == 4 || bits == 8 || bits == 16)
            && count <= quint64(table.size()) * 8 / quint64(bits);
    }
    quint64 size(quint64 sample) const
    {
        switch (bits) {
        case 4:
            return (quint8(table[sample / 2]) >> (sample % 2 ? 0 : 4)) & 0xf;
        case 8:
            return quint8(table[sample]);
        case 16:
            return qFromBigEndian<quint16>(table.data() + sample * 2);
        default:
            return read32(table, sample * 4);
        }
    }
    // The bytes of `n` samples from `first` on; false when the table has fewer.
    bool bytesOf(quint64 first, quint64 n, quint64 *bytes) const
    {
        if (first > count || n > count - first)
            return false;
        if (fixedSize != 0) {
            *bytes = n * fixedSize; // both below 2^32
            return true;
        }
        *bytes = 0;
        for (quint64 s = first; s < first + n; ++s)
            *bytes += size(s); // at most 2^32 sizes below 2^32 each
        return true;
    }
};

bool chunksInside(const ChunkOffsets &chunks, const SampleToChunk &runs, const SampleSizes &sizes,
    quint64 fileSize)
{
    if (chunks.count == 0)
        return true;
    if (runs.count == 0 || runs.firstChunk(0) != 1)
        return false;
    quint64 sample = 0;
    for (quint64 run = 0; run < runs.count; ++run) {
        const quint64 first = runs.firstChunk(run);
        const quint64 next = run + 1 < runs.count ? runs.firstChunk(run + 1) : chunks.count + 1;
        if (next <= first)
            return false; // runs go forward
        const quint64 perChunk = runs.samplesPerChunk(run);
        for (quint64 chunk = first; chunk < next && chunk <= chunks.count; ++chunk) {
            quint64 bytes = 0;
            if (!sizes.bytesOf(sample, perChunk, &bytes))
                return false;
            sample += perChunk;
            const quint64 offset = chunks.offset(chunk - 1);
            if (offset > fileSize || bytes > fileSize - offset)
                return false;
        }
        if (next > chunks.count)
            break; // runs past the last chunk describe nothing
    }
    return true;
}

// A track: its sample tables, under "mdia", "minf" and "stbl". A track without them has no
// media of its own to check.
bool trackInside(QByteArrayView trak, quint64 fileSize)
{
    std::optional<QByteArrayView> mdia, minf, stbl;
    if (!child(trak, "mdia", &mdia) || (mdia && !child(*mdia, "minf", &minf))
        || (minf && !child(*minf, "stbl", &stbl)))
        return false;
    if (!stbl)
        return true;
    std::optional<QByteArrayView> stco, co64, stsc, stsz, stz2;
    const std::pair<const char *, std::optional<QByteArrayView> *> tables[]
        = {{"stco", &stco}, {"co64", &co64}, {"stsc", &stsc}, {"stsz", &stsz}, {"stz2", &stz2}};
    const bool walked = forEachBox(*stbl, [&](QByteArrayView type, QByteArrayView body) {
        for (const auto &[name, table] : tables) {
            if (!*table && type == QByteArrayView(name, 4))
                *table = body;
        }
        return true;
    });
    if (!walked)
        return false;
    ChunkOffsets chunks;
    if (stco ? !chunks.read(*stco, 4) : co64 ? !chunks.read(*co64, 8) : false)
        return false;
    if (chunks.count == 0)
        return true;
    SampleToChunk runs;
    SampleSizes sizes;
    if (!stsc || !runs.read(*stsc))
        return false;
    if (stsz ? !sizes.readStsz(*stsz) : !stz2 || !sizes.readStz2(*stz2))
        return false;
    return chunksInside(chunks, runs, sizes, fileSize);
}

} // namespace

bool MovieIndex::chunksInsideFile(QByteArrayView moov, quint64 fileSize)
{
    return forEachBox(moov, [fileSize](QByteArrayView type, QByteArrayView body) {
        return type != "trak" || trackInside(body, fileSize);
    });
}
