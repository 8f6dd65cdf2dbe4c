#include "platform/services/share/qrcode.h"

#include <QPainter>
#include <QRectF>

#include <qrencode.h>

#include <cmath>
#include <memory>

QrCode QrCode::encode(const QByteArray &text)
{
    QrCode code;
    // Nothing longer fits; libqrencode is not asked to find that out on a long text.
    if (text.isEmpty() || text.size() > kMaxBytes)
        return code;
    // Every byte as it is, in 8-bit mode: a NUL is data, not the end of the text.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> symbol(
        QRcode_encodeData(int(text.size()),
            reinterpret_cast<const unsigned char *>(text.constData()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!symbol || symbol->width <= 0)
        return code;
    code.m_size = symbol->width;
    code.m_modules.resize(qsizetype(code.m_size) * code.m_size);
    for (qsizetype i = 0; i < code.m_modules.size(); ++i)
        code.m_modules[i] = (symbol->data[i] & 1) != 0; // the lowest bit is the module's colour
    return code;
}

void QrCode::paint(QPainter &painter, const QRectF &target) const
{
    if (isNull())
        return;
    const int modules = sideWithQuietZone();
    const qreal side = std::min(target.width(), target.height());
    // Whole pixels per module keep the edges sharp for the camera.
    const qreal unit = std::max<qreal>(1, std::floor(side / modules));
    const qreal drawn = unit * modules;
    const QPointF origin(target.center().x() - drawn / 2, target.center().y() - drawn / 2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRectF(origin, QSizeF(drawn, drawn)), Qt::white);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (isDark(x, y)) {
                painter.fillRect(QRectF(origin.x() + (x + kQuietZone) * unit,
                                     origin.y() + (y + kQuietZone) * unit, unit, unit),
                    Qt::black);
            }
        }
    }
    painter.restore();
}
