/*
 * Shows a label whose tag picture is a child view placed over it at the left or right inset.
 * relayout places that view again on every change of text, type, picture or size. The child view
 * fills its box with the picture, keeping its proportions and cropping what overhangs. sizeHint
 * adds the picture's width to the text's, so the text and picture do not overlap.
 */
#include "shell/widgets/xtaglabel.h"

#include <QPainter>

namespace {

// Shows a picture filling its bounds with the proportions kept (what overhangs is cut off).
class AspectFillImageView final : public QWidget
{
public:
    using QWidget::QWidget;

    void setImage(const QImage &image)
    {
        m_image = image;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QSizeF bounds = size();
        // A 100 x 50 image in a 20 x 20 box expands to 40 x 20 and starts at x = -10, and the clip
        // cuts off 10 points on each side.
        const QSizeF filled
            = m_image.size().toSizeF().scaled(bounds, Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            QPointF((bounds.width() - filled.width()) / 2, (bounds.height() - filled.height()) / 2),
            filled);
        painter.setClipRect(rect());
        painter.drawImage(target, m_image);
    }

private:
    QImage m_image;
};

} // namespace

XTagLabel::XTagLabel(QWidget *parent)
    : QLabel(parent)
{
    // Plain text keeps markup in the text from being rendered, and sizeHint measures the raw
    // characters.
    setTextFormat(Qt::PlainText);
}

void XTagLabel::setLabelType(int type)
{
    m_labelType = type;
    relayout();
}

void XTagLabel::setTagImage(const QImage &image)
{
    m_tagImage = image;
    relayout();
}

// QLabel::setText is not virtual, so a call made through a QLabel pointer skips relayout.
void XTagLabel::setText(const QString &text)
{
    QLabel::setText(text);
    relayout();
}

void XTagLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    relayout();
}

QSize XTagLabel::scaledImageSize() const
{
    // A label 24 high with top and bottom insets of 2 gives a picture 20 high. A 60 x 30 image
    // then becomes 40 x 20.
    const int height = this->height() - m_imageInset.top() - m_imageInset.bottom();
    // Zero when there is no image, the image has no height, or the insets use up the label's
    // height.
    if (m_tagImage.isNull() || m_tagImage.height() <= 0 || height <= 0)
        return {0, 0};
    const int width = qRound(qreal(height) * m_tagImage.width() / m_tagImage.height());
    return {width, height};
}

void XTagLabel::relayout()
{
    updateGeometry(); // the size hint follows the text and the picture
    if (m_tagImage.isNull()) {
        if (m_imageView)
            m_imageView->hide();
        return;
    }
    // The view is made once and kept. Clearing the picture only hides it.
    if (!m_imageView)
        m_imageView = new AspectFillImageView(this);
    static_cast<AspectFillImageView *>(m_imageView)->setImage(m_tagImage);

    const QSize picture = scaledImageSize();
    int x = m_imageInset.left();
    // Type 0 leaves x at the left inset. Any other type puts the picture's right edge at the right
    // inset.
    if (m_labelType != 0) {
        setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        x = width() - m_imageInset.right() - picture.width();
    } else {
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    m_imageView->setGeometry(QRect(QPoint(x, m_imageInset.top()), picture));
    m_imageView->show();
}

QSize XTagLabel::sizeHint() const
{
    const int textWidth = fontMetrics().horizontalAdvance(text());
    const int width
        = textWidth + scaledImageSize().width() + m_imageInset.left() + m_imageInset.right();
    return {width, QLabel::sizeHint().height()};
}

QSize XTagLabel::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout never squeezes the label below the text plus the
    // picture.
    return sizeHint();
}
