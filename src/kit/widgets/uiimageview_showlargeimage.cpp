/*
 * Lets an ImageView open a full-window preview of a larger picture when it is clicked. Each view's
 * settings (enabled flag, large URL, cached large image) live in a LargePreviewSettings child,
 * which also filters the view's clicks. imageTap builds one LargeImagePreview in a new container
 * over the view's window, holding a black layer, a copy of the small picture at the view's place,
 * and a PhotoView. With a cached image, the copy grows to fill the window and hands over to the
 * PhotoView. With only a URL, it moves to the middle with a progress ring while the picture loads,
 * then grows. Closing clears s_preview at once, then flies the copy back before the container is
 * deleted.
 */
#include "kit/widgets/uiimageview_showlargeimage.h"

#include "kit/widgets/photoview.h"
#include "kit/widgets/progressview.h"
#include "platform/image/webimageview.h"
#include "platform/services/applifecycle.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/imageview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

using namespace std::chrono_literals;

namespace {

// All three flights (to the middle, growing, and flying back) use this duration.
constexpr auto kFlightDuration = 300ms;

// What a view keeps for its preview; a child of the view and the filter of its clicks.
class LargePreviewSettings final : public QObject
{
public:
    explicit LargePreviewSettings(ImageView *view)
        : QObject(view)
        , m_view(view)
    {
        setObjectName(QStringLiteral("LargePreviewSettings"));
    }

    // The lookup is by object name among direct children only. With create false nothing is added,
    // so the getters on a view that was never set up return defaults.
    static LargePreviewSettings *of(const ImageView *view, bool create)
    {
        if (!view)
            return nullptr;
        auto *found = view->findChild<LargePreviewSettings *>(
            QStringLiteral("LargePreviewSettings"), Qt::FindDirectChildrenOnly);
        if (!found && create)
            found = new LargePreviewSettings(const_cast<ImageView *>(view));
        return found;
    }

    void setEnabled(bool enabled)
    {
        // Returning early ensures the filter is installed only once.
        if (enabled == m_enabled)
            return;
        m_enabled = enabled;
        if (enabled)
            m_view->installEventFilter(this);
        else
            m_view->removeEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressAt = static_cast<QMouseEvent *>(event)->position();
            // Every press and release is consumed. A release counts as a tap only when the
            // Manhattan distance moved is under the drag distance: with a drag distance of 10, a
            // move of (3, 4) measures 7 and opens the preview.
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            const QPointF moved = static_cast<QMouseEvent *>(event)->position() - m_pressAt;
            if (moved.manhattanLength() < QApplication::startDragDistance())
                UIImageViewShowLargeImage::imageTap(m_view);
            return true;
        }
        return false;
    }

    bool m_enabled = false;
    QUrl m_url;
    WebImage m_largeImage;

private:
    ImageView *m_view;
    QPointF m_pressAt;
};

// The black layer under the flying picture; its opacity is animated.
class BlackLayer final : public QWidget
{
public:
    using QWidget::QWidget;
    void setAlpha(double alpha)
    {
        m_alpha = alpha;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // An alpha of 0.5 paints with qRound(127.5) = 128.
        QPainter(this).fillRect(rect(), QColor(0, 0, 0, qRound(255 * m_alpha)));
    }

private:
    double m_alpha = 0;
};

QRect lerp(const QRect &a, const QRect &b, double t)
{
    // t = 0 gives a and t = 1 gives b. Going from x 0 to x 100, t = 0.3 gives 30.
    const auto mix = [t](int x, int y) { return qRound(x + (y - x) * t); };
    return QRect(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()),
        mix(a.height(), b.height()));
}

// The open preview: its views live in the host window while it is open. It is a child of its
// container, so it goes with the window too.
class LargeImagePreview final : public QObject
{
public:
    LargeImagePreview(ImageView *source, QWidget *host, QWidget *container);

    void open(const WebImage &large, const QUrl &url);
    void close(bool animated);

    QPointer<ImageView> source;
    QWidget *container;
    QPointer<ProgressView> ring;
    PhotoView *photo = nullptr;

    void addRing();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect sourceRect() const;
    void growCopyAndHandOver(const WebImage &large);
    void handOver(const WebImage &large);

    QPointer<QWidget> m_host;
    BlackLayer *m_background = nullptr;
    ImageView *m_copy = nullptr;
    WebImage m_small;
    QPointer<QObject> m_flight; // the opening flight while it runs
    bool m_closing = false;
};

QPointer<LargeImagePreview> s_preview;

// The preview is a child of the container, so deleting the container deletes the preview.
LargeImagePreview::LargeImagePreview(ImageView *view, QWidget *host, QWidget *box)
    : QObject(box)
    , source(view)
    , container(box)
    , m_host(host)
{
    m_small = view->webImage();
    container->setObjectName(QStringLiteral("largePreviewContainer"));
    container->setGeometry(host->rect());
    m_background = new BlackLayer(container);
    m_background->setObjectName(QStringLiteral("largePreviewBackground"));
    m_background->setGeometry(container->rect());
    m_copy = new ImageView(container);
    m_copy->setObjectName(QStringLiteral("largePreviewCopy"));
    // The copy lets clicks through to the container, whose filter closes the preview.
    m_copy->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_copy->setImage(m_small);
    m_copy->setContentMode(view->contentMode());
    m_copy->setGeometry(sourceRect());
    photo = new PhotoView(container);
    photo->setObjectName(QStringLiteral("largePreviewPhoto"));
    photo->setGeometry(container->rect());
    // Not interactive until the large picture is in; until then clicks reach the container.
    photo->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A single click on the picture (once no double click follows) closes the preview.
    QObject::connect(photo, &PhotoView::singleTapped, this, [this] { close(true); });
    // The container filter handles clicks and Esc; the host filter keeps the layers sized to the
    // window.
    container->installEventFilter(this);
    host->installEventFilter(this);
    // Keys go to the preview while it is open, so Esc closes it.
    container->setFocusPolicy(Qt::StrongFocus);
    // Entering the background closes the preview at once, without animation.
    QObject::connect(
        &Services::lifecycle(), &AppLifecycle::didEnterBackground, this, [this] { close(false); });
    container->show();
    container->raise();
    container->setFocus(Qt::OtherFocusReason);
}

QRect LargeImagePreview::sourceRect() const
{
    if (!source || !container)
        return {};
    // The source's top-left is mapped into window coordinates. The result is an empty rect once
    // the source is gone.
    return QRect(source->mapTo(m_host, QPoint(0, 0)), source->size());
}

bool LargeImagePreview::eventFilter(QObject *watched, QEvent *event)
{
    // On a window resize the container, black layer and photo follow; the copy is not moved.
    if (watched == m_host && event->type() == QEvent::Resize) {
        container->setGeometry(m_host->rect());
        m_background->setGeometry(container->rect());
        photo->setGeometry(container->rect());
    } else if (watched == container && event->type() == QEvent::MouseButtonRelease) {
        close(true);
        return true;
    } else if (watched == container && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        close(true);
        return true;
    }
    return false;
}

void LargeImagePreview::addRing()
{
    // At most one ring exists at a time.
    if (ring)
        return;
    ring = new ProgressView(container);
    ring->setObjectName(QStringLiteral("largePreviewProgress"));
    ring->move(
        container->rect().center() - QPoint(ProgressView::kSide / 2, ProgressView::kSide / 2));
    ring->show();
    ring->raise();
}

void LargeImagePreview::open(const WebImage &large, const QUrl &url)
{
    // A cached large picture skips loading and grows straight away.
    if (!large.isNull()) {
        m_copy->setImage(large);
        growCopyAndHandOver(large);
        return;
    }
    // Only the URL: the copy moves to the middle at its own size while the picture loads.
    const QRect from = m_copy->geometry();
    QRect middle(QPoint(), from.size());
    middle.moveCenter(container->rect().center());
    // While loading, the background fades to full black and the copy slides, unscaled, to the
    // centre. m_flight lets a later growth or close stop this flight.
    m_flight = Animations::tween(this, true, kFlightDuration,
        [this, from, middle](double t) {
            m_background->setAlpha(t);
            m_copy->setGeometry(lerp(from, middle, t));
        },
        {});
    addRing();
    // Load callbacks can arrive after the preview is gone; `self` becomes null then. The small
    // picture is copied so the callback does not read the preview's members.
    QPointer<LargeImagePreview> self(this);
    const WebImage small = m_small;
    ImageView *view = source;
    // The picture is loaded into the source view itself, with the small picture as the
    // placeholder.
    WebImageView::setImageWithURL(
        view, url, small.image,
        [self, view, small](const WebImageLoader::Result &result) {
            // The ring is removed whether the load succeeded or failed.
            if (self && self->ring) {
                self->ring->deleteLater();
                self->ring = nullptr;
            }
            if (result.image.isNull()) {
                // The small picture stays, in the view and in the middle of the preview.
                view->setImage(small);
                return;
            }
            // The loaded picture is cached in the view's settings even when the preview has
            // closed, so the next tap skips the load.
            UIImageViewShowLargeImage::setLargeImage(view, result.image);
            if (!self || self->m_closing)
                return;
            self->m_copy->setImage(result.image);
            self->growCopyAndHandOver(result.image);
        },
        [self](qint64 received, qint64 expected) {
            // An unknown total (expected <= 0) leaves the ring unchanged.
            if (self && self->ring && expected > 0)
                self->ring->setProgress(double(received) / double(expected));
        });
}

void LargeImagePreview::growCopyAndHandOver(const WebImage &large)
{
    const QRect from = m_copy->geometry();
    const QRect to = container->rect();
    const double alphaFrom = ring ? 1.0 : 0.0;
    // AspectFit makes the growing copy show the whole picture inside the full-window rect.
    m_copy->setContentMode(ImageView::ContentMode::AspectFit);
    delete m_flight; // a load that ends while the copy still moves to the middle takes over
    m_flight = Animations::tween(
        this, true, kFlightDuration,
        [this, from, to, alphaFrom](double t) {
            m_background->setAlpha(alphaFrom + (1 - alphaFrom) * t);
            m_copy->setGeometry(lerp(from, to, t));
        },
        [this, large] { handOver(large); });
}

void LargeImagePreview::handOver(const WebImage &large)
{
    // If close() has already started, the hand-over is skipped.
    if (m_closing)
        return;
    m_background->setAlpha(1);
    m_copy->hide();
    photo->setImage(large);
    // A GIF is played from its own data in the PhotoView.
    if (large.isGif())
        photo->imageView()->playGif(large.gifData);
    // The photo now takes clicks; its single tap closes the preview.
    photo->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    photo->show();
}

void LargeImagePreview::close(bool animated)
{
    // A second close() is ignored, whether it comes from a click, Esc, the background signal or
    // the namespace functions.
    if (m_closing)
        return;
    m_closing = true;
    // The opening flight stops where it is (its hand-over is dropped) and the copy flies back
    // from there.
    delete m_flight;
    // From here on the preview counts as closed: another may open while this one flies back.
    if (s_preview == this)
        s_preview = nullptr;
    // Drops the background-signal connection so it cannot close the preview a second time.
    QObject::disconnect(&Services::lifecycle(), nullptr, this, nullptr);
    if (m_host)
        m_host->removeEventFilter(this);
    photo->imageView()->stopGif();
    photo->resetDefaultScale();
    photo->hide();
    m_copy->show();
    if (ring) {
        delete ring;
        ring = nullptr;
    }
    // Without animation, or with the source gone, the container is removed at once.
    if (!animated || !source) {
        container->hide();
        container->deleteLater();
        return;
    }
    const QRect from = m_copy->geometry();
    const QRect to = sourceRect();
    // The copy takes the source's content mode and current picture, so it lands looking like the
    // view.
    m_copy->setContentMode(source->contentMode());
    m_copy->setImage(source->webImage());
    source = nullptr;
    Animations::tween(
        this, true, kFlightDuration,
        [this, from, to](double t) {
            m_background->setAlpha(1 - t);
            m_copy->setGeometry(lerp(from, to, t));
        },
        [this] { container->deleteLater(); });
}

} // namespace

namespace UIImageViewShowLargeImage {

void setEnableLargePreview(ImageView *view, bool enable)
{
    // Enabling creates the settings; disabling never creates them.
    if (auto *settings = LargePreviewSettings::of(view, enable))
        settings->setEnabled(enable);
}

bool enableLargePreview(const ImageView *view)
{
    const auto *settings = LargePreviewSettings::of(view, false);
    return settings && settings->m_enabled;
}

void setLargeImageURL(ImageView *view, const QUrl &url)
{
    auto *settings = LargePreviewSettings::of(view, true);
    if (!settings)
        return;
    // A new URL drops the picture cached for the old one; setting the same URL keeps it.
    if (settings->m_url != url)
        settings->m_largeImage = {};
    settings->m_url = url;
}

QUrl largeImageURL(const ImageView *view)
{
    const auto *settings = LargePreviewSettings::of(view, false);
    return settings ? settings->m_url : QUrl();
}

void setLargeImage(ImageView *view, const WebImage &image)
{
    if (auto *settings = LargePreviewSettings::of(view, true))
        settings->m_largeImage = image;
}

WebImage largeImage(const ImageView *view)
{
    const auto *settings = LargePreviewSettings::of(view, false);
    return settings ? settings->m_largeImage : WebImage {};
}

void imageTap(ImageView *view)
{
    // Nothing opens for a view without a picture, or while a preview is already held in s_preview.
    if (!view || view->image().isNull() || s_preview)
        return;
    const WebImage large = largeImage(view);
    const QUrl url = largeImageURL(view);
    // At least a cached large picture or a URL is needed.
    if (large.isNull() && url.isEmpty())
        return;
    QWidget *host = myholdview(view);
    // The host must be a separate window; a view that is itself a window gets no preview.
    if (!host || host == view)
        return;
    // The container is a new child of the window and covers it.
    s_preview = new LargeImagePreview(view, host, new QWidget(host));
    s_preview->open(large, url);
}

void hiddenViewAnimation()
{
    if (s_preview)
        s_preview->close(true);
}

void hiddenViewNOAnimation()
{
    if (s_preview)
        s_preview->close(false);
}

ProgressView *progressView()
{
    return s_preview ? s_preview->ring.data() : nullptr;
}

void setProgressView()
{
    if (s_preview)
        s_preview->addRing();
}

PhotoView *photoView()
{
    return s_preview ? s_preview->photo : nullptr;
}

QWidget *previewContainer()
{
    return s_preview ? s_preview->container : nullptr;
}

ImageView *previewSource()
{
    return s_preview ? s_preview->source.data() : nullptr;
}

QWidget *myholdview(const ImageView *view)
{
    // The host is the view's top-level window.
    return view ? view->window() : nullptr;
}

} // namespace UIImageViewShowLargeImage
