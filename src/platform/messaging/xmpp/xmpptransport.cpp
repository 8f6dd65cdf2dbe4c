#include "platform/messaging/xmpp/xmpptransport.h"

XmppTransport::XmppTransport(const StropheSession::Config &config, QObject *parent)
    : MessagingTransport(parent)
    , m_config(config)
{
    m_thread.setObjectName(QStringLiteral("xmpp"));
}

XmppTransport::~XmppTransport()
{
    if (!m_session)
        return;
    ++m_generation;
    post([](StropheSession *s) { s->close(); });
    m_thread.quit();
    m_thread.wait();
}

StropheSession *XmppTransport::session()
{
    if (m_session)
        return m_session;
    // Reports run here, on the main thread, unless their session has been closed or replaced
    // since: a late "opened" of the last learner's session must not log in the next one.
    auto reporter = [this](quint64 serial, StropheSession::Report report) {
        QMetaObject::invokeMethod(
            this,
            [this, serial, report = std::move(report)] {
                if (serial == m_generation)
                    report(*this);
            },
            Qt::QueuedConnection);
    };
    m_session = new StropheSession(m_config, std::move(reporter));
    m_session->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_session, &QObject::deleteLater);
    m_thread.start();
    return m_session;
}

template<class Fn> void XmppTransport::post(Fn fn)
{
    StropheSession *session = this->session();
    QMetaObject::invokeMethod(
        session, [session, fn = std::move(fn)] { fn(session); }, Qt::QueuedConnection);
}

void XmppTransport::open(
    const QString &user, const QString &password, const ArchiveCursor &catchUpFrom)
{
    const quint64 serial = ++m_generation;
    post([user, password, catchUpFrom, serial](
             StropheSession *s) { s->open(user, password, catchUpFrom, serial); });
}

void XmppTransport::close()
{
    ++m_generation;
    if (m_session)
        post([](StropheSession *s) { s->close(); });
}

void XmppTransport::sendMessage(const OutgoingStanza &stanza)
{
    post([stanza](StropheSession *s) { s->sendMessage(stanza); });
}

void XmppTransport::abandonMessage(const QString &id)
{
    post([id](StropheSession *s) { s->abandonMessage(id); });
}

void XmppTransport::sendReceipt(const QString &to, const QString &messageId)
{
    post([to, messageId](StropheSession *s) { s->sendReceipt(to, messageId); });
}

void XmppTransport::sendDisplayed(const QString &to, const QString &messageId)
{
    post([to, messageId](StropheSession *s) { s->sendDisplayed(to, messageId); });
}

void XmppTransport::setActive(bool active)
{
    post([active](StropheSession *s) { s->setActive(active); });
}

void XmppTransport::joinRoom(const QString &room, const QString &nick)
{
    post([room, nick](StropheSession *s) { s->joinRoom(room, nick); });
}

void XmppTransport::leaveRoom(const QString &room)
{
    post([room](StropheSession *s) { s->leaveRoom(room); });
}

void XmppTransport::requestRoster()
{
    post([](StropheSession *s) { s->requestRoster(); });
}

void XmppTransport::requestBlockList()
{
    post([](StropheSession *s) { s->requestBlockList(); });
}

void XmppTransport::checkLink()
{
    post([](StropheSession *s) { s->checkLink(); });
}
