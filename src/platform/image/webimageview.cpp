#include "platform/image/webimageview.h"

#include "platform/ui/imageview.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

namespace {

// The view's current load; a child of the view, so it goes with it, and the context of the
// load's callbacks, so they are dropped with it.
class WebImageBinding final : public QObject
{
public:
    explicit WebImageBinding(QWidget *view)
        : QObject(view)
    {
        setObjectName(QStringLiteral("WebImageBinding"));
    }

    static WebImageBinding *of(const QWidget *view)
    {
        return view ? view->findChild<WebImageBinding *>(
                   QStringLiteral("WebImageBinding"), Qt::FindDirectChildrenOnly)
                    : nullptr;
    }

    void cancel()
    {
        if (m_loader && m_ticket)
            m_loader->cancel(m_ticket);
        m_ticket = 0;
        m_loader = nullptr;
    }

    QUrl url;
    quint64 m_ticket = 0;
    QPointer<WebImageLoader> m_loader;
};

} // namespace

namespace WebImageView {

void showImage(QWidget *view, const WebImage &image)
{
    if (auto *imageView = qobject_cast<ImageView *>(view)) {
        imageView->setImage(image);
    } else if (auto *label = qobject_cast<QLabel *>(view)) {
        label->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image.image));
    } else if (auto *button = qobject_cast<QAbstractButton *>(view)) {
        button->setIcon(image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image.image)));
    }
}

void setImageWithURL(QWidget *view, const QUrl &url, const QImage &placeholder,
    WebImageLoader::Completion completion, WebImageLoader::Progress progress,
    WebImageLoader *loader)
{
    if (!view)
        return;
    WebImageBinding *binding = WebImageBinding::of(view);
    if (!binding)
        binding = new WebImageBinding(view);
    // The load the view was bound to is dropped only after the new one has started: a view
    // bound again to the same URL (a cell configured anew) joins the transfer under way
    // instead of starting it over.
    const quint64 previousTicket = std::exchange(binding->m_ticket, 0);
    const QPointer<WebImageLoader> previousLoader = std::exchange(binding->m_loader, nullptr);
    binding->url = url;
    showImage(view, WebImage {placeholder, {}, 0});
    if (!url.isEmpty()) {
        if (!loader)
            loader = WebImageLoader::shared();
        // A picture in memory is answered inside load(), before the ticket is known: that call
        // never leaves a ticket behind.
        QPointer<QWidget> target(view);
        binding->m_loader = loader;
        binding->m_ticket = loader->load(
            url, binding,
            [target, binding, completion = std::move(completion)](
                const WebImageLoader::Result &result) {
                binding->m_ticket = 0;
                if (!target)
                    return;
                if (!result.image.isNull())
                    showImage(target, result.image);
                if (completion)
                    completion(result);
            },
            std::move(progress));
    }
    if (previousLoader && previousTicket)
        previousLoader->cancel(previousTicket);
}

void cancelCurrentImageLoad(QWidget *view)
{
    if (WebImageBinding *binding = WebImageBinding::of(view)) {
        binding->cancel();
    }
}

QUrl imageURL(const QWidget *view)
{
    const WebImageBinding *binding = WebImageBinding::of(view);
    return binding ? binding->url : QUrl();
}

} // namespace WebImageView
