#pragma once

#include "support/chattestapp.h"
#include "support/prosodyfixture.h"
#include "support/tcpproxy.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <utility>

// What the dead-link chat tests share: one prosody server for the test program (started in its
// initTestCase), apps that reach it through a relay, and the relay's moves when a link dies
// without a word and comes back. A test class derives from it beside QObject.
class DeadLinkTest
{
protected:
    using App = ChatTestApp;

    ProsodyFixture m_prosody;

    // (Re)starts the app on its data folder. A link that stops answering is given up within
    // seconds (`patient`: within the app's own time).
    void start(App &app, quint16 port, bool patient = false)
    {
        app.start(m_prosody.sessionConfig(port, !patient));
    }

    // Starts the learner's app and customer service's (patient), each through its port, and
    // signs both in; whether both logins succeeded.
    bool signIn(App &app, quint16 appPort, const QString &amy, App &service, quint16 servicePort,
        const QString &kefu)
    {
        start(app, appPort);
        start(service, servicePort, true);
        return app.login(amy).ok() && service.login(kefu).ok();
    }

    // The app's link dies without a word: the server gets nothing of what the app writes (or,
    // `serverHears`, all of it), and the app hears nothing back.
    static void killLink(TcpProxy &proxy, bool serverHears = false)
    {
        if (!serverHears)
            proxy.setClientFilter([](const QByteArray &) { return QByteArray(); });
        proxy.setSwallowReplies(true);
    }

    // The network is back, and the app is told so. `filter` rewrites what the app sends.
    static void reviveLink(
        TcpProxy &proxy, App &app, std::function<QByteArray(const QByteArray &)> filter = {})
    {
        proxy.setClientFilter(std::move(filter));
        proxy.setSwallowReplies(false);
        app.client->networkBecameReachable();
    }
};
