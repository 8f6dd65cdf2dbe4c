#include "learning/download/downloadbutton.h"

#include "platform/ui/style.h"

#include <QPainter>

_DownloadButton::_DownloadButton(QWidget *parent)
    : XButton(parent)
{
    setFont(Style::font(Style::kSmallFontSize));
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, Style::secondaryTextColor());
    setPalette(pal);
}

QSize _DownloadButton::sizeHint() const
{
    return QSize(
        std::max(kImageSide, fontMetrics().horizontalAdvance(text())), kImageSide + kTitleHeight);
}

void _DownloadButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isDown())
        p.setOpacity(0.6);
    const QPixmap picture = image(isSelected() ? State::Selected : State::Normal);
    QRect titleRect(0, (height() - kTitleHeight) / 2, width(), kTitleHeight);
    if (!picture.isNull()) {
        p.drawPixmap(QRect((width() - kImageSide) / 2, 0, kImageSide, kImageSide), picture);
        titleRect.moveTop(kImageSide);
    }
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(titleRect, Qt::AlignCenter, text());
}
