/*
 * Lays out the contents of one chat message bubble. A setup call picks the kind, creates that
 * kind's views (mostly inside a stretchable background image) and lays them out. Resizes and
 * margin changes lay them out again within the bubble's rectangle less its margin. A voice bubble
 * also holds a small mark that lives in the bubble's parent and straddles its top-right corner.
 * The bubble moves the mark with itself, gives it a new parent when it gets one, and deletes it.
 */
#include "chat/kit/views/lumobubbleview.h"

#include "chat/kit/views/messagetextview.h"
#include "chat/kit/views/stretchimageview.h"
#include "platform/ui/imageview.h"

#include <QEvent>
#include <QLabel>

namespace {

constexpr double kGap = 10; // between the pieces of a voice or file bubble
constexpr double kLocationLabelShare = 0.3; // of the map's height
// The unplayed mark is this wide and high, and its centre lies on the bubble's right edge.
constexpr double kReadMarkSide = 10;

QRect rounded(const QRectF &rect)
{
    // toAlignedRect rounds outward to whole pixels, so a view never comes out smaller than its
    // fractional rectangle.
    return rect.toAlignedRect();
}

} // namespace

LumoBubbleView::LumoBubbleView(const QMarginsF &margin, bool isSender, QWidget *parent)
    : QWidget(parent)
    , m_margin(margin)
    , m_isSender(isSender)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

LumoBubbleView::~LumoBubbleView()
{
    delete m_isReadView; // it lives in the parent, which may outlive the bubble
}

StretchImageView *LumoBubbleView::backgroundImageView()
{
    // Made on first use, sized to the whole bubble and lowered beneath siblings such as a gif's
    // view.
    if (!m_background) {
        m_background = new StretchImageView(this);
        m_background->setGeometry(rect());
        m_background->lower();
        m_background->show();
    }
    return m_background;
}

QLabel *LumoBubbleView::makeLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Texts from peers are shown as they are, never as markup.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    // Labels and image views let clicks through to the bubble beneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

ImageView *LumoBubbleView::makeImageView(QWidget *parent)
{
    auto *view = new ImageView(parent);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    return view;
}

void LumoBubbleView::setupTextBubbleView()
{
    // The kind is set before the views exist, because layoutContent switches on it.
    m_kind = Kind::Text;
    m_textLabel = new MessageTextView(backgroundImageView());
    layoutContent();
}

void LumoBubbleView::setupImageBubbleView()
{
    m_kind = Kind::Image;
    m_imageView = makeImageView(backgroundImageView());
    layoutContent();
}

void LumoBubbleView::setupVideoBubbleView()
{
    m_kind = Kind::Video;
    m_videoImageView = makeImageView(backgroundImageView());
    // The tag is a child of the video frame, so its rectangle in layoutContent is relative to that
    // frame.
    m_videoTagView = makeImageView(m_videoImageView);
    m_videoTagView->setContentMode(ImageView::ContentMode::AspectFit);
    layoutContent();
}

void LumoBubbleView::setupLocationBubbleView()
{
    m_kind = Kind::Location;
    m_locationImageView = makeImageView(backgroundImageView());
    m_locationLabel = makeLabel(m_locationImageView);
    m_locationLabel->setWordWrap(true);
    // makeLabel's translucency is turned off so the palette's Window colour is painted behind the
    // address text.
    m_locationLabel->setAttribute(Qt::WA_TranslucentBackground, false);
    m_locationLabel->setAutoFillBackground(true);
    // White at 0.3 under a view alpha of 0.8.
    QPalette palette = m_locationLabel->palette();
    // 255 × 0.3 × 0.8 = 61.2, so the alpha is 61.
    palette.setColor(QPalette::Window, QColor(255, 255, 255, qRound(255 * 0.3 * 0.8)));
    m_locationLabel->setPalette(palette);
    layoutContent();
}

void LumoBubbleView::setupVoiceBubbleView()
{
    m_kind = Kind::Voice;
    m_voiceImageView = makeImageView(backgroundImageView());
    m_voiceImageView->setContentMode(ImageView::ContentMode::AspectFit);
    m_voiceDurationLabel = makeLabel(backgroundImageView());
    // The duration leans toward the picture: right for a sent bubble, whose picture stands at the
    // right, and left for a received one.
    m_voiceDurationLabel->setAlignment(
        (m_isSender ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    // The unplayed mark straddles the bubble's right edge: inside the bubble its outer half would
    // be cut off, so it lives beside the bubble, in the same parent, and follows it.
    m_isReadView = new QWidget(parentWidget() ? parentWidget() : this);
    m_isReadView->setObjectName(QStringLiteral("unplayedMark"));
    m_isReadView->setStyleSheet(QStringLiteral("background: #ff3b30; border-radius: 5px;"));
    m_isReadView->setAttribute(Qt::WA_StyledBackground);
    // An explicit hide sets ExplicitShowHide, so a sender's mark also stays hidden through later
    // re-parenting.
    if (m_isSender)
        m_isReadView->hide();
    layoutContent();
}

void LumoBubbleView::setupFileBubbleView()
{
    m_kind = Kind::File;
    m_fileIconView = makeImageView(backgroundImageView());
    m_fileIconView->setContentMode(ImageView::ContentMode::AspectFit);
    m_fileNameLabel = makeLabel(backgroundImageView());
    m_fileSizeLabel = makeLabel(backgroundImageView());
    layoutContent();
}

void LumoBubbleView::setupGifBubbleView()
{
    m_kind = Kind::Gif;
    m_imageView = makeImageView(this);
    // A gif draws straight into the bubble, with no background, and its width is capped.
    backgroundImageView()->hide();
    setMaximumWidth(int(kGifMaxWidth));
    layoutContent();
}

void LumoBubbleView::updateMargin(const QMarginsF &margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    // An equal margin returns early, so it is neither counted nor laid out again.
    ++m_marginChanges;
    layoutContent();
}

QRectF LumoBubbleView::contentRect() const
{
    return QRectF(rect()).marginsRemoved(m_margin);
}

void LumoBubbleView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The background covers the whole bubble, not only the content rectangle.
    if (m_background)
        m_background->setGeometry(rect());
    layoutContent();
}

void LumoBubbleView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The mark lives in the parent's coordinates, so a moved bubble must drag it along.
    placeReadMark();
}

bool LumoBubbleView::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    if (event->type() == QEvent::ParentChange && m_isReadView && parentWidget()) {
        // A new parent hides a widget; one that was not hidden on purpose shows again with it.
        const bool hiddenOnPurpose = m_isReadView->testAttribute(Qt::WA_WState_ExplicitShowHide)
            && m_isReadView->isHidden();
        // setParent hides the widget, which is why its visibility is set again straight after.
        m_isReadView->setParent(parentWidget());
        m_isReadView->setVisible(!hiddenOnPurpose);
        placeReadMark();
    }
    return done;
}

void LumoBubbleView::placeReadMark()
{
    if (!m_isReadView)
        return;
    // Centred on the bubble's top right corner.
    const QPointF corner = m_isReadView->parentWidget() == this
        ? QPointF(width(), 0)
        : QPointF(geometry().topRight()) + QPointF(1, 0);
    m_isReadView->setGeometry(
        rounded(QRectF(corner.x() - kReadMarkSide / 2, corner.y(), kReadMarkSide, kReadMarkSide)));
    m_isReadView->raise();
}

void LumoBubbleView::layoutContent()
{
    const QRectF content = contentRect();
    switch (m_kind) {
    case Kind::None:
        break;
    case Kind::Text:
        m_textLabel->setGeometry(rounded(content));
        break;
    case Kind::Image:
    case Kind::Gif:
        m_imageView->setGeometry(rounded(content));
        break;
    case Kind::Video: {
        m_videoImageView->setGeometry(rounded(content));
        // The play tag is a centred square half the content's width: a 200 by 120 frame gets a
        // 100-side tag at (50, 10).
        const double side = content.width() / 2;
        m_videoTagView->setGeometry(rounded(
            QRectF((content.width() - side) / 2, (content.height() - side) / 2, side, side)));
        break;
    }
    case Kind::Location: {
        m_locationImageView->setGeometry(rounded(content));
        // The caption covers the bottom 30% of the map: 45 points of a 150-high map.
        const double labelHeight = content.height() * kLocationLabelShare;
        m_locationLabel->setGeometry(
            rounded(QRectF(0, content.height() - labelHeight, content.width(), labelHeight)));
        break;
    }
    case Kind::Voice: {
        // The sound picture is square and stands at the outer side; the duration takes the rest.
        const double side = content.height();
        // The picture's side is the content height. For a sender with content spanning x 10 to 110
        // and 30 high, the picture takes x 80 to 110 and the duration x 10 to 70.
        QRectF picture(0, content.top(), side, side);
        QRectF duration;
        if (m_isSender) {
            picture.moveRight(content.right());
            duration = QRectF(QPointF(content.left(), content.top()),
                QPointF(picture.left() - kGap, content.bottom()));
        } else {
            picture.moveLeft(content.left());
            duration
                = QRectF(QPointF(picture.right() + kGap, content.top()), content.bottomRight());
        }
        m_voiceImageView->setGeometry(rounded(picture));
        m_voiceDurationLabel->setGeometry(rounded(duration));
        // The mark's place depends on the bubble's width, so it is placed again after each layout.
        placeReadMark();
        break;
    }
    case Kind::File: {
        const double side = content.height();
        m_fileIconView->setGeometry(rounded(QRectF(content.topLeft(), QSizeF(side, side))));
        const double left = content.left() + side + kGap;
        // The name gets its label's natural height, and the size label takes the rest: 60-high
        // content with a 20-high name leaves 40.
        const double nameHeight = m_fileNameLabel->sizeHint().height();
        m_fileNameLabel->setGeometry(rounded(QRectF(
            QPointF(left, content.top()), QPointF(content.right(), content.top() + nameHeight))));
        m_fileSizeLabel->setGeometry(rounded(QRectF(QPointF(left, content.top() + nameHeight),
            QPointF(content.right(), content.bottom()))));
        break;
    }
    }
}
