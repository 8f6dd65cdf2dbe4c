#pragma once

#include "platform/messaging/messagingtransport.h"
#include "platform/messaging/xmpp/strophesession.h"

#include <QThread>

// The messaging transport over XMPP: a StropheSession on a thread of its own, both made by the
// first call that needs them (a start-up that never chats starts neither, nor opens
// libstrophe). Calls are queued to that thread and return at once; the session's reports come
// back as this object's signals on the main thread.
class XmppTransport final : public MessagingTransport
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XmppTransport)
public:
    explicit XmppTransport(const StropheSession::Config &config, QObject *parent = nullptr);
    ~XmppTransport() override;

    void open(
        const QString &user, const QString &password, const ArchiveCursor &catchUpFrom) override;
    void close() override;
    void sendMessage(const OutgoingStanza &stanza) override;
    void abandonMessage(const QString &id) override;
    void sendReceipt(const QString &to, const QString &messageId) override;
    void sendDisplayed(const QString &to, const QString &messageId) override;
    void setActive(bool active) override;
    void joinRoom(const QString &room, const QString &nick) override;
    void leaveRoom(const QString &room) override;
    void requestRoster() override;
    void requestBlockList() override;
    void checkLink() override;

private:
    StropheSession *session();
    template<class Fn> void post(Fn fn);

    const StropheSession::Config m_config;
    QThread m_thread;
    StropheSession *m_session = nullptr; // lives on m_thread
    // Reports of a session that was closed on purpose are dropped, even if already queued.
    quint64 m_generation = 0;
};
