#pragma once

#include "platform/image/webimageloader.h"
#include "platform/web/webenginemodule.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

// Answers the slide page's picture requests ("image-cache-https://host/1.png", see
// SlideImageUrl) from the web image loader's caches, under the key the course screen stores a
// downloaded chapter's slides with, so they show offline. A picture that is not cached yet is
// fetched by the loader (its size cap and time-out hold) and kept under that key too. Only http
// and https addresses are ever fetched. Every answer is a PNG.
//
// The screens that show slide pages register the protocol while they exist (a Registration
// member); registrations are counted, so one screen going away leaves the others served.
class WebViewUrRLProtocol final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebViewUrRLProtocol)
public:
    class Registration
    {
        Q_DISABLE_COPY_MOVE(Registration)
    public:
        Registration() { registerClass(); }
        ~Registration() { unregisterClass(); }
    };

    static void registerClass();
    static void unregisterClass();
    static bool isRegistered();

    // Whether `url` is a slide picture's address.
    static bool canInitWithRequest(const QUrl &url);
    // The picture's own address: the text with every "image-cache-" removed. Empty unless that
    // is an http or https address with a host.
    static QUrl canonicalRequestForRequest(const QUrl &url);
    // The cache key of a picture's own address.
    static QString cacheUniqKey(const QUrl &url);

    // Answers `request` from `loader` (the app's loader when null), on the main thread.
    static void startLoading(
        const std::shared_ptr<WebSchemeRequest> &request, WebImageLoader *loader = nullptr);

    // Keeps a loaded picture under the slide key `key` as well: in the memory tier, and its bytes
    // (which the loader stored under its own key) in the disk tier.
    static void keepPicture(
        WebImageLoader *loader, const QString &key, const WebImageLoader::Result &result);

private:
    WebViewUrRLProtocol(
        std::shared_ptr<WebSchemeRequest> request, const QUrl &address, WebImageLoader *loader);

    void lookUp();
    void fetch();
    void answer(const WebImage &image);
    void fail(WebSchemeRequest::Failure failure);

    std::shared_ptr<WebSchemeRequest> m_request;
    QUrl m_address; // the picture's own address
    QString m_key;
    QPointer<WebImageLoader> m_loader;
};
