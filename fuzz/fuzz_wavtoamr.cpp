// Arbitrary bytes as a recording: the WAV to AMR conversion must end cleanly whatever the chunk
// sizes claim, in every sample layout, with an AMR file of whole frames.
#include "chat/kit/voice/lmvoiceconverter.h"
#include "fuzzfile.h"

#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte picks the layout the caller names.
    const int channels = (data[0] & 1) + 1;
    const int bits = (data[0] & 2) ? 8 : 16;
    const QString wav = fuzzInputFile(
        QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)), "in.wav");
    const QString amr = wav + QStringLiteral(".amr");
    const int frames = wavFileToAmrFile(wav, amr, channels, bits);
    if (QFileInfo(amr).size() != 6 + 32LL * frames)
        std::abort();
    return 0;
}
