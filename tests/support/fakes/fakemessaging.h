#pragma once

#include "platform/messaging/attachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/messagingtransport.h"

#include <QHash>
#include <QList>
#include <QStringList>

// An in-process chat server for tests of the chat screens: the real MessagingClient (store,
// rules, reports) over a transport that answers from memory, with faults to inject. Every answer
// comes on a later turn of the event loop, as a network's would; QTRY_* waits for it.
//
//   FakeMessaging chat = FakeMessaging::install(); // also Services::messaging()
//   chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
//   chat.transport->sendMode = FakeMessagingTransport::SendMode::Silent; // never delivered
//   chat.transport->receive(u"zt_kefu"_s, u"您好[:D]"_s);
class FakeMessagingTransport final : public MessagingTransport
{
    Q_OBJECT
public:
    // Login: the account's password must match; an unknown account is refused. `reachable`
    // false makes every open fail as an unreachable server; `answerLogin` false never answers.
    QHash<QString, QString> accounts;
    bool reachable = true;
    bool answerLogin = true;
    // False: a session's catch-up does not end by itself (emit catchUpFinished() by hand).
    bool finishCatchUp = true;

    // What becomes of a sent message: taken by the server, refused, or never answered (the
    // client then gives up after 30 s on its Clock). Manual waits for accept()/reject().
    enum class SendMode { Accept, Reject, Silent, Manual };
    SendMode sendMode = SendMode::Accept;

    QStringList roster;
    QStringList blockList;
    QStringList rooms; // rooms that can be joined
    QStringList silentRooms; // rooms that answer no join (until answerJoin())

    // What the client did.
    QList<OutgoingStanza> sent;
    QList<std::pair<QString, QString>> receipts; // (to, message id)
    std::function<void(const QString &to, const QString &messageId)> onReceipt; // as it is sent
    QList<ArchiveCursor> catchUps; // where each session's catch-up was asked to start
    QList<std::pair<QString, QString>> displayed; // (to, message id), each taken by the server
    QStringList abandoned; // message ids the client stopped waiting for
    QList<bool> activeStates; // every setActive()
    QStringList joinedRooms;
    QStringList leftRooms; // every leaveRoom(), in order
    int opens = 0;
    bool isOpen() const { return m_open; }
    QString user() const { return m_user; }

    // Faults and arrivals.
    void dropConnection(); // the connection breaks; the client reconnects by itself
    void accept(const QString &messageId);
    void reject(const QString &messageId);
    // A message from `from` arrives (its payload as the wire carries it, see MessagePayload).
    void receive(const QString &from, const QString &text, const QByteArray &payload = {},
        const QString &id = {});
    void receiveStanza(const IncomingStanza &stanza);
    void acknowledge(const QString &from, const QString &messageId); // delivery receipt
    void markDisplayed(const QString &from, const QString &messageId); // read marker
    void roomEvent(const QString &room, const QString &nick, bool joined);
    void answerJoin(const QString &room); // the room lets the learner in, at once
    void removeFromRoom(const QString &room);

    // MessagingTransport
    void open(
        const QString &user, const QString &password, const ArchiveCursor &catchUpFrom) override;
    void close() override;
    void sendMessage(const OutgoingStanza &stanza) override;
    void abandonMessage(const QString &id) override { abandoned.append(id); }
    void sendReceipt(const QString &to, const QString &messageId) override;
    void sendDisplayed(const QString &to, const QString &messageId) override;
    void setActive(bool active) override { activeStates.append(active); }
    void joinRoom(const QString &room, const QString &nick) override;
    void leaveRoom(const QString &room) override;
    void requestRoster() override;
    void requestBlockList() override;

private:
    template<class Fn> void later(Fn fn);

    bool m_open = false;
    QString m_user;
    quint64 m_session = 0; // answers of an earlier session are dropped
};

// Attachments kept in memory at "http://files.test/<n>"; uploads and downloads can be made to
// fail.
class FakeAttachmentTransfer final : public AttachmentTransfer
{
public:
    void upload(const QString &filePath, const QString &displayName, QObject *context,
        std::function<void(const QUrl &, const MessagingError &)> done) override;
    void download(const QUrl &url, const QString &filePath, qint64 maxBytes, QObject *context,
        std::function<void(const MessagingError &)> done) override;
    bool isAllowedSource(const QUrl &url) const override;

    // Puts bytes on the fake host and answers their address.
    QUrl host(const QByteArray &data);

    QHash<QUrl, QByteArray> files;
    QStringList uploadedNames;
    bool failUploads = false;
    bool failDownloads = false;
    int downloads = 0;
};

struct FakeMessaging
{
    MessagingClient *client = nullptr;
    FakeMessagingTransport *transport = nullptr;
    FakeAttachmentTransfer *files = nullptr;

    // A client over fakes, with its accounts' data below AppDirs (use a TestDataDir), installed
    // as Services::messaging() until Services::reset().
    static FakeMessaging install();
    // The same, not installed: the caller owns the client.
    static std::unique_ptr<MessagingClient> create(FakeMessaging *parts);
};
