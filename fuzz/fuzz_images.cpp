// Arbitrary bytes as pictures from servers, peers and files. Nothing may crash, hang or trip a
// sanitizer, and what is decoded keeps within the bounds. The first byte picks the road:
//   0: the bounded decoding (kind, header size, EXIF orientation, frame 0 both ways)
//   1: the image loader's decoding (a GIF's first frame and its bytes kept for playing)
//   2: a GIF played in an image view, within its frame and side bounds
//   3: a chat picture's thumbnail, written from a file as the chat does on sending
#include "fuzzfile.h"
#include "kit/categories/uiimage_multiformat.h"
#include "platform/image/imagedecoding.h"
#include "platform/messaging/imagethumbnail.h"
#include "platform/ui/imageview.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>

#include <cstddef>
#include <cstdint>

namespace {

void checkBounded(const QImage &image)
{
    if (qint64(image.width()) * image.height() > ImageDecoding::kMaxPixels)
        __builtin_trap();
}

void decodeBounded(const QByteArray &bytes)
{
    (void)ImageDecoding::contentTypeForImageData(bytes);
    (void)ImageDecoding::exifOrientation(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    (void)ImageDecoding::headerSize(reader, bytes);
    int orientation = 0;
    checkBounded(ImageDecoding::readFirstFrame(bytes, false, &orientation));
    if (orientation < 1 || orientation > 8)
        __builtin_trap();
    checkBounded(ImageDecoding::decodeStill(bytes).image);
}

void decodeAsLoader(const QByteArray &bytes)
{
    const WebImage image = UIImageMultiFormat::imageWithImageData(bytes);
    checkBounded(image.image);
    if (image.isGif() && image.gifData != bytes)
        __builtin_trap(); // a GIF keeps its own bytes, nothing else
}

void playGif(const QByteArray &bytes)
{
    ImageView view;
    if (view.playGif(bytes)) {
        const QImage frame = view.currentFrame();
        if (frame.width() > ImageView::kMaxGifSide || frame.height() > ImageView::kMaxGifSide)
            __builtin_trap();
    }
    view.stopGif();
}

void thumbnail(const QByteArray &bytes)
{
    const QString source = fuzzInputFile(bytes, "picture");
    const QString target = fuzzFolder() + QStringLiteral("/thumbnail.jpg");
    QFile::remove(target);
    std::optional<bool> made;
    QObject context;
    makeImageThumbnail(source, target, &context, [&](bool ok) { made = ok; });
    if (!fuzzWaitFor([&] { return made.has_value(); }, std::chrono::seconds(4)))
        __builtin_trap(); // the thumbnail never answered
    if (*made) {
        const QImage written(target);
        // At most 40,000 pixels, unless a side is down to one pixel (a thin strip).
        if (written.isNull()
            || (qint64(written.width()) * written.height() > 40'000
                && std::min(written.width(), written.height()) > 1))
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<FuzzRoad> input = fuzzRoad(data, size, 4);
    if (!input)
        return 0;
    const QByteArray &bytes = input->bytes;
    switch (input->road) {
    case 0:
        decodeBounded(bytes);
        break;
    case 1:
        decodeAsLoader(bytes);
        break;
    case 2:
        playGif(bytes);
        break;
    case 3:
        thumbnail(bytes);
        break;
    }
    return 0;
}
