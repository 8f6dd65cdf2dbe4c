#pragma once

#include "platform/audio/pcmformat.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// 16- or 8-bit PCM WAV files. The reader checks every field of the header before anything is
// played: the RIFF and WAVE marks, a PCM format chunk whose rates and sizes agree with each
// other, and a data chunk that lies inside the file. Chunks are walked by their sizes (padded
// to even, as RIFF has it) and never past the end of the file.
struct WavInfo
{
    PcmFormat format;
    qint64 dataOffset = 0;
    qint64 dataSize = 0;

    qint64 durationMs() const;
};

// The header of the WAV file at `path`; false with `error` set when it is not one we can play.
bool readWavHeader(const QString &path, WavInfo *info, QString *error);
bool readWavHeader(QIODevice &file, WavInfo *info, QString *error);

// The 44-byte header of a PCM WAV file with `dataBytes` of samples in `format`.
QByteArray wavHeader(const PcmFormat &format, quint32 dataBytes);
