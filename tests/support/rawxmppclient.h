#pragma once

#include <QByteArray>
#include <QString>

// A bare XMPP client for tests that need to put on the wire what our own client never would
// (a forged sender, a damaged payload). Its calls run libstrophe's loop for a short while and
// return; nothing stays open between tests.
namespace RawXmppClient {

// Logs in as user@domain at host:port (plain connection) and sends each stanza as it stands.
// False when the login failed.
bool send(const QString &host, quint16 port, const QString &domain, const QString &user,
    const QString &password, const QList<QByteArray> &stanzas);

} // namespace RawXmppClient
