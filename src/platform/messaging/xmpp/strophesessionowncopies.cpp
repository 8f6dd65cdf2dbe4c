// Texts that a new stream cannot settle by the server's count (that went with the old stream):
// the server keeps a copy of every text it took from the learner in the learner's own archive,
// under the text's id. The catch-up that every stream starts reads that archive; a text found
// there was taken and is never written again, one not found stays refused unless it was handed
// over again meanwhile, and is then written once.
#include "platform/messaging/xmpp/stanzareader.h"
#include "platform/messaging/xmpp/strophelibrary.h"
#include "platform/messaging/xmpp/strophesession.h"

#include <algorithm>
#include <utility>

void StropheSession::lookUpInArchive(const Unconfirmed &entry)
{
    if (entry.message.id.isEmpty())
        return; // a read marker is written again instead
    UnknownFate unknown;
    unknown.message = entry.message;
    unknown.order = entry.order;
    unknown.awaited = !entry.givenUp;
    m_unknownFate.insert(entry.message.id, unknown);
}

bool StropheSession::settleFromOwnCopy(xmpp_stanza_t *message)
{
    // One look-up per archived message, whatever the archive or the store holds.
    if (m_unknownFate.isEmpty())
        return false;
    const auto it = m_unknownFate.find(attribute(message, "id"));
    if (it == m_unknownFate.end())
        return false;
    // Ours, to the one it was written to: an id alone could be anyone's.
    const OutgoingStanza &out = it->message;
    const QString to = out.chatType == ChatType::Chat ? jidFor(out.to) : roomJidFor(out.to);
    if (splitJid(attribute(message, "from")).first.compare(m_ownBareJid, Qt::CaseInsensitive)
        || splitJid(attribute(message, "to")).first.compare(to, Qt::CaseInsensitive))
        return false;
    const QString id = it.key();
    m_unknownFate.erase(it);
    noteTaken(id, to);
    report([=](MessagingTransport &t) { emit t.messageAccepted(id); });
    return true;
}

void StropheSession::settleUnfound()
{
    QList<UnknownFate> unfound = std::exchange(m_unknownFate, {}).values();
    std::sort(unfound.begin(), unfound.end(),
        [](const UnknownFate &a, const UnknownFate &b) { return a.order < b.order; });
    for (const UnknownFate &unknown : std::as_const(unfound)) {
        const QString id = unknown.message.id;
        if (unknown.resent) {
            // The learner asked again, and the server never had it: written now, once. (Inside
            // libstrophe's loop: its own turn writes it.)
            Unconfirmed entry;
            entry.message = unknown.message;
            entry.order = ++m_handedOver;
            m_unconfirmed.insert(id, entry);
            if (m_connected)
                write(id);
        } else if (unknown.awaited) {
            report([=](MessagingTransport &t) {
                emit t.messageRejected(id,
                    MessagingError(MessagingError::ServerUnreachable,
                        QStringLiteral("the link went before the server answered")));
            });
        }
    }
}
