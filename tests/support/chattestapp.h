#pragma once

#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/strophesession.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <utility>

class ProsodyFixture;

// One device's app in a chat test against prosody: a client with a data folder of its own, and
// every message it reported received.
struct ChatTestApp
{
    QTemporaryDir dir;
    std::unique_ptr<MessagingClient> client;
    QList<MessagePtr> received;

    // (Re)starts the client on the data folder, with a session of `config` and no attachments.
    void start(const StropheSession::Config &config);
    // Logs `user` in with its test password; answers the error, or a time-out once the wait for
    // a hang is over.
    MessagingError login(const QString &user);
    // A request and its answer, so that what the server sent before has arrived.
    bool roundTrip();

    // The password the tests give `user`.
    static QString password(const QString &user);
};

// A learner "zt_amy_<tag>" and a customer service "zt_kefu_<tag>" of the test's own.
std::pair<QString, QString> learnerAndService(ProsodyFixture &prosody, const QString &tag);
