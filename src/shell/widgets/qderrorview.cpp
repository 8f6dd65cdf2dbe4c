/*
 * Draws a placeholder of one picture over one line of text. The constructor loads the picture,
 * drawing one if none is bundled, and styles the label. resizeEvent centres the picture
 * kImageRaise above the middle and puts the label just under it. ShowErroView only sets a fixed
 * message.
 */
#include "shell/widgets/qderrorview.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace {
// The bundled picture, or a plain drawing of an empty tray when the package has none.
QPixmap noDataPicture()
{
    const QImage bundled = SXImageCache::imageNamed(QStringLiteral("no_data"));
    if (!bundled.isNull())
        return QPixmap::fromImage(bundled);
    // 160 by 160 device pixels at ratio 2, which is 80 by 80 logical pixels.
    QPixmap pixmap(QDErrorView::kImageSide * 2, QDErrorView::kImageSide * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 3));
    const int s = QDErrorView::kImageSide;
    // The tray outline and its dip are placed as fractions of the side, so they follow kImageSide.
    p.drawRoundedRect(QRectF(s * 0.15, s * 0.3, s * 0.7, s * 0.45), 6, 6);
    p.drawLine(QPointF(s * 0.15, s * 0.55), QPointF(s * 0.38, s * 0.55));
    p.drawLine(QPointF(s * 0.62, s * 0.55), QPointF(s * 0.85, s * 0.55));
    p.drawArc(QRectF(s * 0.38, s * 0.45, s * 0.24, s * 0.2), 180 * 16, 180 * 16);
    return pixmap;
}
} // namespace

QDErrorView::QDErrorView(QWidget *parent)
    : QWidget(parent)
    , m_picture(new QLabel(this))
    , m_label(new QLabel(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setPixmap(noDataPicture());
    // The picture is stretched to fill its 80 by 80 box at any size.
    m_picture->setScaledContents(true);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(Style::font(14));
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, QColor::fromRgbF(0.8f, 0.8f, 0.8f));
    m_label->setPalette(pal);
}

void QDErrorView::setMsg(const QString &msg)
{
    m_msg = msg;
    m_label->setText(msg);
}

void QDErrorView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At height 400 the centre is at 170, so the picture spans 130 to 209 and the label starts at
    // 210.
    const int centreY = height() / 2 - kImageRaise;
    m_picture->setGeometry(
        (width() - kImageSide) / 2, centreY - kImageSide / 2, kImageSide, kImageSide);
    m_label->setGeometry(0, m_picture->geometry().bottom() + 1, width(), kLabelHeight);
}

ShowErroView::ShowErroView(QWidget *parent)
    : QDErrorView(parent)
{
    setMsg(QStringLiteral("此课程不支持移动端播放"));
}
