/*
 * Runs one chat test app. start builds a MessagingClient over an XMPP transport and an attachment
 * transfer aimed at port 1 of the local host, keeps its data in the app's temporary folder and
 * collects every message it reports. login and roundTrip turn the client's callback answers into
 * blocking waits bounded by TestWaits::kHangMs. learnerAndService registers two prosody accounts
 * named after a tag, each with the test password.
 */
#include "support/chattestapp.h"

#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "support/prosodyfixture.h"
#include "support/waits.h"

#include <QTest>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

void ChatTestApp::start(const StropheSession::Config &config)
{
    // Assigning a new client destroys any earlier one, so start can be called again to restart.
    client = std::make_unique<MessagingClient>(std::make_unique<XmppTransport>(config),
        std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:1/chat/"_s)));
    client->setDataRoot(dir.path());
    // The connection's context is the client itself, so it goes away with that client on a
    // restart.
    QObject::connect(client.get(), &MessagingClient::messagesReceived, client.get(),
        [this](const QList<MessagePtr> &messages) { received += messages; });
}

MessagingError ChatTestApp::login(const QString &user)
{
    // The optional tells an answer apart from no answer yet, since any error value, even a
    // success, is a real answer.
    std::optional<MessagingError> answer;
    client->login(user, password(user), client.get(), [&](const MessagingError &e) { answer = e; });
    if (!QTest::qWaitFor([&] { return answer.has_value(); }, TestWaits::kHangMs))
        return MessagingError(MessagingError::Timeout, u"no answer"_s);
    return *answer;
}

bool ChatTestApp::roundTrip()
{
    bool answered = false;
    // The contacts and error are ignored: only the fact that an answer came back matters.
    client->fetchContacts(
        client.get(), [&](const QStringList &, const MessagingError &) { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, TestWaits::kHangMs);
}

QString ChatTestApp::password(const QString &user)
{
    // For example, "zt_amy_x" gets "pw-zt_amy_x".
    return u"pw-"_s + user;
}

std::pair<QString, QString> learnerAndService(ProsodyFixture &prosody, const QString &tag)
{
    const QString amy = u"zt_amy_"_s + tag;
    const QString kefu = u"zt_kefu_"_s + tag;
    // Both accounts get the same password that login sends for them.
    prosody.addAccount(amy, ChatTestApp::password(amy));
    prosody.addAccount(kefu, ChatTestApp::password(kefu));
    return {amy, kefu};
}
