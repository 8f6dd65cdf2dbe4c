// AMR to WAV of a 60-second voice message: the converter (file to file, frame by frame) against
// a bare opencore decode loop over the same frames in memory. The converter should cost at most
// 1.3 times the bare loop.
#include "benchmain.h"
#include "chat/kit/voice/lmvoiceconverter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <opencore-amrnb/interf_dec.h>

#include <cmath>

namespace {

// One temporary folder for the whole run, held in a function static so the encoded input and the
// output survive from one benchmark to the next and are removed at exit.
QTemporaryDir &benchDir()
{
    static QTemporaryDir dir;
    return dir;
}

// 60 s of speech-like sound (two drifting tones), encoded once.
const QString &sixtySecondAmr()
{
    // The lambda runs once, on first call from whichever benchmark starts first, so the encoding
    // is never part of a timed loop.
    static const QString path = [] {
        const QString wav = benchDir().filePath(QStringLiteral("voice.wav"));
        const QString amr = benchDir().filePath(QStringLiteral("voice.amr"));
        // 8000 samples per second, mono, 2 bytes each: 480,000 samples, 960,000 bytes.
        QByteArray samples(8000 * 60 * 2, Qt::Uninitialized);
        for (int i = 0; i < 8000 * 60; ++i) {
            const double t = i / 8000.0;
            // Peak amplitude is 6000 + 2000 = 8000, well inside the qint16 range.
            const double v = 6000 * std::sin(2 * M_PI * (220 + 30 * std::sin(t)) * t)
                + 2000 * std::sin(2 * M_PI * 1250 * t);
            qToLittleEndian<qint16>(qint16(v), samples.data() + 2 * i);
        }
        QByteArray header(44, '\0');
        QFile file(wav);
        file.open(QIODevice::WriteOnly);
        file.write("RIFF");
        const auto u32 = [](quint32 v) {
            QByteArray b(4, '\0');
            qToLittleEndian<quint32>(v, b.data());
            return b;
        };
        // The RIFF size counts everything after its own 8 bytes: the 36 remaining header bytes
        // plus the samples.
        file.write(u32(36 + quint32(samples.size())));
        file.write("WAVEfmt ");
        file.write(u32(16));
        file.write(QByteArray::fromHex("01000100401f0000803e000002001000"));
        file.write("data");
        file.write(u32(quint32(samples.size())));
        file.write(samples);
        file.close();
        wavFileToAmrFile(wav, amr, 1, 16);
        return amr;
    }();
    return path;
}

void BM_AmrToWavFile(benchmark::State &state)
{
    const QString amr = sixtySecondAmr();
    const QString wav = benchDir().filePath(QStringLiteral("out.wav"));
    for (auto _ : state) {
        // 480,000 samples at 160 per frame give 3000 frames; any other count fails the run.
        if (amrFileToWavFile(amr, wav) != 3000)
            state.SkipWithError("wrong frame count");
    }
}

void BM_BareDecodeLoop(benchmark::State &state)
{
    QFile file(sixtySecondAmr());
    file.open(QIODevice::ReadOnly);
    // Drops the 6-byte AMR file header, leaving only frames.
    const QByteArray amr = file.readAll().mid(6);
    short samples[160];
    for (auto _ : state) {
        // The decoder is made and freed inside each iteration, so each pass pays the same setup
        // that decoding a new file does.
        void *decoder = Decoder_Interface_init();
        // Steps 32 bytes per frame; a trailing part shorter than 32 bytes is not decoded.
        for (qsizetype at = 0; at + 32 <= amr.size(); at += 32) {
            Decoder_Interface_Decode(
                decoder, reinterpret_cast<const unsigned char *>(amr.constData() + at), samples, 0);
            benchmark::DoNotOptimize(samples);
        }
        Decoder_Interface_exit(decoder);
    }
}

} // namespace

BENCHMARK(BM_AmrToWavFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareDecodeLoop)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
