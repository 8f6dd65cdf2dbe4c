#pragma once

#include <QString>

class QIODevice;

// Voice messages travel as AMR-NB files (RFC 4867 storage format, "#!AMR\n" then frames) and
// are recorded and played as 16-bit PCM WAV; these convert between the two, frame by frame,
// through the opencore-amr codec. Files are streamed through one-frame buffers, and every file
// written appears whole or not at all (written aside and renamed when complete).
class LMVoiceConverter final
{
public:
    // 0 when at least one frame was written, 1 otherwise.
    static int amrToWav(const QString &amrPath, const QString &wavSavePath);
    static int wavToAmr(const QString &wavPath, const QString &amrSavePath);
    // 1 when the file starts with the AMR magic / an ID3 tag, 0 otherwise.
    static int isAMRFile(const QString &path);
    static int isMP3File(const QString &path);
};

// The file routines under the class; each answers the number of frames converted (0 on any
// failure).
//
// WAV to AMR: the first chunk after the RIFF header is taken as the format chunk, chunks are
// skipped by their declared sizes up to "data" (a size past the end of the file ends the walk),
// and the samples are read in the layout the caller names (16 or 8 bits, 1 or 2 channels).
// Frames are encoded at 12.2 kbit/s; a partial last frame is dropped. The AMR file holds at least
// the magic when the WAV file could be opened.
int wavFileToAmrFile(
    const QString &wavPath, const QString &amrPath, int channels, int bitsPerSample);
// AMR to WAV: every frame is expected to have the first frame's header byte; bytes that differ
// are skipped until it comes again, and a truncated last frame is dropped. A file without the
// magic, whose first frame is of a mode that carries no speech (8 to 15), or that is larger
// than a voice message may be, gives no WAV file.
int amrFileToWavFile(const QString &amrPath, const QString &wavPath);
// The 48-byte header of an 8000 Hz, 16-bit, mono WAV file of `frames` 20-ms frames, written at
// the device's current position.
bool writeWavHeader(QIODevice &file, quint32 frames);
bool fileStartsWithId3(const QString &path);
bool fileStartsWithAmrMagic(const QString &path);
