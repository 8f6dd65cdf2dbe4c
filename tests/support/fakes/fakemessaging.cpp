#include "support/fakes/fakemessaging.h"

#include "platform/services/services.h"

#include <QFile>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

template<class Fn> void FakeMessagingTransport::later(Fn fn)
{
    const quint64 session = m_session;
    QTimer::singleShot(0, this, [this, session, fn = std::move(fn)] {
        if (session == m_session)
            fn();
    });
}

void FakeMessagingTransport::open(
    const QString &user, const QString &password, const ArchiveCursor &catchUpFrom)
{
    ++opens;
    catchUps.append(catchUpFrom);
    ++m_session;
    m_open = false;
    if (!answerLogin)
        return;
    later([this, user, password] {
        if (!reachable) {
            emit closed(MessagingError(MessagingError::ServerUnreachable, QStringLiteral("fake")));
            return;
        }
        if (!accounts.contains(user) || accounts.value(user) != password) {
            emit closed(MessagingError(MessagingError::BadCredentials, QStringLiteral("fake")));
            return;
        }
        m_open = true;
        m_user = user;
        // As a server does: the contacts first, then the session, then the catch-up.
        emit rosterArrived(roster, {});
        emit opened();
        if (finishCatchUp)
            emit catchUpFinished(QString(), true);
    });
}

void FakeMessagingTransport::close()
{
    ++m_session;
    m_open = false;
}

void FakeMessagingTransport::dropConnection()
{
    if (!m_open)
        return;
    close();
    emit closed(MessagingError(MessagingError::ServerUnreachable, QStringLiteral("dropped")));
}

void FakeMessagingTransport::sendMessage(const OutgoingStanza &stanza)
{
    if (!m_open)
        return;
    sent.append(stanza);
    const QString id = stanza.id;
    switch (sendMode) {
    case SendMode::Accept:
        later([this, id] { emit messageAccepted(id); });
        break;
    case SendMode::Reject:
        later([this, id] { reject(id); });
        break;
    case SendMode::Silent:
    case SendMode::Manual:
        break;
    }
}

void FakeMessagingTransport::accept(const QString &messageId)
{
    emit messageAccepted(messageId);
}

void FakeMessagingTransport::reject(const QString &messageId)
{
    emit messageRejected(
        messageId, MessagingError(MessagingError::Rejected, QStringLiteral("service-unavailable")));
}

void FakeMessagingTransport::receive(
    const QString &from, const QString &text, const QByteArray &payload, const QString &id)
{
    IncomingStanza in;
    in.id = id.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : id;
    in.from = from;
    in.body = text;
    in.payload = payload;
    in.receiptRequested = true;
    receiveStanza(in);
}

void FakeMessagingTransport::receiveStanza(const IncomingStanza &stanza)
{
    emit messageArrived(stanza);
}

void FakeMessagingTransport::acknowledge(const QString &from, const QString &messageId)
{
    emit receiptArrived(from, messageId);
}

void FakeMessagingTransport::markDisplayed(const QString &from, const QString &messageId)
{
    emit displayedArrived(from, messageId);
}

void FakeMessagingTransport::roomEvent(const QString &room, const QString &nick, bool joined)
{
    emit roomOccupantChanged(room, nick, joined);
}

void FakeMessagingTransport::answerJoin(const QString &room)
{
    joinedRooms.append(room);
    emit roomJoined(room, QString());
}

void FakeMessagingTransport::removeFromRoom(const QString &room)
{
    emit removedFromRoom(room);
}

void FakeMessagingTransport::sendReceipt(const QString &to, const QString &messageId)
{
    if (!m_open)
        return;
    receipts.append({to, messageId});
    if (onReceipt)
        onReceipt(to, messageId);
}

void FakeMessagingTransport::sendDisplayed(const QString &to, const QString &messageId)
{
    if (!m_open)
        return;
    displayed.append({to, messageId});
    later([this, to, messageId] { emit displayedAccepted(to, messageId); });
}

void FakeMessagingTransport::joinRoom(const QString &room, const QString &)
{
    if (silentRooms.contains(room))
        return;
    later([this, room] {
        if (rooms.contains(room)) {
            joinedRooms.append(room);
            emit roomJoined(room, QString());
        } else {
            emit roomJoinFailed(room,
                MessagingError(MessagingError::RoomJoinFailed, QStringLiteral("item-not-found")));
        }
    });
}

void FakeMessagingTransport::leaveRoom(const QString &room)
{
    leftRooms.append(room);
    joinedRooms.removeAll(room);
}

void FakeMessagingTransport::requestRoster()
{
    later([this] { emit rosterArrived(roster, {}); });
}

void FakeMessagingTransport::requestBlockList()
{
    later([this] { emit blockListArrived(blockList); });
}

// --- Attachments ---

void FakeAttachmentTransfer::upload(const QString &filePath, const QString &displayName,
    QObject *context, std::function<void(const QUrl &, const MessagingError &)> done)
{
    QFile file(filePath);
    const bool readable = file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    const bool fail = failUploads || !readable;
    const QUrl url = fail ? QUrl() : host(data);
    if (!fail)
        uploadedNames.append(displayName);
    QTimer::singleShot(0, context, [fail, url, done] {
        done(url,
            fail ? MessagingError(MessagingError::TransferFailed, QStringLiteral("fake"))
                 : MessagingError());
    });
}

void FakeAttachmentTransfer::download(const QUrl &url, const QString &filePath, qint64 maxBytes,
    QObject *context, std::function<void(const MessagingError &)> done)
{
    ++downloads;
    bool ok = !failDownloads && files.contains(url) && files.value(url).size() <= maxBytes;
    if (ok) {
        QSaveFile file(filePath);
        ok = file.open(QIODevice::WriteOnly) && file.write(files.value(url)) >= 0 && file.commit();
    }
    QTimer::singleShot(0, context, [ok, done] {
        done(ok ? MessagingError()
                : MessagingError(MessagingError::TransferFailed, QStringLiteral("fake")));
    });
}

bool FakeAttachmentTransfer::isAllowedSource(const QUrl &url) const
{
    return url.scheme() == u"http" && url.host() == u"files.test";
}

QUrl FakeAttachmentTransfer::host(const QByteArray &data)
{
    const QUrl url(QStringLiteral("http://files.test/%1").arg(files.size() + 1));
    files.insert(url, data);
    return url;
}

// --- Assembly ---

std::unique_ptr<MessagingClient> FakeMessaging::create(FakeMessaging *parts)
{
    auto transport = std::make_unique<FakeMessagingTransport>();
    auto files = std::make_unique<FakeAttachmentTransfer>();
    parts->transport = transport.get();
    parts->files = files.get();
    auto client = std::make_unique<MessagingClient>(std::move(transport), std::move(files));
    parts->client = client.get();
    return client;
}

FakeMessaging FakeMessaging::install()
{
    FakeMessaging parts;
    Services::setMessaging(create(&parts));
    return parts;
}
