/*
 * Manages a process-wide photo browser and tracks which voice message is playing.
 * showBrowserWithImages stores the given images or URLs in a shared list, gets a navigation
 * controller around the browser (rebuilt after a dismissal), reloads it and presents it from the
 * key window's root view controller. The browser reads the list only through callbacks, so it
 * always shows the last stored photos. prepareMessageAudioModel toggles playback of one voice
 * model at a time, and stopMessageAudioModel clears the current one.
 */
#include "lumomessagereadmanager.h"

#include "chat/kit/model/lumomessagemodel.h"
#include "chat/kit/read/photobrowser.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"

#include <QPainter>

namespace {
// Set to true in a message's ext the first time its voice body is played, then saved through the
// messaging client.
const QString kPlayedKey = QStringLiteral("isPlayed");
}

LumoMessageReadManager::LumoMessageReadManager()
    : m_photos(std::make_unique<QList<BrowserPhoto>>())
{ }

LumoMessageReadManager::~LumoMessageReadManager() = default;

LumoMessageReadManager *LumoMessageReadManager::defaultManager()
{
    static LumoMessageReadManager *const instance = new LumoMessageReadManager;
    return instance;
}

MessagingClient &LumoMessageReadManager::client() const
{
    // Without a client set on this manager, the shared messaging service is used.
    return m_client ? *m_client : Services::messaging();
}

const QList<BrowserPhoto> &LumoMessageReadManager::photos() const
{
    return *m_photos;
}

QImage LumoMessageReadManager::scaleImage(const QImage &image, float scale)
{
    return LumoMessageModel::scaleImage(image, scale);
}

void LumoMessageReadManager::showBrowserWithImages(const QVariantList &images)
{
    // An empty list keeps the previous photos, so the browser is shown again with the last set.
    if (!images.isEmpty()) {
        QList<BrowserPhoto> photos;
        for (const QVariant &element : images) {
            // Elements that are neither QImage nor QUrl are skipped.
            if (element.metaType() == QMetaType::fromType<QImage>()) {
                QImage image = element.value<QImage>();
                const QSizeF points = image.deviceIndependentSize();
                // The scale passed is the ratio of areas: a picture twice the allowed area gets
                // 0.5.
                const double area = points.width() * points.height();
                // Very large pictures are drawn again smaller, so the browser's zooming stays
                // within memory.
                if (area > kLargestShownArea)
                    image = scaleImage(image, float(kLargestShownArea / area));
                photos.append(BrowserPhoto::withImage(image));
            } else if (element.metaType() == QMetaType::fromType<QUrl>()) {
                photos.append(BrowserPhoto::withUrl(element.toUrl()));
            }
        }
        *m_photos = photos;
    }

    // Must come before reloadData, because it may have just made a new m_photoBrowser.
    NavigationController *navigation = photoNavigationController();
    m_photoBrowser->reloadData();
    if (!m_keyWindow)
        m_keyWindow = PhoneWindow::keyWindow();
    ViewController *root = m_keyWindow ? m_keyWindow->rootViewController() : nullptr;
    // A navigation controller that is already presented is not presented again; m_browserPresented
    // lets photoNavigationController notice a later dismissal.
    if (root && !navigation->presentingViewController()) {
        root->presentViewController(navigation, true);
        m_browserPresented = true;
    }
}

NavigationController *LumoMessageReadManager::photoNavigationController()
{
    // A dismissed screen is deleted by its presenter: the browser is made again for the next
    // showing, with the same settings.
    if (m_photoNavigationController && m_browserPresented
        && !m_photoNavigationController->presentingViewController()) {
        m_photoNavigationController.clear();
        m_photoBrowser.clear();
    }
    if (!m_photoNavigationController) {
        m_browserPresented = false;
        auto *browser = new PhotoBrowser([this] { return int(m_photos->size()); },
            [this](int index) -> std::optional<BrowserPhoto> {
                if (index < 0 || index >= m_photos->size())
                    return std::nullopt;
                return m_photos->at(index);
            });
        browser->setDisplayActionButton(true);
        browser->setDisplayNavArrows(true);
        browser->setAlwaysShowControls(false);
        browser->setZoomPhotosToFill(true);
        // Only a new browser starts at the first photo; a reused one keeps its position.
        browser->setCurrentPhotoIndex(0);
        m_photoBrowser = browser;
        m_photoNavigationController = new NavigationController(browser);
    }
    return m_photoNavigationController;
}

bool LumoMessageReadManager::prepareMessageAudioModel(
    const MessageModelPtr &model, const AudioUpdate &done)
{
    if (!model || model->bodyType() != BodyKind::Voice)
        return false;

    const MessageModelPtr previous = m_audioMessageModel;
    m_audioMessageModel = model;
    bool play = false;
    // Tapping the playing model stops it: the device stops, no model is current, and false is
    // returned.
    if (model->isMediaPlaying()) {
        model->setIsMediaPlaying(false);
        m_audioMessageModel.reset();
        LMCDDeviceManager::sharedInstance()->stopPlaying();
    } else {
        model->setIsMediaPlaying(true);
        // Only one model is marked playing: the one played before is switched off.
        if (previous && previous != model)
            previous->setIsMediaPlaying(false);
        if (!model->isMediaPlayed()) {
            model->setIsMediaPlayed(true);
            const MessagePtr message = model->message();
            // The played mark is written and saved only once per message.
            if (message && !isPlayedMark(message->ext)) {
                message->ext.insert(kPlayedKey, true);
                client().updateMessage(message);
            }
        }
        play = true;
    }
    if (done)
        done(previous, m_audioMessageModel);
    return play;
}

MessageModelPtr LumoMessageReadManager::stopMessageAudioModel()
{
    // Null unless the current voice model was still playing; the current model is cleared either
    // way.
    MessageModelPtr ended;
    if (m_audioMessageModel && m_audioMessageModel->bodyType() == BodyKind::Voice) {
        if (m_audioMessageModel->isMediaPlaying())
            ended = m_audioMessageModel;
        m_audioMessageModel->setIsMediaPlaying(false);
        m_audioMessageModel.reset();
    }
    return ended;
}
