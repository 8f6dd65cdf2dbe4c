#pragma once

#include "platform/messaging/xmpp/strophesession.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A prosody chat server on 127.0.0.1 for one test program (start it in initTestCase): free
// ports, a data folder of its own, plain connections on loopback only, a room service at
// "conference.<domain>". Accounts are written straight into its store, which it reads at every
// login, so adding one costs no server round trip. The server archives messages (catch-up) and
// keeps a dropped stream for resumption. With `tls` it requires encryption and shows a
// certificate signed by itself, which a client must refuse.
//
//   ProsodyFixture prosody;
//   QVERIFY2(prosody.start(), qPrintable(prosody.error()));
//   prosody.addAccount(u"zt_amy"_s, u"secret"_s);
class ProsodyFixture final
{
public:
    explicit ProsodyFixture(bool tls = false);
    ~ProsodyFixture();
    ProsodyFixture(const ProsodyFixture &) = delete;
    ProsodyFixture &operator=(const ProsodyFixture &) = delete;

    // Lines added to the server's global settings at the next start (archive expiry, ...).
    void setExtraSettings(const QString &lines) { m_extraSettings = lines; }
    // Starts the server and waits (a few seconds at most) until it takes connections.
    bool start();
    void stop();
    QString error() const { return m_error; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    QString domain() const { return QStringLiteral("zhitu.test"); }
    QString roomDomain() const { return QStringLiteral("conference.zhitu.test"); }

    // Creates (or replaces) an account; names are letters, digits and "_".
    bool addAccount(const QString &user, const QString &password);
    // Files `contacts` as the account's roster (before it logs in; replaces what was there).
    bool setContacts(const QString &user, const QStringList &contacts);

    // The chat session's settings for a client of this server, reached through `port` (a relay
    // in front of it) or directly when 0. `quickToNotice`: a link that stops answering is given
    // up within seconds, not the app's 25; so is an attempt that has not opened its session by
    // then, which the app's time ties to the same two values. Both leave a session opened on a
    // loaded machine (where a login took over a second) the time it needs. The server's answer
    // to enabling stream management is waited for as long as the connection's time.
    StropheSession::Config sessionConfig(quint16 port = 0, bool quickToNotice = false) const;

    // A free TCP port on 127.0.0.1 (nobody listens there right after).
    static quint16 freePort();

private:
    bool makeCertificate();

    const bool m_tls;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
    QString m_extraSettings;
};
