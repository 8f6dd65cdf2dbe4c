#include "chat/kit/voice/lmvoiceconverter.h"

#include "chat/kit/voice/amrlibrary.h"
#include "platform/messaging/attachmentlimits.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <array>
#include <cstring>
#include <memory>

namespace {

constexpr char kAmrMagic[] = "#!AMR\n";
constexpr qint64 kAmrMagicSize = 6;
constexpr int kSamplesPerFrame = 160; // 20 ms at 8000 Hz
constexpr int kPcmFrameBytes = kSamplesPerFrame * 2;
constexpr int kMaxAmrFrame = 32;

// Frame size in bytes, header byte included, of modes 0 to 7: the whole part of
// (bit rate / 50 * 0.125 + 0.5), plus one.
constexpr std::array<int, 8> kFrameSizes = {13, 14, 16, 18, 20, 21, 27, 32};

struct Decoder
{
    void *state = amrCodec().Decoder_Interface_init();
    ~Decoder() { amrCodec().Decoder_Interface_exit(state); }
};

struct Encoder
{
    void *state = amrCodec().Encoder_Interface_init(0); // no discontinuous transmission
    ~Encoder() { amrCodec().Encoder_Interface_exit(state); }
};

bool startsWith(const QString &path, const char *magic, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(size) == QByteArray::fromRawData(magic, size);
}

bool writeSamples(QIODevice &out, const short *samples)
{
    std::array<char, kPcmFrameBytes> bytes;
    for (int i = 0; i < kSamplesPerFrame; ++i)
        qToLittleEndian<qint16>(samples[i], bytes.data() + 2 * i);
    return out.write(bytes.data(), kPcmFrameBytes) == kPcmFrameBytes;
}

// Moves to the end of a chunk whose body is `size` bytes; false when that lies past the end.
bool skipChunk(QFile &file, quint32 size)
{
    const qint64 target = file.pos() + qint64(size);
    if (target > file.size())
        return false;
    return file.seek(target);
}

} // namespace

bool writeWavHeader(QIODevice &file, quint32 frames)
{
    std::array<char, 48> h {};
    auto put32 = [&h](int at, quint32 v) { qToLittleEndian<quint32>(v, h.data() + at); };
    auto put16 = [&h](int at, quint16 v) { qToLittleEndian<quint16>(v, h.data() + at); };
    const quint32 dataBytes = quint32(kPcmFrameBytes) * frames;
    std::memcpy(h.data(), "RIFF", 4);
    put32(4, dataBytes + 40);
    std::memcpy(h.data() + 8, "WAVEfmt ", 8);
    put32(16, 20); // a 20-byte format chunk: the 16 common bytes and an empty extension
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, 8000);
    put32(28, 16000);
    put16(32, 2);
    put16(34, 16);
    put32(36, 0);
    std::memcpy(h.data() + 40, "data", 4);
    put32(44, dataBytes);
    return file.write(h.data(), qint64(h.size())) == qint64(h.size());
}

int amrFileToWavFile(const QString &amrPath, const QString &wavPath)
{
    QFile amr(amrPath);
    // A clip larger than any voice message would become a WAV about ten times its size.
    if (!amr.open(QIODevice::ReadOnly) || amr.size() > AttachmentLimits::kVoiceBytes
        || amr.read(kAmrMagicSize) != kAmrMagic || !AmrLibrary::load())
        return 0;

    std::array<unsigned char, kMaxAmrFrame> frame {};
    char header = 0;
    int size = kFrameSizes[0];
    if (amr.getChar(&header)) {
        const int mode = (quint8(header) >> 3) & 0x0F;
        // Comfort noise and the reserved modes carry no speech and have no frame size.
        if (mode >= int(kFrameSizes.size()))
            return 0;
        size = kFrameSizes[mode];
        frame[0] = quint8(header);
        amr.read(reinterpret_cast<char *>(frame.data()) + 1, size - 1);
    }

    // Written aside and renamed only when whole: a conversion cut short must not leave a WAV
    // file that a later play would take as converted.
    QSaveFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly) || !writeWavHeader(wav, 0))
        return 0;

    Decoder decoder;
    std::array<short, kSamplesPerFrame> samples {};
    amrCodec().Decoder_Interface_Decode(decoder.state, frame.data(), samples.data(), 0);
    quint32 frames = writeSamples(wav, samples.data()) ? 1 : 0;

    char byte = 0;
    while (frames > 0) {
        // Frames are expected to repeat the first header byte; anything else is passed over.
        bool found = false;
        while (amr.getChar(&byte)) {
            if (byte == header) {
                found = true;
                break;
            }
        }
        if (!found)
            break;
        frame.fill(0);
        frame[0] = quint8(header);
        if (amr.read(reinterpret_cast<char *>(frame.data()) + 1, size - 1) != size - 1)
            break; // a truncated last frame is not decoded
        samples.fill(0);
        amrCodec().Decoder_Interface_Decode(decoder.state, frame.data(), samples.data(), 0);
        if (!writeSamples(wav, samples.data()))
            return 0;
        ++frames;
    }
    if (frames == 0 || !wav.seek(0) || !writeWavHeader(wav, frames) || !wav.commit())
        return 0;
    return int(frames);
}

int wavFileToAmrFile(
    const QString &wavPath, const QString &amrPath, int channels, int bitsPerSample)
{
    QFile wav(wavPath);
    if (!wav.open(QIODevice::ReadOnly) || !AmrLibrary::load())
        return 0;
    QSaveFile amr(amrPath);
    if (!amr.open(QIODevice::WriteOnly))
        return 0;
    amr.write(kAmrMagic, kAmrMagicSize);

    auto finish = [&amr](int frames) { return amr.commit() ? frames : 0; };
    auto readChunkHeader = [&wav](QByteArray *id, quint32 *size) {
        const QByteArray h = wav.read(8);
        if (h.size() != 8)
            return false;
        *id = h.left(4);
        *size = qFromLittleEndian<quint32>(h.constData() + 4);
        return true;
    };

    // The RIFF header, unchecked; then the first chunk, taken as the format chunk.
    QByteArray id;
    quint32 size = 0;
    if (wav.read(12).size() != 12 || !readChunkHeader(&id, &size) || !skipChunk(wav, size))
        return finish(0);
    // Every later chunk is skipped by its declared size until "data"; the walk ends at the end
    // of the file, whatever a size claims.
    for (;;) {
        if (!readChunkHeader(&id, &size))
            return finish(0);
        if (id == "data")
            break;
        if (!skipChunk(wav, size))
            return finish(0);
    }

    const int bytesPerSample = bitsPerSample == 16 ? 2 : bitsPerSample == 8 ? 1 : 0;
    if (bytesPerSample == 0 || (channels != 1 && channels != 2))
        return finish(0);
    const qint64 frameBytes = qint64(kSamplesPerFrame) * channels * bytesPerSample;
    QByteArray input(frameBytes, Qt::Uninitialized);
    std::array<short, kSamplesPerFrame> speech {};
    std::array<unsigned char, kMaxAmrFrame * 2> out {};
    Encoder encoder;
    int frames = 0;
    while (wav.read(input.data(), frameBytes) == frameBytes) {
        const char *in = input.constData();
        for (int i = 0; i < kSamplesPerFrame; ++i) {
            if (bytesPerSample == 2 && channels == 1) {
                speech[i] = qFromLittleEndian<qint16>(in + 2 * i);
            } else if (bytesPerSample == 2) {
                const qint16 left = qFromLittleEndian<qint16>(in + 4 * i);
                const qint16 right = qFromLittleEndian<qint16>(in + 4 * i + 2);
                speech[i] = short(qint16(quint16(left) + quint16(right)) >> 1);
            } else {
                speech[i] = short(quint8(in[i * channels]) << 7);
            }
        }
        const int written = amrCodec().Encoder_Interface_Encode(
            encoder.state, MR122, speech.data(), out.data(), 0);
        if (written <= 0
            || amr.write(reinterpret_cast<const char *>(out.data()), written) != written)
            return 0;
        ++frames;
    }
    return finish(frames);
}

bool fileStartsWithId3(const QString &path)
{
    return startsWith(path, "ID3", 3);
}

bool fileStartsWithAmrMagic(const QString &path)
{
    return startsWith(path, kAmrMagic, kAmrMagicSize);
}

int LMVoiceConverter::amrToWav(const QString &amrPath, const QString &wavSavePath)
{
    return amrFileToWavFile(amrPath, wavSavePath) > 0 ? 0 : 1;
}

int LMVoiceConverter::wavToAmr(const QString &wavPath, const QString &amrSavePath)
{
    return wavFileToAmrFile(wavPath, amrSavePath, 1, 16) > 0 ? 0 : 1;
}

int LMVoiceConverter::isAMRFile(const QString &path)
{
    return fileStartsWithAmrMagic(path) ? 1 : 0;
}

int LMVoiceConverter::isMP3File(const QString &path)
{
    return fileStartsWithId3(path) ? 1 : 0;
}
