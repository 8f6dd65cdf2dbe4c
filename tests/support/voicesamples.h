#pragma once

#include <QByteArray>
#include <QtEndian>

#include <cmath>

// Test sounds: sine samples and WAV files around them, with the header variants a converter
// meets.
namespace voicesamples {

inline QByteArray sine(double frequency, double seconds, double amplitude = 8000)
{
    const int n = int(8000 * seconds);
    QByteArray out(n * 2, '\0');
    for (int i = 0; i < n; ++i) {
        const auto v = qint16(amplitude * std::sin(2 * M_PI * frequency * i / 8000.0));
        qToLittleEndian<qint16>(v, out.data() + 2 * i);
    }
    return out;
}

// A WAV file of 8 kHz mono 16-bit `samples`, with a format chunk of `fmtSize` bytes (16, 18 or
// 20) and optionally a "LIST" chunk before the data.
inline QByteArray wav(const QByteArray &samples, int fmtSize = 16, bool extraChunk = false,
    int channels = 1, int bits = 16)
{
    auto u32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<quint32>(v, b.data());
        return b;
    };
    auto u16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian<quint16>(v, b.data());
        return b;
    };
    QByteArray fmt = u16(1) + u16(quint16(channels)) + u32(8000)
        + u32(quint32(8000 * channels * bits / 8)) + u16(quint16(channels * bits / 8))
        + u16(quint16(bits));
    fmt += QByteArray(fmtSize - 16, '\0');
    QByteArray body = "WAVE" + QByteArray("fmt ") + u32(quint32(fmt.size())) + fmt;
    if (extraChunk)
        body += "LIST" + u32(6) + QByteArray("INFOab");
    body += "data" + u32(quint32(samples.size())) + samples;
    return "RIFF" + u32(quint32(body.size())) + body;
}

} // namespace voicesamples
