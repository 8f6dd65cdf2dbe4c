// The chat kit's lists in the kit gallery, over the demo's chat server: a few colleagues write to
// the learner and the learner writes to customer service, then the gallery's conversation list
// shows those conversations and its contact list the learner's contacts (customer service among
// them) without the one the learner blocked.
//
// The demo's `zhitu` script registers the colleagues, files the learner's contacts and block list
// with the chat server, and names the colleagues' accounts in the file ZHITU_DEMO_CHAT_PEERS
// ("name password" a line).
#include "chat/communication/qdcommunication.h"
#include "chat/kit/contacts/lumouserslistviewcontroller.h"
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"
#include "platform/messaging/defaultmessagingclient.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "walk.h"
#include "walkregistry.h"

#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct Peer
{
    QString name;
    QString password;
};

QList<Peer> demoPeers(Walk &walk)
{
    QFile file(qEnvironmentVariable("ZHITU_DEMO_CHAT_PEERS"));
    if (!file.open(QIODevice::ReadOnly))
        walk.fail(u"no colleagues' chat accounts (ZHITU_DEMO_CHAT_PEERS)"_s);
    QList<Peer> peers;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> parts = line.trimmed().split(' ');
        if (parts.size() == 2)
            peers.append({QString::fromUtf8(parts[0]), QString::fromUtf8(parts[1])});
    }
    return peers;
}

// Sends `text` from `client` to `to` and waits until the server took it.
void sendText(Walk &walk, MessagingClient &client, const QString &to, const QString &text)
{
    MessagePtr message
        = ChatMessage::create(to, client.currentUsername(), to, MessageBody::textBody(text));
    std::optional<MessagingError> sent;
    client.sendMessage(message, &client,
        [&sent](const MessagePtr &, const MessagingError &error) { sent = error; });
    walk.waitUntil(u"the server to take “"_s + text + u'”', [&] { return sent.has_value(); });
    if (*sent)
        walk.fail(u"“"_s + text + u"” was not sent"_s);
}

void walkChatLists(Walk &walk)
{
    // Signing in drops the chat identity until the next start-up synchronisation brings the
    // learner's own: the home page runs it, as after a start.
    walk.waitLoaded(walk.open(u"QDIndexViewController"_s));
    if (AlertView::current())
        walk.tapButton(u"下次提醒"_s);

    MessagingClient &learner = Services::messaging();
    QObject context;
    std::optional<bool> loggedIn;
    QDCommunication::shareInatance()->login(&context, [&loggedIn](bool in) { loggedIn = in; });
    walk.waitUntil(
        u"the learner's chat login"_s, [&] { return loggedIn.has_value(); }, 20s);
    if (!*loggedIn)
        walk.fail(u"the learner's chat account did not log in"_s);

    const QStringList greetings {u"下午的培训改到三点了，别忘了。"_s, u"[:D] 周报模板发你了"_s};
    QTemporaryDir folder;
    const QList<Peer> peers = demoPeers(walk);
    for (qsizetype i = 0; i < peers.size(); ++i) {
        std::unique_ptr<MessagingClient> peer = createDefaultMessagingClient();
        peer->setDataRoot(folder.filePath(peers[i].name));
        std::optional<MessagingError> in;
        peer->login(peers[i].name, peers[i].password, peer.get(),
            [&in](const MessagingError &error) { in = error; });
        walk.waitUntil(peers[i].name + u"'s login"_s, [&] { return in.has_value(); });
        if (*in)
            walk.fail(peers[i].name + u" did not log in"_s);
        sendText(walk, *peer, learner.currentUsername(), greetings.value(i % greetings.size()));
        peer->logout();
    }
    sendText(walk, learner, u"zt_kefu"_s, u"请问证书什么时候能下载？"_s);
    walk.waitUntil(u"the colleagues' messages"_s,
        [&] { return learner.allConversations().size() > peers.size(); });

    ViewController *gallery = walk.open(u"kit-gallery"_s);
    walk.waitLoaded(gallery);
    walk.tap(u"会话"_s);
    auto *conversations = static_cast<LumoConversationListViewController *>(
        walk.waitForScreen(u"ConversationGalleryViewController"_s));
    walk.waitLoaded(conversations);
    walk.snap(u"conversations"_s);

    conversations->navigationController()->popViewController(false);
    walk.waitForScreen(u"KitGalleryViewController"_s);
    walk.tap(u"联系人"_s);
    auto *contacts = static_cast<LumoUsersListViewController *>(
        walk.waitForScreen(u"ContactGalleryViewController"_s));
    walk.waitUntil(u"the contacts"_s, [&] { return !contacts->dataArray().isEmpty(); });
    walk.settle(200ms);
    walk.snap(u"contacts"_s);
}

} // namespace

ZHITU_DEMO_WALK("kit-gallery-chat", walkChatLists)
