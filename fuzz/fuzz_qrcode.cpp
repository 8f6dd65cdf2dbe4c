// Arbitrary bytes as the text of a QR symbol. Nothing may crash or trip a sanitizer, and:
//   - every text of 1 to QrCode::kMaxBytes bytes gets a symbol, nothing longer (or empty) does;
//     a NUL is a byte like any other
//   - the symbol is one of the standard's 40 sizes, with its three finder patterns in place
//   - a text one byte shorter never needs a larger symbol
//   - painted at one pixel per module, the picture is the symbol inside its light quiet zone
#include "platform/services/share/qrcode.h"

#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdint>

namespace {

// The finder pattern whose top left module is (left, top): a dark ring of 7, a light ring of 5
// and a dark square of 3, with a light separator around it inside the symbol.
bool hasFinder(const QrCode &code, int left, int top)
{
    for (int y = -1; y <= 7; ++y) {
        for (int x = -1; x <= 7; ++x) {
            const int mx = left + x;
            const int my = top + y;
            if (mx < 0 || my < 0 || mx >= code.size() || my >= code.size())
                continue;
            const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
            const bool dark = ring == 3 || ring <= 1;
            if (code.isDark(mx, my) != dark)
                return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QrCode code = QrCode::encode(text);
    const bool fits = !text.isEmpty() && text.size() <= QrCode::kMaxBytes;
    if (code.isNull() != !fits)
        __builtin_trap();
    if (code.isNull())
        return 0;
    const int version = (code.size() - 17) / 4;
    if (code.size() != 17 + 4 * version || version < 1 || version > 40)
        __builtin_trap();
    const int far = code.size() - 7;
    if (!hasFinder(code, 0, 0) || !hasFinder(code, far, 0) || !hasFinder(code, 0, far))
        __builtin_trap();
    if (text.size() > 1 && QrCode::encode(text.chopped(1)).size() > code.size())
        __builtin_trap();

    const int side = code.sideWithQuietZone();
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::red);
    {
        QPainter painter(&picture);
        code.paint(painter, QRectF(0, 0, side, side));
    }
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x - QrCode::kQuietZone;
            const int my = y - QrCode::kQuietZone;
            const bool inside = mx >= 0 && my >= 0 && mx < code.size() && my < code.size();
            const QRgb expected
                = inside && code.isDark(mx, my) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            if (picture.pixel(x, y) != expected)
                __builtin_trap();
        }
    }
    return 0;
}
