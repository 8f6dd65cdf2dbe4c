/*
 * Paints a channel button by hand: a background rectangle, the picture fitted in a 60-point square
 * whose top is 38 above the middle, and the title centred below it. setImageFromURL loads through
 * the shared WebImageLoader and keeps a ticket, which is cancelled on a new load or on
 * destruction. The loader's result, or a bundled fallback, goes through setImage, which repaints.
 * addLogoImage composites a logo onto a picture at screen scale.
 */
#include "learning/home/banner/qdindexitembutton.h"

#include "kit/cache/sximagecache.h"
#include "platform/image/webimageloader.h"
#include "platform/ui/style.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <utility>

namespace {
constexpr int kPictureAboveMiddle = 38;
constexpr int kTitleGap = 10;
constexpr int kTitleHeight = 20;
constexpr int kBackgroundSide = 4;
constexpr int kBackgroundBottom = 8;

qreal screenScale()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Uses a scale of 1 when there is no primary screen.
    return screen ? screen->devicePixelRatio() : 1.0;
}

// A picture's size in points.
QSizeF pointSize(const QImage &image)
{
    // A device pixel ratio of zero or below counts as 1. A 120×120 image at ratio 2 measures 60×60
    // points.
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
    return QSizeF(image.size()) / ratio;
}
} // namespace

QDIndexItemButton::QDIndexItemButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setFont(Style::font(kTitleFontSize));
}

QDIndexItemButton::~QDIndexItemButton()
{
    if (m_loadTicket)
        WebImageLoader::shared()->cancel(m_loadTicket);
}

void QDIndexItemButton::setImage(const WebImage &image)
{
    m_image = image;
    update();
}

QRect QDIndexItemButton::imageRect() const
{
    // For example, a 100×120 button places the picture at x 20, y 22, 60 square.
    return QRect((width() - kPictureSide) / 2, height() / 2 - kPictureAboveMiddle, kPictureSide,
        kPictureSide);
}

QRect QDIndexItemButton::titleRect() const
{
    // bottom() is the last row inside the rectangle, hence the +1. With the picture at y 22, the
    // title starts at 22 + 59 + 1 + 10 = 92.
    return QRect(0, imageRect().bottom() + 1 + kTitleGap, width(), kTitleHeight);
}

QRect QDIndexItemButton::backgroundRect() const
{
    // Clamped at 0 so a button smaller than the insets gives an empty rectangle rather than a
    // negative one.
    return QRect(kBackgroundSide, 0, std::max(0, width() - 2 * kBackgroundSide),
        std::max(0, height() - kBackgroundBottom));
}

QColor QDIndexItemButton::titleColor() const
{
    return Qt::black; // the app runs on phones; a tablet layout would draw it white
}

void QDIndexItemButton::setImageFromURL(
    const QString &url, const QSize &, std::function<void()> completion, const QImage &logo)
{
    WebImageLoader *loader = WebImageLoader::shared();
    // Cancelling the earlier load keeps its callback from overwriting the picture of this newer
    // request.
    if (m_loadTicket)
        loader->cancel(std::exchange(m_loadTicket, 0));
    auto done
        = [this, logo, completion = std::move(completion)](const WebImageLoader::Result &result) {
              m_loadTicket = 0;
              // A load that yields no image shows the bundled "default_channel" picture, without
              // the logo.
              if (result.image.isNull()) {
                  WebImage fallback;
                  fallback.image = SXImageCache::imageNamed(QStringLiteral("default_channel"));
                  setImage(fallback);
              } else {
                  setImage(logo.isNull() ? result.image : addLogoImage(logo, result.image));
              }
              if (completion)
                  completion();
          };
    // A picture in memory is answered before load() returns, with no ticket to keep.
    const quint64 ticket = loader->load(QUrl(url), this, std::move(done));
    m_loadTicket = ticket;
}

WebImage QDIndexItemButton::addLogoImage(const QImage &logo, const WebImage &image)
{
    if (image.isNull())
        return image;
    const qreal scale = screenScale();
    const QSizeF size = pointSize(image.image);
    // The canvas is the picture's point size times the screen scale, in pixels. For example, 60×60
    // points at scale 3 gives 180×180 pixels, and the ratio set below keeps it measuring 60
    // points.
    QImage canvas((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(QPointF(0, 0), size), image.image);
        if (!logo.isNull()) {
            const QSizeF logoSize = pointSize(logo);
            // The logo keeps its own point size and is not scaled to the picture; its bottom-right
            // corner meets the picture's bottom-right corner.
            painter.drawImage(
                QRectF(QPointF(size.width() - logoSize.width(), size.height() - logoSize.height()),
                    logoSize),
                logo);
        }
    }
    WebImage result;
    result.image = canvas;
    result.orientation = image.orientation;
    return result;
}

void QDIndexItemButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // While pressed, the background is white at 153/255 (60%) opacity.
    painter.fillRect(backgroundRect(), isDown() ? QColor(255, 255, 255, 153) : QColor(Qt::white));
    if (!m_image.isNull()) {
        // Aspect fit inside the picture's square.
        const QSizeF size
            = pointSize(m_image.image).scaled(imageRect().size(), Qt::KeepAspectRatio);
        // Aspect fit: a 120×60-point picture in the 60-point square is drawn 60×30, centred on the
        // square.
        const QRectF target(QPointF(imageRect().center().x() + 0.5 - size.width() / 2,
                                imageRect().center().y() + 0.5 - size.height() / 2),
            size);
        painter.drawImage(target, m_image.image);
    }
    painter.setPen(titleColor());
    painter.setFont(font());
    painter.drawText(titleRect(), Qt::AlignCenter, text());
}
