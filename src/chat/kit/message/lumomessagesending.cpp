// The sending side of the chat screen: texts with the feedback login rule, pictures from the
// album and the camera, voices, locations, resending, and the common send path.

#include "chat/communication/qdcommunication.h"
#include "chat/kit/base/lumoviewcontroller.h"
#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/helper/lumosdkhelper.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "chat/kit/voice/lumorecordview.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/softassert.h"
#include "platform/media/albumpicturesource.h"
#include "platform/media/camerapicturesource.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/reachability.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/hintindicator.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>

void LumoMessageViewController::sendTextMessage(const QString &text, const QJsonObject &ext)
{
    // formatMessages passes this text to MessageRows::timeRowsEnabled; viewWillDisappear clears
    // it.
    m_sendtext = text;
    QDCommunication *bridge = QDCommunication::shareInatance();
    const bool senderInformation = MessageRows::isHiddenText(text);
    if (!bridge->islogin()) {
        // Logged out, a hidden text is built but not sent: it waits in m_dueSenderInformation,
        // replacing any copy waiting there.
        if (senderInformation) {
            // Not listed, and sent once the learner writes while logged in.
            m_dueSenderInformation
                = LumoSDKHelper::sendTextMessage(text, m_conversationId, messageType(), ext);
            return;
        }
        // The learner's text is kept and shown as failed, with its resend button. Should the
        // network go, the screen says so and closes; the watch ends with the screen.
        Reachability &reachability = Services::reachability();
        const QPointer<LumoMessageViewController> screen(this);
        // The QPointer turns a status that arrives after the screen is gone into nothing.
        reachability.setStatusHandler(this, [screen](Reachability::Status status) {
            if (!screen || status != Reachability::Status::NotReachable)
                return;
            ProgressHUD::showErrorWithStatus(QStringLiteral("网络连接失败,初始化失败"));
            // Only pops when this screen is on top, so a screen pushed above it stays.
            if (NavigationController *navigation = screen->navigationController();
                navigation && navigation->topViewController() == screen)
                navigation->popViewController(true);
        });
        reachability.startMonitoring();
    } else if (!senderInformation) {
        // Due sender information is resent first so it reaches the other side ahead of the
        // learner's text.
        sendDueSenderInformation();
    }
    // A hidden text sent while logged in also comes here; it is listed in the data but
    // formatMessages gives it no row.
    sendMessage(LumoSDKHelper::sendTextMessage(text, m_conversationId, messageType(), ext));
}

void LumoMessageViewController::sendDueSenderInformation()
{
    // Customer service reads who writes from it: it goes ahead of the learner's next text.
    const MessagePtr due = std::exchange(m_dueSenderInformation, {});
    // The slot is emptied before the resend, so a second call cannot send the same copy again;
    // noteSenderInformation refills it on failure.
    if (!due)
        return;
    client().resendMessage(due, this, [this](const MessagePtr &sent, const MessagingError &error) {
        noteSenderInformation(sent, error);
    });
}

// Only hidden texts count. A failure other than InProgress makes the copy due again; success or
// InProgress clears the slot when it still holds that message.
void LumoMessageViewController::noteSenderInformation(
    const MessagePtr &sent, const MessagingError &error)
{
    if (!sent || sent->body.kind != BodyKind::Text || !MessageRows::isHiddenText(sent->body.text))
        return;
    // A failed copy is due again; a later one that went through makes it so.
    if (error && error.code != MessagingError::InProgress)
        m_dueSenderInformation = sent;
    else if (m_dueSenderInformation == sent)
        m_dueSenderInformation.reset();
}

void LumoMessageViewController::didSendText(const QString &text)
{
    if (!text.isEmpty())
        sendTextMessage(text);
}

void LumoMessageViewController::didSendText(const QString &text, const QVariantMap &ext)
{
    const QVariant emotionValue = ext.value(QStringLiteral("em_emotion"));
    // Only a value stored as a LumoEmotion itself is taken; one that merely converts falls through
    // to plain text.
    if (emotionValue.canConvert<LumoEmotion>()
        && emotionValue.metaType() == QMetaType::fromType<LumoEmotion>()) {
        const LumoEmotion emotion = emotionValue.value<LumoEmotion>();
        std::optional<QJsonObject> sent;
        if (m_dataSource)
            sent = m_dataSource->emotionExt(this, emotion);
        // The emotion goes as a text of its title; the data source's ext wins over the kit's ext
        // of the emotion id and the big-expression flag.
        sendTextMessage(emotion.emotionTitle,
            sent.value_or(QJsonObject {{QStringLiteral("em_expression_id"), emotion.emotionId},
                {QStringLiteral("em_is_big_expression"), true}}));
        return;
    }
    // An empty text with no emotion sends nothing.
    if (!text.isEmpty())
        sendTextMessage(text, QJsonObject::fromVariantMap(ext));
}

void LumoMessageViewController::inputTextViewWillBeginEditing(LumoTextView *)
{
    if (m_menuController)
        m_menuController->clear();
}

void LumoMessageViewController::endToolbarEditing()
{
    // The kit toolbar ends its own editing; any other toolbar widget goes through endEditing.
    if (auto *bar = qobject_cast<LumoChatToolbar *>(m_chatToolbar.data()))
        bar->endEditing(true);
    else if (m_chatToolbar)
        endEditing(m_chatToolbar);
}

void LumoMessageViewController::sendMessage(const MessagePtr &message)
{
    if (!message)
        return;
    // Only group and room screens overwrite the message's chat type; one-to-one messages keep the
    // one the builder gave.
    if (m_conversationType != ChatType::Chat)
        message->chatType = m_conversationType;
    // Listed before the client sends, so the row shows at once and status reports find it by id.
    addMessageToDataSource(message);
    client().sendMessage(
        message, this, [this](const MessagePtr &sent, const MessagingError &error) {
            // Every send reply passes through noteSenderInformation, so a hidden text sent here is
            // tracked as a resend is.
            noteSenderInformation(sent, error);
            updateMessageStatus(sent);
        });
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
    // A tap on a message in any status other than pending or failed does nothing.
    if (status != MessageStatus::Pending && status != MessageStatus::Failed)
        return;
    // Logged in, any due sender information goes out ahead of the resent message.
    if (client().isLoggedIn())
        sendDueSenderInformation();
    client().resendMessage(model->message(), this,
        [this](const MessagePtr &sent, const MessagingError &) { updateMessageStatus(sent); });
    // Redrawn at once and again from the completion; the completion's error is not looked at.
    updateMessageStatus(model->message());
}

// --- More panel ---

void LumoMessageViewController::setPictureSources(PictureSource *album, PictureSource *camera)
{
    // The sources are parented to the screen, which owns them; a null one leaves the slot empty
    // for the default made on first use.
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
    if (!m_camera) {
        auto *camera = new CameraPictureSource(this);
        camera->setAllowsMovies(true); // pictures and movies
        m_camera = camera;
    }
    return m_camera;
}

void LumoMessageViewController::pickFrom(PictureSource *source)
{
    endToolbarEditing();
    if (!source->isAvailable()) {
        showHint(source->unavailableReason());
        return;
    }
    // While the picker covers the screen it does not count as seen, so arrivals are neither
    // acknowledged nor marked read meanwhile.
    m_isViewDidAppear = false;
    LumoSDKHelper::shareHelper()->setIsShowingimagePicker(true);
    source->pick(this, false, this, [this](std::optional<PickedPicture> picked) {
        if (picked && !picked->moviePath.isEmpty())
            didFinishPickingMovie(QUrl::fromLocalFile(picked->moviePath), true);
        else if (picked)
            didFinishPickingPicture(*picked);
        // Whatever was picked, setIsViewDidAppear(true) restores the seen state and sends
        // acknowledgements owed meanwhile.
        setIsViewDidAppear(true);
        LumoSDKHelper::shareHelper()->setIsShowingimagePicker(false);
    });
}

void LumoMessageViewController::moreViewPhotoAction(LumoChatBarMoreView *)
{
    pickFrom(albumSource());
}

void LumoMessageViewController::moreViewTakePicAction(LumoChatBarMoreView *)
{
    pickFrom(cameraSource());
}

void LumoMessageViewController::didFinishPickingPicture(const PickedPicture &picture)
{
    // No file data means the camera's image, sent without a size check; album data over
    // kMaxLibraryImageBytes is refused with a hint.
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

void LumoMessageViewController::moreViewLocationAction(LumoChatBarMoreView *)
{
    endToolbarEditing();
    ViewController *location
        = ScreenRegistry::instantiate(QStringLiteral("LumoLocationViewController"));
    if (!location)
        return;
    // With no navigation controller to take it, the location screen is deleted.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(location, true);
    else
        delete location;
}

void LumoMessageViewController::moreViewAudioCallAction(LumoChatBarMoreView *)
{
    endToolbarEditing();
    // Calls go out as a notification carrying the chatter and a type: 0 from the audio action, 1
    // from the video action.
    NotificationCenter::defaultCenter()->post(QStringLiteral("callOutWithChatter"), nullptr,
        {{QStringLiteral("chatter"), m_conversationId}, {QStringLiteral("type"), 0}});
}

void LumoMessageViewController::moreViewVideoCallAction(LumoChatBarMoreView *)
{
    endToolbarEditing();
    NotificationCenter::defaultCenter()->post(QStringLiteral("callOutWithChatter"), nullptr,
        {{QStringLiteral("chatter"), m_conversationId}, {QStringLiteral("type"), 1}});
}

void LumoMessageViewController::moreView(LumoChatBarMoreView *moreView, int index)
{
    if (m_delegate)
        m_delegate->didSelectMoreView(this, moreView, index);
}

// --- Recording (for an input bar with a hold-to-talk button) ---

void LumoMessageViewController::didStartRecordingVoiceAction(QWidget *recordView)
{
    // The delegate gets 0 for start, 1 finish, 2 cancel, 3 drag inside and 4 drag outside;
    // answering true leaves the record view's state to it, but recording still starts.
    if (!m_delegate || !m_delegate->didSelectRecordView(this, recordView, 0)) {
        if (auto *view = qobject_cast<LumoRecordView *>(recordView))
            view->recordButtonTouchDown();
    }
    LMCDDeviceManager *device = LMCDDeviceManager::sharedInstance();
    // Without a microphone the view is not shown and nothing is recorded.
    if (!device->lmCheckMicrophoneAvailability())
        return;
    if (recordView) {
        recordView->setParent(this);
        // Centred by moving its own centre onto the screen's centre.
        recordView->move(rect().center() - recordView->rect().center());
        recordView->show();
        recordView->raise();
    }
    // Current seconds followed by a random number below 100000: seconds 1000 and 42 give 100042.
    const QString fileName = QStringLiteral("%1%2")
                                 .arg(QDateTime::currentSecsSinceEpoch())
                                 .arg(QRandomGenerator::global()->bounded(100000));
    device->asyncStartRecordingWithFileName(fileName, [](const std::optional<DeviceError> &error) {
        if (error)
            qCWarning(lcZhitu) << kitText("message.startRecordFail");
    });
}

void LumoMessageViewController::didCancelRecordingVoiceAction(QWidget *recordView)
{
    // Cancelled before the delegate is asked, whatever it answers.
    LMCDDeviceManager::sharedInstance()->cancelCurrentRecording();
    if (!m_delegate || !m_delegate->didSelectRecordView(this, recordView, 2)) {
        if (auto *view = qobject_cast<LumoRecordView *>(recordView))
            view->recordButtonTouchUpOutside();
        if (recordView)
            recordView->hide();
    }
}

void LumoMessageViewController::didFinishRecoingVoiceAction(QWidget *recordView)
{
    if (!m_delegate || !m_delegate->didSelectRecordView(this, recordView, 1)) {
        if (auto *view = qobject_cast<LumoRecordView *>(recordView))
            view->recordButtonTouchUpInside();
        if (recordView)
            recordView->hide();
    }
    // The stop completion may come after the screen is gone; the QPointer turns it into nothing
    // then.
    const QPointer<LumoMessageViewController> screen(this);
    LMCDDeviceManager::sharedInstance()->asyncStopRecordingWithCompletion(
        [screen](const QString &path, qint64 duration, const std::optional<DeviceError> &error) {
            if (!screen)
                return;
            // A failed stop shows the media.timeShort hint for one second and sends nothing.
            if (error) {
                if (HintIndicator *hud = showHudInView(screen, screen, kitText("media.timeShort")))
                    hud->dismissAfter(std::chrono::seconds(1));
                return;
            }
            screen->sendVoiceMessageWithLocalPath(path, int(duration));
        });
}

void LumoMessageViewController::didDragInsideAction(QWidget *recordView)
{
    // A delegate answering true handles the drag itself; otherwise the kit's record view shows it.
    if (m_delegate && m_delegate->didSelectRecordView(this, recordView, 3))
        return;
    if (auto *view = qobject_cast<LumoRecordView *>(recordView))
        view->recordButtonDragInside();
}

void LumoMessageViewController::didDragOutsideAction(QWidget *recordView)
{
    if (m_delegate && m_delegate->didSelectRecordView(this, recordView, 4))
        return;
    if (auto *view = qobject_cast<LumoRecordView *>(recordView))
        view->recordButtonDragOutside();
}
