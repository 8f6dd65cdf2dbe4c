// Arbitrary bytes as a movie that says it is MPEG-4, before it is copied for sending: the walk
// of its boxes and the check of its index's chunks against the file's size. Nothing may crash,
// hang or trip a sanitizer, however its counts lie. The first byte picks the road:
//   0: the bytes as a file, as the converter probes a source
//   1: the bytes as the index alone, against a file size of the next 8 bytes
#include "fuzzfile.h"
#include "platform/video/movieindex.h"
#include "platform/video/movieprobe.h"

#include <QtEndian>

#include <cstddef>
#include <cstdint>

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzRoad> input = fuzzRoad(data, size, 2);
    if (!input)
        return 0;
    const QByteArray &bytes = input->bytes;
    if (input->road == 0) {
        (void)MovieProbe::hasWholeMpeg4Boxes(fuzzInputFile(bytes, "movie.mp4"));
    } else if (bytes.size() >= 8) {
        const quint64 fileSize = qFromBigEndian<quint64>(bytes.constData());
        (void)MovieIndex::chunksInsideFile(QByteArrayView(bytes).sliced(8), fileSize);
    }
    return 0;
}
