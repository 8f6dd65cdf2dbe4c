/*
 * Builds a banner page from three children: an image label scaled to fill the page over a grey
 * background, a gradient along the bottom 50 points, and a white plain-text title. setTitle stores
 * the title and URL and starts the image load. layOut runs on every resize and every title change;
 * it places the children and elides the title to the width available.
 */
#include "learning/home/banner/indexrecommendpageview.h"

#include "kit/widgets/sxgradientview.h"
#include "platform/image/webimageview.h"
#include "platform/ui/style.h"

#include <QLabel>

namespace {
constexpr int kGradientHeight = 50;
constexpr int kTitleInset = 10;
constexpr int kTitleBottom = 32;
constexpr int kTitleHeight = 20;
} // namespace

_IndexRecommendPageView::_IndexRecommendPageView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_titleLabel(new QLabel(this))
    , m_bottomGradientView(new SXGradientView(this))
{
    m_imageView->setScaledContents(true);
    m_imageView->setAutoFillBackground(true);
    QPalette grey = m_imageView->palette();
    grey.setColor(QPalette::Window, Style::groupedBackgroundColor());
    m_imageView->setPalette(grey);

    m_bottomGradientView->setColors({QColor(0, 0, 0, 0), QColor(0, 0, 0, 102)});

    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(Style::font(Style::kBodyFontSize));
    QPalette white = m_titleLabel->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_titleLabel->setPalette(white);
    // The gradient is created after the title and would otherwise be drawn over it.
    m_titleLabel->raise();
    // The page takes the touches itself: the banner tells taps and long presses on it apart.
    for (QWidget *child : {static_cast<QWidget *>(m_imageView),
             static_cast<QWidget *>(m_titleLabel), static_cast<QWidget *>(m_bottomGradientView)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void _IndexRecommendPageView::setTitle(const QString &title, const QUrl &imageUrl)
{
    m_title = title;
    m_imageUrl = imageUrl;
    // Grey until the picture arrives, and when it never does.
    WebImageView::setImageWithURL(m_imageView, imageUrl);
    layOut();
}

void _IndexRecommendPageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void _IndexRecommendPageView::layOut()
{
    m_imageView->setGeometry(rect());
    m_bottomGradientView->setGeometry(0, height() - kGradientHeight, width(), kGradientHeight);
    // Pages narrower than 20 give a zero width, which elides the title to nothing.
    const int titleWidth = std::max(0, width() - 2 * kTitleInset);
    // The title's top is 32 above the bottom and the label is 20 high, so it ends 12 above the
    // bottom, inside the gradient. At height 180 it spans y 148 to 168.
    m_titleLabel->setGeometry(kTitleInset, height() - kTitleBottom, titleWidth, kTitleHeight);
    // The text is elided again on every layout because the width it must fit changes with the page
    // size.
    m_titleLabel->setText(
        m_titleLabel->fontMetrics().elidedText(m_title, Qt::ElideRight, titleWidth));
}
