#include "learning/course/coursepicturebutton.h"

#include "kit/cache/sximagecache.h"
#include "platform/image/webimageloader.h"

#include <QPainter>

namespace {
constexpr int kPlaySignSide = 44;
}

CoursePictureButton::CoursePictureButton(QWidget *parent)
    : QAbstractButton(parent)
    , m_playSign(SXImageCache::imageNamed(QStringLiteral("moviePlay.png")))
{
    setCursor(Qt::PointingHandCursor);
}

void CoursePictureButton::setPictureUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    WebImageLoader *loader = WebImageLoader::shared();
    loader->cancel(std::exchange(m_ticket, 0));
    if (url.isEmpty())
        return;
    m_ticket = loader->load(url, this, [this, url](const WebImageLoader::Result &result) {
        // Only the picture of the URL shown now; a late one of an earlier course is dropped.
        if (url == m_url && !result.image.isNull())
            setPicture(result.image.image);
    });
}

void CoursePictureButton::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void CoursePictureButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_picture.isNull()) {
        p.fillRect(rect(), QColor(0xdd, 0xe6, 0xea));
    } else {
        // Cover the frame: scale to the larger ratio and cut the overflow evenly.
        const QSizeF source = m_picture.size();
        const QSizeF scaled = source.scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QSizeF cut(source.width() * width() / scaled.width(),
            source.height() * height() / scaled.height());
        const QRectF from(
            QPointF((source.width() - cut.width()) / 2, (source.height() - cut.height()) / 2), cut);
        p.drawImage(QRectF(rect()), m_picture, from);
    }
    const QRect sign((width() - kPlaySignSide) / 2, (height() - kPlaySignSide) / 2, kPlaySignSide,
        kPlaySignSide);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, isDown() ? 150 : 100));
    p.drawEllipse(sign);
    if (!m_playSign.isNull())
        p.drawImage(sign, m_playSign);
}
