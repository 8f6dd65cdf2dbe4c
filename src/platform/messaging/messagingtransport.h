#pragma once

#include "platform/messaging/chatmessage.h"
#include "platform/messaging/messagingerror.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

// A message as it goes on the wire: the plain body and our payload (see MessagePayload).
struct OutgoingStanza
{
    QString id;
    QString to; // a user name, or a room's name for a room message
    ChatType chatType = ChatType::Chat;
    QString body;
    QByteArray payload;
};

// A message as it came from the wire. `from` is the sender's name as the server stamped it
// (the room's name for a room message, whose sender is then `nick`), never a payload field.
struct IncomingStanza
{
    QString id;
    QString from;
    QString nick;
    // A room message: the sender's account as the room revealed it; empty when it did not
    // (anyone can take any nickname, so only this tells who wrote).
    QString occupant;
    ChatType chatType = ChatType::Chat;
    QString body;
    QByteArray payload;
    qint64 stamp = 0; // milliseconds since 1970 when the server delayed it; 0 otherwise
    bool receiptRequested = false;
    QString archiveId; // its id in the server's archive of this account; empty when none
    bool archived = false; // brought by the catch-up from the archive, not as it was sent
    // When the archive took it (ms since 1970, the server's clock), for one the catch-up
    // brought; 0 otherwise. Unlike `stamp`, no sender can write it.
    qint64 archivedAt = 0;
};

// Where a new session's catch-up from the server's archive starts: after the archive entry
// `afterId`, else at the moment `sinceMs`. An `afterId` that the archive no longer has (its
// first page is refused as not found) counts as none, and without `sinceMs` the archive is then
// read from its oldest entry; a first page refused for any other reason ends the catch-up cut
// short. With neither, nothing is fetched and the archive's newest entry only marks where the
// next catch-up starts.
struct ArchiveCursor
{
    QString afterId;
    qint64 sinceMs = 0;
};

// The network side of the messaging client: one session with the chat server. The client
// (MessagingClient) keeps the state, the store and the rules; a transport only moves stanzas
// and reports what came back. Every signal arrives on the main thread; every call returns at
// once. Names are user names at the configured domain (or whole addresses for other domains).
class MessagingTransport : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Connects and authenticates; answers with opened() or closed(), the latter also when the
    // server has not answered within the transport's own bound. Every session then fetches what
    // the server archived for the account after `catchUpFrom` (messageArrived() for each, in
    // order, before any message that arrives meanwhile) and ends that with catchUpFinished().
    virtual void open(
        const QString &user, const QString &password, const ArchiveCursor &catchUpFrom)
        = 0;
    // Ends the session without a closed() report.
    virtual void close() = 0;

    // Answers with messageAccepted() once the server has taken the message, or messageRejected().
    // The transport keeps what it was handed until then, across a lost link too: a message
    // handed over while the link is down goes out with the next session; one that a dropped
    // link left unanswered is settled when the next session starts (taken, written again when
    // the server shows it never got it). When the server no longer knows the old session, the
    // catch-up looks for the text in the account's own archive: found, it is taken; not found,
    // it is rejected, or written once if it was handed over again meanwhile. A second call with
    // the same id meanwhile writes nothing more.
    virtual void sendMessage(const OutgoingStanza &stanza) = 0;
    // The client no longer waits for the message: not written if it has not been yet, never
    // written again; its acceptance is still reported should it come.
    virtual void abandonMessage(const QString &id) { Q_UNUSED(id) }
    virtual void sendReceipt(const QString &to, const QString &messageId) = 0;
    // Followed like a message: answers with displayedAccepted() once the server has the marker.
    virtual void sendDisplayed(const QString &to, const QString &messageId) = 0;
    // Tells the server whether the learner is looking at the app (less traffic when not).
    virtual void setActive(bool active) = 0;

    // A room joined stays joined for the login: a new session (the server no longer knows the
    // old one, nor counts it in the room) joins it again before it writes anything to it. Every
    // join asks the room for all the history it holds. The room's late answer to an earlier join
    // or leave changes nothing that a later one asked for.
    virtual void joinRoom(const QString &room, const QString &nick) = 0;
    // Leaves the room, or gives up its join under way: no new session asks for it again, and a
    // session the server let in after all (a resumed one) leaves it once; nothing more of the
    // room is reported until it is joined anew.
    virtual void leaveRoom(const QString &room) = 0;
    virtual void requestRoster() = 0;
    virtual void requestBlockList() = 0;
    // Asks the server for an answer now: linkAnswered() when it comes; a link that gives none
    // in the transport's time is given up (closed()). A transport without a link of its own
    // answers at once.
    virtual void checkLink()
    {
        QMetaObject::invokeMethod(this, &MessagingTransport::linkAnswered, Qt::QueuedConnection);
    }

signals:
    void opened();
    void closed(const MessagingError &reason);
    void messageAccepted(const QString &id);
    void messageRejected(const QString &id, const MessagingError &reason);
    void displayedAccepted(const QString &to, const QString &messageId);
    void messageArrived(const IncomingStanza &stanza);
    // The catch-up is over; `lastArchiveId` is the newest archive entry it read (empty: none).
    // `complete`: it read up to the archive's end. A catch-up cut short (by its bound on pages,
    // or by an error) reports false; one cut by a lost link reports nothing. `lastArchivedAt`:
    // when the archive took that entry (see IncomingStanza::archivedAt), or an entry before it
    // where that one carried no time; 0 when not known.
    void catchUpFinished(const QString &lastArchiveId, bool complete, qint64 lastArchivedAt = 0);
    void receiptArrived(const QString &from, const QString &messageId);
    void displayedArrived(const QString &from, const QString &messageId);
    void roomJoined(const QString &room, const QString &subject);
    void roomJoinFailed(const QString &room, const MessagingError &reason);
    void roomOccupantChanged(const QString &room, const QString &nick, bool present);
    void removedFromRoom(const QString &room);
    void rosterArrived(const QStringList &names, const MessagingError &error);
    // The server changed the account's contacts during the session (added or removed one).
    void contactChanged(const QString &name, bool present);
    void blockListArrived(const QStringList &names);
    void linkAnswered();
};

Q_DECLARE_METATYPE(OutgoingStanza)
Q_DECLARE_METATYPE(IncomingStanza)
