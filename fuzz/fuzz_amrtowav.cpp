// Arbitrary bytes as a received voice message: the AMR to WAV conversion must end cleanly, and
// a WAV file it writes must be whole (its header's sizes match the file).
#include "chat/kit/voice/lmvoiceconverter.h"
#include "fuzzfile.h"

#include <QFileInfo>
#include <QtEndian>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString amr = fuzzInputFile(fuzzBytes(data, size), "in.amr");
    const QString wav = amr + QStringLiteral(".wav");
    QFile::remove(wav);
    const int frames = amrFileToWavFile(amr, wav);
    if (frames > 0) {
        QFile file(wav);
        file.open(QIODevice::ReadOnly);
        const QByteArray header = file.read(48);
        if (file.size() != 48 + 320LL * frames
            || qFromLittleEndian<quint32>(header.constData() + 44) != 320u * quint32(frames))
            std::abort();
    } else if (QFileInfo::exists(wav)) {
        std::abort(); // a failed conversion leaves no twin
    }
    return 0;
}
