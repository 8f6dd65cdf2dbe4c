/*
 * Builds and fills a message row from its model, styled from class-wide values. The constructor
 * makes the child views. buildBubble sets the bubble up once, for the kind or through a subclass's
 * custom hooks. setModel fills the bubble, decoding or downloading pictures when needed. The first
 * show applies the style and hooks the parent viewport, where a press and release without a drag
 * becomes a bubble or avatar tap for the delegate. The static helpers measure a row's message part
 * once per model, using the geometry helpers with the insets of the given class.
 */
#include "chat/kit/cells/lumomessagecell.h"

#include "chat/kit/cells/classstyle.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/model/picturethumbnails.h"
#include "chat/kit/views/lumobubbleview.h"
#include "chat/kit/views/messagetextview.h"
#include "chat/kit/views/stretchimageview.h"
#include "platform/image/webimageview.h"
#include "platform/messaging/chatserversettings.h"
#include "platform/ui/imageview.h"
#include "platform/ui/table/activityindicatorview.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QToolButton>

namespace {

// Sizes are in pixels, so a 15 gives the same height at any screen density setting.
QFont systemFont(int size)
{
    QFont font;
    font.setPixelSize(size);
    return font;
}

// The class-wide defaults of every message cell.
void setMessageCellDefaults()
{
    const QMetaObject *cls = &LumoMessageCell::staticMetaObject;
    ClassStyle::set(cls, "statusSize", 20.0);
    ClassStyle::set(cls, "activitySize", 20.0);
    ClassStyle::set(cls, "bubbleMaxWidth", 200.0);
    ClassStyle::set(cls, "leftBubbleMargin", QVariant::fromValue(QMarginsF(15, 8, 10, 8)));
    ClassStyle::set(cls, "rightBubbleMargin", QVariant::fromValue(QMarginsF(10, 8, 15, 8)));
    ClassStyle::set(cls, "bubbleMargin", QVariant::fromValue(QMarginsF(0, 8, 0, 8)));
    ClassStyle::set(cls, "messageTextFont", systemFont(15));
    ClassStyle::set(cls, "messageTextColor", QColor(Qt::black));
    ClassStyle::set(cls, "messageLocationFont", systemFont(10));
    ClassStyle::set(cls, "messageLocationColor", QColor(Qt::white));
    ClassStyle::set(cls, "messageVoiceDurationFont", systemFont(12));
    ClassStyle::set(cls, "messageVoiceDurationColor", QColor(Qt::gray));
    ClassStyle::set(cls, "messageFileNameFont", systemFont(13));
    ClassStyle::set(cls, "messageFileNameColor", QColor(Qt::black));
    ClassStyle::set(cls, "messageFileSizeFont", systemFont(11));
    ClassStyle::set(cls, "messageFileSizeColor", QColor(Qt::gray));
}

void ensureDefaults()
{
    // The once-guard is keyed by LumoMessageCell's meta-object, so the defaults are written for
    // that class however many cells are made.
    ClassStyle::initialiseOnce(&LumoMessageCell::staticMetaObject, setMessageCellDefaults);
}

double number(const QMetaObject *cls, const char *key)
{
    return ClassStyle::value(cls, key).toDouble();
}

QMarginsF insets(const QMetaObject *cls, const char *key)
{
    return ClassStyle::value(cls, key).value<QMarginsF>();
}

QFont fontOf(const QVariant &value)
{
    return value.value<QFont>();
}

// HexArgb keeps alpha, so black becomes "#ff000000" in the stylesheet rule.
QString colourRule(const QVariant &value)
{
    const QColor colour = value.value<QColor>();
    return QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb));
}

// A style value that is not set leaves the label's current font or colour as it is. A bubble
// without that label (null) is skipped.
void styleLabel(QLabel *label, const QVariant &fontValue, const QVariant &colourValue)
{
    if (!label)
        return;
    if (fontValue.isValid())
        label->setFont(fontOf(fontValue));
    if (colourValue.isValid())
        label->setStyleSheet(colourRule(colourValue));
}

void styleText(MessageTextView *view, const QVariant &fontValue, const QVariant &colourValue)
{
    if (!view)
        return;
    if (fontValue.isValid())
        view->setFont(fontOf(fontValue));
    if (colourValue.isValid())
        view->setColor(colourValue.value<QColor>());
}

} // namespace

LumoMessageCell::LumoMessageCell(
    const QString &reuseIdentifier, const MessageModelPtr &model, QWidget *parent)
    : TableViewCell(TableViewCell::Style::Default, reuseIdentifier, parent)
    , m_model(model)
    , m_kind(model ? model->bodyType() : BodyKind::Text)
    , m_isSender(model && model->isSender())
{
    // The style is read only on first show, but the defaults must exist before any lookup.
    ensureDefaults();
    setAttribute(Qt::WA_TranslucentBackground);

    // The send-fail button starts hidden. A click reports the current model and this cell to the
    // delegate, if one is set.
    m_statusButton = new QToolButton(this);
    m_statusButton->setAutoRaise(true);
    m_statusButton->setIcon(QIcon(
        QPixmap::fromImage(kitImage(QStringLiteral("LumoUIResource.bundle/messageSendFail")))));
    m_statusButton->hide();
    connect(m_statusButton, &QToolButton::clicked, this, [this] {
        if (m_delegate)
            m_delegate->statusButtonSelcted(m_model, this);
    });

    // Margins arrive with the style; until then the bubble has none.
    m_bubbleView = new LumoBubbleView(QMarginsF(), m_isSender, this);

    // AspectFill fills the square avatar frame and crops the overflow.
    m_avatarView = new ImageView(this);
    m_avatarView->setContentMode(ImageView::ContentMode::AspectFill);

    m_hasRead = new QLabel(kitText("hasRead"), this);
    m_hasRead->setAlignment(Qt::AlignCenter);
    m_hasRead->setFont(systemFont(12));
    m_hasRead->hide();

    // Hidden from the start, and it hides itself again whenever it is stopped.
    m_activity = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, this);
    m_activity->setHidesWhenStopped(true);
    m_activity->hide();
}

LumoMessageCell::~LumoMessageCell() = default;

QVariant LumoMessageCell::style(const char *key) const
{
    // metaObject() is the dynamic class, so a subclass reads its own class's values.
    return ClassStyle::value(metaObject(), key);
}

void LumoMessageCell::buildBubble()
{
    // The flag makes later calls from applyStyle and setModel cheap no-ops, so the first caller
    // decides the layout.
    if (m_bubbleBuilt)
        return;
    m_bubbleBuilt = true;
    // A custom subclass takes over completely; no per-kind setup runs.
    if (m_model && isCustomBubbleView(*m_model)) {
        setCustomBubbleView(*m_model);
        return;
    }
    LumoBubbleView *bubble = m_bubbleView;
    switch (m_kind) {
    case BodyKind::Text:
        bubble->setupTextBubbleView();
        break;
    case BodyKind::Image:
        bubble->setupImageBubbleView();
        bubble->imageView()->setImage(
            kitImage(QStringLiteral("LumoUIResource.bundle/imageDownloadFail")));
        break;
    case BodyKind::Video:
        bubble->setupVideoBubbleView();
        bubble->videoTagView()->setImage(
            kitImage(QStringLiteral("LumoUIResource.bundle/messageVideo")));
        break;
    case BodyKind::Location:
        bubble->setupLocationBubbleView();
        bubble->locationImageView()->setImage(
            kitImage(QStringLiteral("LumoUIResource.bundle/chat_location_preview")));
        break;
    case BodyKind::Voice:
        bubble->setupVoiceBubbleView();
        break;
    case BodyKind::File:
        bubble->setupFileBubbleView();
        break;
    // Other kinds get a bubble with no setup call, so the per-kind accessors used later are not
    // prepared for them.
    default:
        break; // an empty bubble
    }
}

void LumoMessageCell::applyStyle()
{
    // Styling needs the bubble's labels, so the bubble must exist first.
    buildBubble();
    const QMetaObject *cls = metaObject();
    styleText(m_bubbleView->textLabel(), style("messageTextFont"), style("messageTextColor"));
    styleLabel(
        m_bubbleView->locationLabel(), style("messageLocationFont"), style("messageLocationColor"));
    styleLabel(m_bubbleView->voiceDurationLabel(), style("messageVoiceDurationFont"),
        style("messageVoiceDurationColor"));
    styleLabel(
        m_bubbleView->fileNameLabel(), style("messageFileNameFont"), style("messageFileNameColor"));
    styleLabel(
        m_bubbleView->fileSizeLabel(), style("messageFileSizeFont"), style("messageFileSizeColor"));
    // Truncated to whole pixels: a 200.5 limit becomes 200.
    m_bubbleView->setMaximumWidth(int(number(cls, "bubbleMaxWidth")));
    setBubbleMargin(insets(cls, "bubbleMargin"));
    m_styled = true;
}

void LumoMessageCell::setBubbleMargin(const QMarginsF &)
{
    // Every bubble ends with the insets of its direction.
    const QMarginsF margin
        = insets(metaObject(), m_isSender ? "rightBubbleMargin" : "leftBubbleMargin");
    // The margin goes to whichever path fills the bubble, so a custom subclass places its own
    // content.
    if (m_model && isCustomBubbleView(*m_model))
        updateCustomBubbleViewMargin(margin, *m_model);
    else
        m_bubbleView->updateMargin(margin);
}

void LumoMessageCell::showPicture(
    ImageView *view, const QImage &image, const QString &address, const QString &placeholderName)
{
    // A ready image wins. Any pending download for this view is cancelled so that it cannot
    // overwrite the image later.
    if (!image.isNull()) {
        WebImageView::cancelCurrentImageLoad(view);
        view->setImage(image);
        return;
    }
    // The placeholder is shown both when the address is refused and while a permitted download is
    // in progress.
    const QImage placeholder = kitImage(placeholderName);
    const QUrl url(address);
    // Pictures come only from the upload host, over http(s).
    if (!isFetchableAddress(url)) {
        WebImageView::cancelCurrentImageLoad(view);
        view->setImage(placeholder);
        return;
    }
    WebImageView::setImageWithURL(view, url, placeholder);
}

bool LumoMessageCell::loadRowPicture(ImageView *view, const MessageModelPtr &model)
{
    // The source comes from the message body. A model without a message gives an empty source,
    // which is expected to yield an empty size and so a false result.
    const MessagePtr message = model->message();
    const QString source = message ? PictureThumbnails::rowSource(message->body) : QString();
    const QSizeF size = PictureThumbnails::rowSize(source);
    if (size.isEmpty())
        return false;
    // The old picture and any download are cleared first, so a reused view does not show the
    // previous row.
    WebImageView::cancelCurrentImageLoad(view);
    view->setImage(QImage());
    const bool video = model->bodyType() == BodyKind::Video;
    // The decode is tied to this cell as context. The callback checks the model again because the
    // cell may have been reused before it runs.
    PictureThumbnails::shared().load(
        source, size, this, [this, view, model, video](const QImage &picture) {
            if (m_model != model)
                return; // the cell shows another row by now
            model->setThumbnailImage(picture);
            // A video keeps the decoded frame as its main image too, which setModel prefers for
            // sent videos.
            if (video)
                model->setImage(picture);
            showPicture(view, picture, model->fileURLPath(), model->failImageName());
        });
    return true;
}

bool LumoMessageCell::isFetchableAddress(const QUrl &url)
{
    // Only absolute http or https addresses pass this first check.
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        return false;
    // The upload root is read from the saved server settings on each call.
    const QUrl root = ChatServerSettings::load().uploadUrl;
    // Scheme, host (ignoring case) and port must all match the upload root, and no user info is
    // allowed. A missing port counts as the scheme's default, so an https address with no port
    // matches a root with 443.
    return url.scheme() == root.scheme()
        && url.host().compare(root.host(), Qt::CaseInsensitive) == 0
        && url.port(url.scheme() == u"https" ? 443 : 80)
        == root.port(root.scheme() == u"https" ? 443 : 80)
        && url.userInfo().isEmpty();
}

void LumoMessageCell::setModel(const MessageModelPtr &model)
{
    // A null model is stored as well, so a late picture callback for the old model sees the change
    // and does nothing.
    m_model = model;
    if (!model)
        return;
    // Safe to call repeatedly: the bubble is built only once, by this call or by the first
    // applyStyle.
    buildBubble();
    if (isCustomBubbleView(*model)) {
        setCustomModel(*model);
        return;
    }
    LumoBubbleView *bubble = m_bubbleView;
    switch (m_kind) {
    case BodyKind::Text:
        bubble->textLabel()->setText(model->text());
        break;
    case BodyKind::Image: {
        // The thumbnail comes first, then the full image.
        const QImage image
            = !model->thumbnailImage().isNull() ? model->thumbnailImage() : model->image();
        // With no picture in memory, a row decode is tried. Only when there is no file to read
        // does the code fall back to the placeholder or URL path below.
        if (image.isNull() && loadRowPicture(bubble->imageView(), model))
            break;
        showPicture(bubble->imageView(), image, model->fileURLPath(), model->failImageName());
        break;
    }
    case BodyKind::Video: {
        // A sender shows the full image it already has, and a receiver shows the thumbnail. Either
        // one falls back to the full image.
        QImage image = m_isSender ? model->image() : model->thumbnailImage();
        if (image.isNull())
            image = model->image();
        if (image.isNull() && loadRowPicture(bubble->videoImageView(), model))
            break;
        showPicture(bubble->videoImageView(), image, model->fileURLPath(), model->failImageName());
        break;
    }
    case BodyKind::Location:
        bubble->locationLabel()->setText(model->address());
        break;
    case BodyKind::Voice: {
        const QString name = m_isSender
            ? QStringLiteral("LumoUIResource.bundle/chat_sender_audio_playing_full")
            : QStringLiteral("LumoUIResource.bundle/chat_receiver_audio_playing_full");
        bubble->voiceImageView()->setImage(kitImage(name));
        // Only received voice messages show the unplayed mark, and only until the media is played.
        if (!m_isSender)
            bubble->isReadView()->setVisible(!model->isMediaPlayed());
        // The duration is truncated to whole seconds: 3.7 shows as 3''.
        bubble->voiceDurationLabel()->setText(
            QStringLiteral("%1''").arg(int(model->mediaDuration())));
        break;
    }
    case BodyKind::File:
        bubble->fileIconView()->setImage(kitImage(model->fileIconName()));
        bubble->fileNameLabel()->setText(model->fileName());
        bubble->fileSizeLabel()->setText(model->fileSizeDes());
        break;
    default:
        break;
    }
}

QString LumoMessageCell::cellIdentifierWithModel(const IMessageModel &model)
{
    // The kind and direction are in the identifier, which keeps them fixed for a reused cell.
    return messageCellIdentifier(model.bodyType(), model.isSender());
}

BubbleInsets LumoMessageCell::bubbleInsets(const QMetaObject *cls)
{
    // Static callers may measure before any cell exists, so the defaults are ensured here as well.
    ensureDefaults();
    BubbleInsets result;
    result.left = insets(cls, "leftBubbleMargin");
    result.right = insets(cls, "rightBubbleMargin");
    result.bubble = insets(cls, "bubbleMargin");
    result.maxWidth = number(cls, "bubbleMaxWidth");
    return result;
}

double LumoMessageCell::cellHeightWithModel(IMessageModel &model, const QMetaObject *cls)
{
    // A cached height above zero skips measuring. A zero or negative value is measured again.
    if (model.cellHeight() > 0)
        return model.cellHeight();
    const BubbleInsets geometry = bubbleInsets(cls);
    // With the defaults this gives 200 - (15+10+10+15)/2 = 175 pixels for word wrapping.
    const double width = textMeasuringWidth(geometry);
    const auto measure = [width](const QString &text, const QVariant &fontValue) {
        const QFontMetricsF metrics(fontOf(fontValue));
        // The 1e6 height leaves wrapping bounded only by width, so the height grows with the line
        // count.
        return metrics.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    };
    MessageContent content;
    content.kind = model.bodyType();
    content.thumbnailSize = model.thumbnailImageSize();
    if (content.kind == BodyKind::Text)
        content.textHeight = measure(model.text(), ClassStyle::value(cls, "messageTextFont"));
    if (content.kind == BodyKind::File) {
        content.fileNameHeight
            = measure(model.fileName(), ClassStyle::value(cls, "messageFileNameFont"));
        content.fileSizeHeight
            = measure(model.fileSizeDes(), ClassStyle::value(cls, "messageFileSizeFont"));
    }
    // The result is the message part only. messageRowHeight adds the avatar and name line.
    const double height = messagePartHeight(geometry, content);
    // It is stored in the model, so later calls return it directly until the model's height is
    // reset.
    model.setCellHeight(height);
    return height;
}

void LumoMessageCell::showEvent(QShowEvent *event)
{
    // The first show applies the style, after the final class is constructed and its overrides are
    // active.
    if (!m_styled)
        applyStyle();
    // A reused or reparented cell moves its filter to the new parent and drops it from the old
    // one.
    if (parentWidget() != m_watchedViewport) {
        if (m_watchedViewport)
            m_watchedViewport->removeEventFilter(this);
        m_watchedViewport = parentWidget();
        if (m_watchedViewport)
            m_watchedViewport->installEventFilter(this);
    }
    TableViewCell::showEvent(event);
}

bool LumoMessageCell::eventFilter(QObject *watched, QEvent *event)
{
    // Events from any other object, or those arriving while the cell is hidden, are ignored.
    if (watched != m_watchedViewport || !isVisible())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // The position is in viewport coordinates, the same space as geometry(), because the
        // viewport is the parent.
        m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Only a press inside this cell's rectangle arms the release check, so other cells
        // watching the same viewport do not react.
        m_pressed = geometry().contains(m_pressPos);
    } else if (event->type() == QEvent::MouseButtonRelease && m_pressed) {
        m_pressed = false;
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // Movement of startDragDistance or more is treated as a scroll drag, not a tap.
        if ((pos - m_pressPos).manhattanLength() >= QApplication::startDragDistance())
            return false;
        // The bubble is tested before the avatar; a point in neither does nothing.
        const QPoint local = mapFrom(m_watchedViewport, pos);
        if (m_bubbleView->geometry().contains(local))
            bubbleTapped();
        else if (m_avatarView->geometry().contains(local))
            avatarTapped();
    }
    // Never consumed, so the viewport still scrolls and other cells see the same events.
    return false;
}

void LumoMessageCell::bubbleTapped()
{
    if (!m_delegate || !m_model)
        return;
    // Custom bubbles always report. Other kinds report only when their enum value lies from Image
    // to File inclusive.
    const int kind = int(m_kind);
    if (isCustomBubbleView(*m_model)
        || (kind >= int(BodyKind::Image) && kind <= int(BodyKind::File)))
        m_delegate->messageCellSelected(m_model);
}

void LumoMessageCell::avatarTapped()
{
    if (m_delegate && m_model)
        m_delegate->avatarViewSelcted(m_model);
}
