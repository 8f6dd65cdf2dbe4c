/*
 * Paints a button with its picture in the top 70% of its rect and its title centred in the rest.
 * The two layout rects are taken from the full rect(), so the button has no margins. setImage
 * repaints at once; setImageNamed loads a bundled image into it.
 */
#include "shell/widgets/qdbutton.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"

#include <QPainter>

QDButton::QDButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(Style::font(Style::kBodyFontSize));
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, Qt::black);
    setPalette(pal);
}

void QDButton::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void QDButton::setImageNamed(const QString &name)
{
    setImage(QPixmap::fromImage(SXImageCache::imageNamed(name)));
}

QRect QDButton::imageRectForContentRect(const QRect &content) const
{
    // A 100-high button gives the picture 70 rows and leaves 30 for the title.
    return {content.x(), content.y(), content.width(), int(content.height() * kImageShare)};
}

QRect QDButton::titleRectForContentRect(const QRect &content) const
{
    const int top = int(content.height() * kImageShare);
    return {content.x(), content.y() + top, content.width(), content.height() - top};
}

void QDButton::paintEvent(QPaintEvent *)
{
    // No pressed look: the button draws the same whatever its state.
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_image.isNull()) {
        const QRect area = imageRectForContentRect(rect());
        // Size in logical pixels: a 120-pixel @2x picture counts as 60 before it is fitted, larger
        // or smaller, into the area with its proportions kept.
        const QSize fitted = (QSizeF(m_image.size()) / m_image.devicePixelRatio())
                                 .toSize()
                                 .scaled(area.size(), Qt::KeepAspectRatio);
        // Centred in the picture area.
        p.drawPixmap(QRect(area.center() - QPoint(fitted.width() / 2, fitted.height() / 2), fitted),
            m_image);
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(titleRectForContentRect(rect()), Qt::AlignCenter, text());
}
