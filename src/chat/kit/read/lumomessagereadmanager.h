#pragma once

#include "chat/kit/model/imessagemodel.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <QVariantList>

#include <functional>
#include <memory>

class MessagingClient;
class NavigationController;
class PhoneWindow;
class PhotoBrowser;
struct BrowserPhoto;

// Reading media messages: the pictures of an image message full screen in the photo browser,
// and the voice message that is playing (its model's flags and the "isPlayed" mark in the
// message's extension, written through the client's store so the unplayed dot goes for good).
// One shared instance; main thread only.
class LumoMessageReadManager final
{
public:
    static LumoMessageReadManager *defaultManager();

    // Tests hand in their own client (by default the app's).
    void setClient(MessagingClient *client) { m_client = client; }

    // Shows `images` (QImage pictures, file or web QUrl addresses; anything else is skipped)
    // in the browser, opened on the first. An empty list shows the previous photos again.
    void showBrowserWithImages(const QVariantList &images);

    // A tapped voice message: true when the caller is to start playing it. Tapping the one that
    // plays stops it. `done` gets (previous model, current model or null) unless the model is
    // not a voice message.
    using AudioUpdate
        = std::function<void(const MessageModelPtr &previous, const MessageModelPtr &current)>;
    bool prepareMessageAudioModel(const MessageModelPtr &model, const AudioUpdate &done);
    // Playback has ended: the model that was still flagged as playing, else null.
    MessageModelPtr stopMessageAudioModel();

    MessageModelPtr audioMessageModel() const { return m_audioMessageModel; }
    const QList<BrowserPhoto> &photos() const;
    PhotoBrowser *photoBrowser() const { return m_photoBrowser; }
    PhoneWindow *keyWindow() const { return m_keyWindow; }

    // A new image of `image`'s size times `scale` on each side.
    static QImage scaleImage(const QImage &image, float scale);
    // Pictures larger than this many square points are shown scaled down.
    static constexpr double kLargestShownArea = 14745600.0;

private:
    LumoMessageReadManager();
    ~LumoMessageReadManager();
    NavigationController *photoNavigationController();
    MessagingClient &client() const;

    MessageModelPtr m_audioMessageModel;
    std::unique_ptr<QList<BrowserPhoto>> m_photos;
    QPointer<PhotoBrowser> m_photoBrowser;
    QPointer<NavigationController> m_photoNavigationController;
    bool m_browserPresented = false;
    QPointer<PhoneWindow> m_keyWindow;
    MessagingClient *m_client = nullptr;
};
