// The receiving side of the chat screen: arriving messages, command messages, delivery and read
// acknowledgements, the acknowledgements the learner owes, and attachment downloads.

#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "platform/messaging/messagingclient.h"
#include "platform/ui/table/tableview.h"

void LumoMessageViewController::messagesDidReceive(const QList<MessagePtr> &messages)
{
    // A batch (a catch-up brings hundreds) is listed as one block of rows, with one write of
    // read marks and one read marker: per message it would hold the screen for seconds.
    QList<MessagePtr> mine;
    for (const MessagePtr &message : messages) {
        // Only messages of this conversation that are not yet in m_listedIds go on, so a message
        // already listed by a page or a send is not listed twice.
        if (isMine(message) && !m_listedIds.contains(message->messageId))
            mine.append(message);
    }
    if (mine.isEmpty())
        return;
    addMessagesToDataSource(mine);
    // With read false, image, video and voice arrivals are not acknowledged yet unless the data
    // source says otherwise.
    sendHasReadResponseForMessages(mine, false);
    // Marked read only while the screen counts as seen, unless the data source decides.
    if (shouldMarkMessageAsRead())
        client().markMessagesAsRead(m_conversationId, mine);
}

void LumoMessageViewController::cmdMessagesDidReceive(const QList<MessagePtr> &messages)
{
    for (const MessagePtr &message : messages) {
        // The first command message of this conversation shows one hint for the batch and ends the
        // loop; commands of other conversations show nothing.
        if (isMine(message)) {
            showHint(kitText("receiveCmd"));
            return;
        }
    }
}

void LumoMessageViewController::messagesNotStored()
{
    // Room texts come again only as far as the room's history reaches: no promise for them.
    showHint(m_client->hasUnstoredRoomTexts()
            ? QStringLiteral("手机存储空间已满，新消息未能保存，清理空间后部分群聊消息可能缺失")
            : QStringLiteral("手机存储空间已满，新消息未能保存，清理空间后会重新接收"));
}

void LumoMessageViewController::roomTextsMayBeMissing(const QString &room)
{
    if (room == m_conversationId)
        showHint(QStringLiteral("部分群聊消息可能已缺失，群里不再保留"));
}

void LumoMessageViewController::hasReadAcksDidReceive(const QList<MessagePtr> &messages)
{
    QList<IndexPath> changed;
    for (const MessagePtr &message : messages) {
        if (!isMine(message))
            continue;
        // A message that is not listed (deleted, or not on a loaded page) is skipped; the
        // rest of the batch still counts.
        const int row = MessageRows::rowOfMessage(dataArray(), message->messageId);
        if (row < 0)
            continue;
        const MessageModelPtr model = MessageRows::modelOf(dataArray().at(row));
        // The flag is set on the listed message, which shouldSendHasReadAckForMessage also reads;
        // a delegate returning true takes over the redraw, so its row is not reloaded.
        model->message()->isReadAcked = true;
        if (!m_delegate || !m_delegate->didReceiveHasReadAckForModel(this, model))
            changed.append({0, row});
    }
    if (!changed.isEmpty() && tableView())
        tableView()->reloadRows(changed);
}

void LumoMessageViewController::attachmentStatusDidChange(const MessagePtr &message)
{
    if (!message)
        return;
    const MessageBody &body = message->body;
    // Image and video rows redraw once the thumbnail is in, voice rows once the whole file is;
    // other kinds redraw nothing here.
    const bool ready = ((body.kind == BodyKind::Image || body.kind == BodyKind::Video)
                           && body.thumbnailDownloadStatus == DownloadStatus::Succeeded)
        || (body.kind == BodyKind::Voice && body.downloadStatus == DownloadStatus::Succeeded);
    if (ready)
        reloadTableViewDataWithMessage(message);
}

bool LumoMessageViewController::shouldSendHasReadAckForMessage(
    const MessagePtr &message, bool read) const
{
    // Only one-to-one messages not yet acknowledged qualify, and only those received from someone
    // else.
    if (!message || message->chatType != ChatType::Chat || message->isReadAcked)
        return false;
    if (message->from == m_client->currentUsername()
        || message->direction == MessageDirection::Send)
        return false;
    // Nothing is acknowledged in the background or while the screen is not visible;
    // setIsViewDidAppear sends what is owed later.
    if (m_client->isInBackground() || !m_isViewDidAppear)
        return false;
    const BodyKind kind = message->body.kind;
    // Example: a voice with read false gets false here, and with read true gets true.
    if (kind == BodyKind::Image || kind == BodyKind::Video || kind == BodyKind::Voice)
        return read;
    return true;
}

void LumoMessageViewController::sendHasReadResponseForMessages(
    const QList<MessagePtr> &messages, bool isRead)
{
    QList<MessagePtr> approved;
    for (const MessagePtr &message : messages) {
        // A data source answer decides each message; an empty optional falls back to this
        // controller's rule.
        std::optional<bool> answer;
        if (m_dataSource)
            answer = m_dataSource->shouldSendHasReadAckForMessage(this, message, isRead);
        if (answer.value_or(shouldSendHasReadAckForMessage(message, isRead)))
            approved.append(message);
    }
    if (!approved.isEmpty())
        client().sendReadAcks(approved);
}

bool LumoMessageViewController::shouldMarkMessageAsRead()
{
    if (m_dataSource) {
        if (const std::optional<bool> answer = m_dataSource->shouldMarkMessagesAsRead(this))
            return *answer;
    }
    return !m_client->isInBackground() && m_isViewDidAppear;
}

void LumoMessageViewController::setIsViewDidAppear(bool appeared)
{
    // Set first: shouldSendHasReadAckForMessage returns false while the flag is false, so nothing
    // would be owed.
    m_isViewDidAppear = appeared;
    if (!appeared)
        return;
    QList<MessagePtr> owed;
    for (const MessagePtr &message : std::as_const(m_messsagesSource)) {
        // Checked with read false, so media is left out; the list then goes out with read true,
        // which reaches the data source.
        if (shouldSendHasReadAckForMessage(message, false))
            owed << message;
    }
    if (!owed.isEmpty())
        sendHasReadResponseForMessages(owed, true);
    client().markAllMessagesAsRead(m_conversationId);
}

void LumoMessageViewController::downloadMessageAttachments(const MessagePtr &message)
{
    if (!message)
        return;
    const MessageBody &body = message->body;
    // Only a download that failed or has not started is asked for again.
    const auto needed = [](DownloadStatus status) {
        return status == DownloadStatus::Failed || status == DownloadStatus::Pending;
    };
    const auto done = [this](const MessagePtr &downloaded, const MessagingError &error) {
        downloadDone(downloaded, error);
    };
    // Image and video fetch only the thumbnail, voice the whole file; other kinds fetch nothing.
    if ((body.kind == BodyKind::Image || body.kind == BodyKind::Video)
        && needed(body.thumbnailDownloadStatus))
        client().downloadThumbnail(message, this, done);
    else if (body.kind == BodyKind::Voice && needed(body.downloadStatus))
        client().downloadAttachment(message, this, done);
}

void LumoMessageViewController::downloadDone(const MessagePtr &message, const MessagingError &error)
{
    if (error)
        showHint(kitText("message.thumImageFail"));
    else
        reloadTableViewDataWithMessage(message);
}

void LumoMessageViewController::proximitySensorChanged(bool isCloseToUser)
{
    LMCDDeviceManager *device = LMCDDeviceManager::sharedInstance();
    if (isCloseToUser) {
        // Close to the user the session takes the Recorder category; away it returns to Player,
        // and the sensor is switched off while no voice model plays.
        device->setupAudioSessionCategory(LMCDDeviceManager::Recorder, true);
        return;
    }
    device->setupAudioSessionCategory(LMCDDeviceManager::Player, true);
    if (!m_playingVoiceModel)
        device->disableProximitySensor();
}
