/*
 * Reads and writes the header of PCM WAV files. readWavHeader checks the RIFF/WAVE preamble, then
 * walks the chunks within the file's size. It needs a valid format chunk before the data chunk,
 * and reports the data chunk's offset, size and format. wavHeader builds the fixed 44-byte header
 * with one format chunk and one data chunk. Each failure leaves a short reason in the optional
 * error string.
 */
#include "platform/audio/wavfile.h"

#include <QFile>
#include <QtEndian>

namespace {

bool fail(QString *error, const char *why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return false;
}

} // namespace

qint64 WavInfo::durationMs() const
{
    const int bytesPerSecond = format.bytesPerFrame() * format.sampleRate;
    // Example: 16000 bytes at 8000 Hz, mono, 16-bit make 16000 bytes a second, so 1000 ms. A
    // format with no rate or frame size gives 0 instead of a division by zero.
    return bytesPerSecond > 0 ? dataSize * 1000 / bytesPerSecond : 0;
}

bool readWavHeader(const QString &path, WavInfo *info, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, "cannot open the file");
    return readWavHeader(file, info, error);
}

bool readWavHeader(QIODevice &file, WavInfo *info, QString *error)
{
    // Every chunk is checked against this size, so a header's sizes can never send the reader past
    // the end.
    const qint64 size = file.size();
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return fail(error, "not a RIFF WAVE file");
    const quint32 riffSize = qFromLittleEndian<quint32>(riff.constData() + 4);
    // The RIFF size counts the bytes after the first 8 and must cover at least "WAVE". Trailing
    // bytes beyond it are allowed.
    if (riffSize < 4 || qint64(riffSize) + 8 > size)
        return fail(error, "the RIFF size does not match the file");

    bool haveFormat = false;
    quint16 channels = 0, bits = 0, blockAlign = 0;
    quint32 rate = 0, byteRate = 0;
    while (file.pos() + 8 <= size) {
        const QByteArray header = file.read(8);
        const QByteArray id = header.left(4);
        const quint32 chunkSize = qFromLittleEndian<quint32>(header.constData() + 4);
        const qint64 body = file.pos();
        if (body + qint64(chunkSize) > size)
            return fail(error, "a chunk runs past the end of the file");
        if (id == "fmt ") {
            if (chunkSize < 16)
                return fail(error, "the format chunk is too short");
            // Only the first 16 bytes are read; any extension is passed over by the seek at the
            // loop's end.
            const QByteArray f = file.read(16);
            if (qFromLittleEndian<quint16>(f.constData()) != 1)
                return fail(error, "not PCM");
            channels = qFromLittleEndian<quint16>(f.constData() + 2);
            rate = qFromLittleEndian<quint32>(f.constData() + 4);
            byteRate = qFromLittleEndian<quint32>(f.constData() + 8);
            blockAlign = qFromLittleEndian<quint16>(f.constData() + 12);
            bits = qFromLittleEndian<quint16>(f.constData() + 14);
            if (channels < 1 || channels > 2)
                return fail(error, "unsupported channel count");
            if (bits != 8 && bits != 16)
                return fail(error, "unsupported sample size");
            if (rate < 1000 || rate > 192'000)
                return fail(error, "unsupported sample rate");
            // Example: 8000 Hz, mono, 16-bit needs a block align of 2 and a byte rate of 16000.
            // Since channels and bits were checked above, blockAlign is never zero here.
            if (blockAlign != channels * bits / 8 || byteRate != rate * blockAlign)
                return fail(error, "the format's sizes do not agree");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return fail(error, "data before the format");
            // A data chunk that holds part of a frame is refused.
            if (chunkSize % blockAlign != 0)
                return fail(error, "the data is not whole sample frames");
            info->format = PcmFormat {int(rate), channels, bits / 8};
            info->dataOffset = body;
            info->dataSize = chunkSize;
            return true;
        }
        // Chunks are padded to an even length, so a 3-byte chunk moves the reader 4 bytes on. A
        // failed seek ends the walk.
        if (!file.seek(body + chunkSize + (chunkSize & 1)))
            break;
    }
    return fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

QByteArray wavHeader(const PcmFormat &format, quint32 dataBytes)
{
    QByteArray h(44, '\0');
    char *p = h.data();
    const quint16 bits = format.bytesPerSample == 1 ? 8 : 16;
    const quint16 channels = quint16(format.channelCount);
    const quint32 rate = quint32(format.sampleRate);
    memcpy(p, "RIFF", 4);
    // 36 is the 44-byte header less the 8 bytes of "RIFF" and the size itself.
    qToLittleEndian<quint32>(dataBytes + 36, p + 4);
    memcpy(p + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, p + 16);
    qToLittleEndian<quint16>(1, p + 20);
    qToLittleEndian<quint16>(channels, p + 22);
    qToLittleEndian<quint32>(rate, p + 24);
    // Byte rate, then block align. Example: 8000 × 1 × 16 / 8 = 16000 bytes a second and 2 bytes a
    // frame.
    qToLittleEndian<quint32>(rate * channels * bits / 8, p + 28);
    qToLittleEndian<quint16>(quint16(channels * bits / 8), p + 32);
    qToLittleEndian<quint16>(bits, p + 34);
    memcpy(p + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, p + 40);
    return h;
}
