// The sending side of the chat screen: texts with the feedback login rule, pictures from the
// album and the camera, movies, voices, locations, resending, and the common send path.

#include "chat/communication/qdcommunication.h"
#include "chat/kit/base/lumoviewcontroller.h"
#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/helper/lumosdkhelper.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/softassert.h"
#include "platform/media/albumpicturesource.h"
#include "platform/media/camerapicturesource.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

namespace {

// A file that starts with an ISO media "ftyp" box is MPEG-4 (or QuickTime's close kin).
bool isMpeg4File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    return head.size() == 12 && head.mid(4, 4) == "ftyp";
}

} // namespace

void LumoMessageViewController::sendTextMessage(const QString &text, const QJsonObject &ext)
{
    m_sendtext = text;
    QDCommunication *bridge = QDCommunication::shareInatance();
    const bool senderInformation = text.startsWith(QStringLiteral("反馈者信息"));
    if (!bridge->islogin()) {
        if (senderInformation)
            return; // nothing to keep: the next opening writes it again
        // The learner's text is kept and shown as failed, with its resend button. Should the
        // network go, the screen says so and closes; the watch ends with the screen.
        Reachability &reachability = Services::reachability();
        const QPointer<LumoMessageViewController> screen(this);
        reachability.setStatusHandler(this, [screen](Reachability::Status status) {
            if (!screen || status != Reachability::Status::NotReachable)
                return;
            ProgressHUD::showErrorWithStatus(QStringLiteral("网络连接失败,初始化失败"));
            if (NavigationController *navigation = screen->navigationController();
                navigation && navigation->topViewController() == screen)
                navigation->popViewController(true);
        });
        reachability.startMonitoring();
    }
    sendMessage(LumoSDKHelper::sendTextMessage(text, m_conversationId, messageType(), ext));
}

void LumoMessageViewController::didSendText(const QString &text)
{
    if (!text.isEmpty())
        sendTextMessage(text);
}

void LumoMessageViewController::sendMessage(const MessagePtr &message)
{
    if (!message)
        return;
    if (m_conversationType != ChatType::Chat)
        message->chatType = m_conversationType;
    addMessageToDataSource(message);
    client().sendMessage(message, this,
        [this](const MessagePtr &sent, const MessagingError &) { updateMessageStatus(sent); });
}

void LumoMessageViewController::sendImageMessageWithData(const QByteArray &imageData)
{
    sendMessage(LumoSDKHelper::sendImageMessageWithImageData(
        imageData, m_conversationId, messageType(), {}));
}

void LumoMessageViewController::sendImageMessage(const QImage &image)
{
    sendMessage(
        LumoSDKHelper::sendImageMessageWithImage(image, m_conversationId, messageType(), {}));
}

void LumoMessageViewController::sendVoiceMessageWithLocalPath(
    const QString &localPath, int duration)
{
    sendMessage(LumoSDKHelper::sendVoiceMessageWithLocalPath(
        localPath, duration, m_conversationId, messageType(), {}));
}

void LumoMessageViewController::sendVideoMessageWithURL(const QUrl &url)
{
    sendMessage(LumoSDKHelper::sendVideoMessageWithURL(url, m_conversationId, messageType(), {}));
}

void LumoMessageViewController::sendLocationMessageLatitude(
    double latitude, double longitude, const QString &address)
{
    sendMessage(LumoSDKHelper::sendLocationMessageWithLatitude(
        latitude, longitude, address, m_conversationId, messageType(), {}));
}

void LumoMessageViewController::statusButtonSelcted(const MessageModelPtr &model, LumoMessageCell *)
{
    if (!model || !model->message())
        return;
    const MessageStatus status = model->messageStatus();
    if (status != MessageStatus::Pending && status != MessageStatus::Failed)
        return;
    client().resendMessage(model->message(), this,
        [this](const MessagePtr &sent, const MessagingError &) { updateMessageStatus(sent); });
    updateMessageStatus(model->message());
}

// --- More panel ---

void LumoMessageViewController::setPictureSources(PictureSource *album, PictureSource *camera)
{
    if (album)
        album->setParent(this);
    if (camera)
        camera->setParent(this);
    m_album = album;
    m_camera = camera;
}

PictureSource *LumoMessageViewController::albumSource()
{
    if (!m_album)
        m_album = new AlbumPictureSource(this);
    return m_album;
}

PictureSource *LumoMessageViewController::cameraSource()
{
    if (!m_camera)
        m_camera = new CameraPictureSource(this);
    return m_camera;
}

void LumoMessageViewController::pickFrom(PictureSource *source)
{
    endEditing(this);
    if (!source->isAvailable()) {
        showHint(source->unavailableReason());
        return;
    }
    m_isViewDidAppear = false;
    LumoSDKHelper::shareHelper()->setIsShowingimagePicker(true);
    source->pick(this, false, this, [this](std::optional<PickedPicture> picked) {
        if (picked)
            didFinishPickingPicture(*picked);
        setIsViewDidAppear(true);
        LumoSDKHelper::shareHelper()->setIsShowingimagePicker(false);
    });
}

void LumoMessageViewController::moreViewPhotoAction()
{
    pickFrom(albumSource());
}

void LumoMessageViewController::moreViewTakePicAction()
{
    pickFrom(cameraSource());
}

void LumoMessageViewController::didFinishPickingPicture(const PickedPicture &picture)
{
    if (picture.fileData.isNull()) {
        sendImageMessage(picture.image); // the camera's: no limit
        return;
    }
    if (picture.fileData.size() > kMaxLibraryImageBytes) {
        showHint(QStringLiteral("图片太大了，换个小点的"));
        return;
    }
    sendImageMessageWithData(picture.fileData);
}

QUrl LumoMessageViewController::convert2Mp4(const QUrl &movie)
{
    // Qt has no transcoder: a movie that is MPEG-4 already is copied into the chat folder under
    // the name the chat gives its videos; any other format cannot be sent.
    const QString source = movie.toLocalFile();
    if (source.isEmpty() || !isMpeg4File(source))
        return {};
    const QString target = QStringLiteral("%1/%2%3.mp4")
                               .arg(LMCDDeviceManager::dataPath())
                               .arg(QDateTime::currentSecsSinceEpoch())
                               .arg(QRandomGenerator::global()->bounded(100000));
    QFile::remove(target);
    if (!QFile::copy(source, target)) {
        qCWarning(lcZhitu) << "movie conversion failed:" << source;
        return {};
    }
    return QUrl::fromLocalFile(target);
}

void LumoMessageViewController::didFinishPickingMovie(const QUrl &picked, bool pickedFileIsOurs)
{
    const QUrl converted = m_movieConverter ? m_movieConverter(picked) : convert2Mp4(picked);
    // Only a capture the app made itself goes; a file the learner picked stays where it is.
    if (pickedFileIsOurs && QFile::exists(picked.toLocalFile())
        && !QFile::remove(picked.toLocalFile()))
        qCWarning(lcZhitu) << "failed to remove file" << picked.toLocalFile();
    if (converted.isEmpty() || !QFile::exists(converted.toLocalFile())) {
        showHint(QStringLiteral("视频转换失败，未发送"));
        return;
    }
    sendVideoMessageWithURL(converted);
}

void LumoMessageViewController::moreViewLocationAction()
{
    endEditing(this);
    ViewController *location
        = ScreenRegistry::instantiate(QStringLiteral("LumoLocationViewController"));
    if (!location)
        return;
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(location, true);
    else
        delete location;
}

void LumoMessageViewController::moreViewAudioCallAction()
{
    endEditing(this);
    NotificationCenter::defaultCenter()->post(QStringLiteral("callOutWithChatter"), nullptr,
        {{QStringLiteral("chatter"), m_conversationId}, {QStringLiteral("type"), 0}});
}

void LumoMessageViewController::moreViewVideoCallAction()
{
    endEditing(this);
    NotificationCenter::defaultCenter()->post(QStringLiteral("callOutWithChatter"), nullptr,
        {{QStringLiteral("chatter"), m_conversationId}, {QStringLiteral("type"), 1}});
}

void LumoMessageViewController::didItemInMoreViewAtIndex(QWidget *moreView, int index)
{
    if (m_delegate)
        m_delegate->didSelectMoreView(this, moreView, index);
}
