// The sending half of MessagingClient: store, upload, hand over, wait for the server.
#include "platform/core/clock.h"
#include "platform/messaging/attachmenttransfer.h"
#include "platform/messaging/clientinternals.h"
#include "platform/messaging/imagethumbnail.h"
#include "platform/messaging/messagepayload.h"
#include "platform/messaging/messagestore.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/messagingtransport.h"

#include <QFileInfo>

namespace {
constexpr std::chrono::seconds kDeliveryTimeout {30};
}

void MessagingClient::sendMessage(const MessagePtr &message, QObject *context, MessageDone done)
{
    startSending(message, context, std::move(done));
}

void MessagingClient::resendMessage(const MessagePtr &message, QObject *context, MessageDone done)
{
    startSending(message, context, std::move(done));
}

void MessagingClient::startSending(const MessagePtr &message, QObject *context, MessageDone done)
{
    if (!context)
        context = this;
    auto refuse = [&](const MessagingError &error) {
        answerLater(context, [done, message, error] { done(message, error); });
    };
    if (!message || message->messageId.isEmpty() || message->conversationId.isEmpty()
        || message->direction != MessageDirection::Send
        || message->body.kind == BodyKind::Command) {
        refuse(MessagingError::InvalidArgument);
        return;
    }
    if (m_sending.contains(message->messageId)) {
        // The one already under way answers for this message; a second copy would arrive
        // twice.
        refuse(MessagingError::InProgress);
        return;
    }
    if (!m_store->isOpen()) {
        // Typed while no account is open (after a sign-out or an identity change, or while a
        // login readies its store): it stays the text of the account it was written in, the
        // one signing in, else the one whose store was open last. It goes into that account's
        // store only, as failed, to be resent from there.
        message->status = MessageStatus::Failed;
        const QString owner = !message->from.isEmpty() ? message->from
            : m_state != State::LoggedOut              ? m_user
                                                       : m_lastStoreUser;
        if (!owner.isEmpty())
            hold(message, owner);
        refuse(MessagingError::NotLoggedIn);
        return;
    }
    if (!message->from.isEmpty() && message->from != m_user) {
        // Another account's text (held for it, or written in its session) is never stored or
        // sent as this account's.
        message->status = MessageStatus::Failed;
        hold(message, message->from);
        refuse(MessagingError::NotLoggedIn);
        return;
    }
    message->from = m_user;

    message->status = MessageStatus::Delivering;
    message->isRead = true;
    if (!m_store->insert(*message) && !m_store->update(*message)) {
        // The store refused it (a full disk): a text sent now would be gone after a restart
        // while the other side has it. It shows failed, to be sent again once there is room.
        message->status = MessageStatus::Failed;
        refuse(MessagingError(
            MessagingError::StoreUnavailable, QStringLiteral("手机存储空间不足，消息未发送")));
        return;
    }
    // The caller's object is the one later reports update.
    m_live.insert(message->conversationId + QChar(0x1f) + message->messageId, message);

    if (m_state == State::LoggedOut) {
        message->status = MessageStatus::Failed;
        m_store->update(*message);
        refuse(MessagingError::NotLoggedIn);
        emit messageStatusChanged(message, MessagingError::NotLoggedIn);
        return;
    }

    auto sending = std::make_shared<Sending>();
    sending->message = message;
    sending->attempt = m_nextAttempt++;
    sending->waiters.append({context, std::move(done)});
    m_sending.insert(message->messageId, sending);

    // A message waits for the link: bring it back now, not when the back-off ends (which can
    // be as long as the time the message may wait).
    if (!m_connected)
        reconnectNow();

    const QString id = message->messageId;
    const quint64 attempt = sending->attempt;
    Clock::singleShot(kDeliveryTimeout, this, [this, id, attempt] {
        if (const auto s = m_sending.value(id); s && s->attempt == attempt)
            finishSending(id, MessagingError(MessagingError::Timeout, QStringLiteral("no answer")));
    });
    prepareAttachments(sending);
}

void MessagingClient::hold(const MessagePtr &message, const QString &owner)
{
    message->from = owner;
    if (!m_heldWhileClosed.contains(message))
        m_heldWhileClosed.append(message);
}

void MessagingClient::storeHeldMessages(const QString &user)
{
    // Only this account's own texts; the others wait for their accounts.
    const QList<MessagePtr> held = m_heldWhileClosed;
    m_heldWhileClosed.removeIf([&user](const MessagePtr &m) { return m->from == user; });
    for (const MessagePtr &message : held) {
        if (message->from != user)
            continue;
        message->status = MessageStatus::Failed;
        message->isRead = true;
        if (!m_store->insert(*message))
            m_store->update(*message);
        m_live.insert(message->conversationId + QChar(0x1f) + message->messageId, message);
    }
}

void MessagingClient::prepareAttachments(const std::shared_ptr<Sending> &sending)
{
    MessageBody &body = sending->message->body;
    const QString id = sending->message->messageId;
    // Each step continues only while this attempt is still the message's current one.
    auto next = [this, id, attempt = sending->attempt](auto step) {
        return [this, id, attempt, step](auto &&...args) {
            const auto s = m_sending.value(id);
            if (s && s->attempt == attempt)
                step(s, args...);
        };
    };

    if (!body.hasAttachment() || !body.remotePath.isEmpty()) {
        sending->ready = true;
        transmit(sending);
        return;
    }
    if (body.localPath.isEmpty() || !QFileInfo(body.localPath).isFile()) {
        finishSending(
            id, MessagingError(MessagingError::TransferFailed, QStringLiteral("no file")));
        return;
    }
    if (body.fileLength == 0)
        body.fileLength = QFileInfo(body.localPath).size();

    // Receivers show a small picture first: make one for a photo that has none.
    if (body.kind == BodyKind::Image && body.thumbnailLocalPath.isEmpty()
        && !sending->thumbnailTried) {
        sending->thumbnailTried = true;
        const QString target = m_filesFolder + u'/' + fileNameFor(*sending->message, true);
        makeImageThumbnail(body.localPath, target, this,
            next([this, target](const std::shared_ptr<Sending> &s, bool made) {
                if (made)
                    s->message->body.thumbnailLocalPath = target;
                prepareAttachments(s);
            }));
        return;
    }
    if (!body.thumbnailLocalPath.isEmpty() && body.thumbnailRemotePath.isEmpty()
        && !sending->thumbnailUploaded) {
        sending->thumbnailUploaded = true;
        m_transfer->upload(body.thumbnailLocalPath, QString(), this,
            next([this](const std::shared_ptr<Sending> &s, const QUrl &url,
                     const MessagingError &error) {
                // A missing preview costs the receiver a larger download, not the message.
                if (!error)
                    s->message->body.thumbnailRemotePath = url.toString(QUrl::FullyEncoded);
                prepareAttachments(s);
            }));
        return;
    }
    m_transfer->upload(body.localPath, body.displayName, this,
        next([this](
                 const std::shared_ptr<Sending> &s, const QUrl &url, const MessagingError &error) {
            if (error) {
                finishSending(s->message->messageId, error);
                return;
            }
            s->message->body.remotePath = url.toString(QUrl::FullyEncoded);
            m_store->update(*s->message);
            prepareAttachments(s);
        }));
}

void MessagingClient::transmit(const std::shared_ptr<Sending> &sending)
{
    if (!m_connected || !sending->ready || sending->handedOver)
        return;
    const ChatMessage &m = *sending->message;
    OutgoingStanza stanza;
    stanza.id = m.messageId;
    stanza.to = m.conversationId;
    stanza.chatType = m.chatType;
    stanza.body = MessagePayload::plainBody(m.body);
    stanza.payload = MessagePayload::encode(m.body, m.ext);
    sending->handedOver = true;
    m_transport->sendMessage(stanza);
}

void MessagingClient::transmitWaiting()
{
    // In the order they were sent, so the other party reads them in that order.
    QList<std::shared_ptr<Sending>> waiting;
    for (const auto &s : std::as_const(m_sending)) {
        if (s->ready && !s->handedOver)
            waiting.append(s);
    }
    std::sort(waiting.begin(), waiting.end(),
        [](const auto &a, const auto &b) { return a->attempt < b->attempt; });
    for (const auto &s : waiting)
        transmit(s);
}

void MessagingClient::finishSending(const QString &id, const MessagingError &error)
{
    const std::shared_ptr<Sending> sending = m_sending.take(id);
    if (!sending)
        return;
    MessagePtr message = sending->message;
    message->status = error ? MessageStatus::Failed : MessageStatus::Delivered;
    m_store->update(*message);
    if (error) {
        // Nobody waits for it any more: the transport does not write it later on its own.
        m_transport->abandonMessage(id);
        // Out of time, not refused: the server may have it and say so later.
        if (error.code == MessagingError::Timeout)
            m_gaveUpOn.insert(id, message->conversationId);
    }
    for (const auto &[context, done] : sending->waiters) {
        if (context)
            done(message, error);
    }
    emit messageStatusChanged(message, error);
}

void MessagingClient::failAllSending(const MessagingError &error)
{
    const QStringList ids = m_sending.keys();
    for (const QString &id : ids)
        finishSending(id, error);
}

void MessagingClient::onAccepted(const QString &id)
{
    if (m_sending.contains(id)) {
        m_gaveUpOn.remove(id);
        finishSending(id, {});
        return;
    }
    // Its answer came after its time ran out (late, or with a resumed stream): sent after all.
    const QString conversation = m_gaveUpOn.take(id);
    if (const MessagePtr sent = conversation.isEmpty() ? nullptr : message(conversation, id))
        showDelivered(sent);
}

void MessagingClient::onRejected(const QString &id, const MessagingError &error)
{
    m_gaveUpOn.remove(id);
    finishSending(id, error);
}

void MessagingClient::showDelivered(const MessagePtr &message)
{
    const QString id = message->messageId;
    m_gaveUpOn.remove(id);
    if (m_sending.contains(id)) {
        // A resend under way has nothing left to do.
        m_transport->abandonMessage(id);
        finishSending(id, {});
        return;
    }
    if (message->status == MessageStatus::Delivered)
        return;
    message->status = MessageStatus::Delivered;
    m_store->update(*message);
    emit messageStatusChanged(message, {});
}
