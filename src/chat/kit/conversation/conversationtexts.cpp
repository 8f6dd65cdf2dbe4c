/*
 * Turns a conversation's latest message into the list's summary line and date, and orders
 * conversations newest first. The stamp is read as seconds or milliseconds depending on its size.
 * Conversations without a message go last, and the stable sort keeps the input order among equal
 * stamps.
 */
#include "chat/kit/conversation/conversationtexts.h"

#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/kitresources.h"

#include <QDateTime>

#include <algorithm>

namespace {
// Below this a stamp counts as seconds: 140,000,000,001 ms is June 1974, while as seconds it
// would lie in the 64th century.
constexpr qint64 kFirstMillisecondStamp = 140'000'000'001;
} // namespace

QString latestMessageTitle(const ConversationInfo &conversation)
{
    const MessagePtr &latest = conversation.latestMessage;
    if (!latest)
        return QString();
    switch (latest->body.kind) {
    case BodyKind::Text:
        // Only text is shown itself, with its emoticon codes turned into system emoji; the other
        // kinds become a localised label.
        return LumoConvertToCommonEmoticonsHelper::convertToSystemEmoticons(latest->body.text);
    case BodyKind::Image:
        return kitText("message.image1");
    case BodyKind::Video:
        return kitText("message.video1");
    case BodyKind::Location:
        return kitText("message.location1");
    case BodyKind::Voice:
        return kitText("message.voice1");
    case BodyKind::File:
        return kitText("message.file1");
    // Commands have no summary and fall through to the empty string.
    case BodyKind::Command:
        break;
    }
    return QString();
}

QString latestMessageTime(const ConversationInfo &conversation)
{
    const MessagePtr &latest = conversation.latestMessage;
    if (!latest)
        return QString();
    const qint64 t = latest->timestamp;
    // Seconds are kept to the millisecond, as the real division by 1000 would.
    const qint64 ms = t >= kFirstMillisecondStamp ? t : std::max(t, -kFirstMillisecondStamp) * 1000;
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd"));
}

bool isNewerConversation(const ConversationInfo &a, const ConversationInfo &b)
{
    // With a message missing, a goes first only when it has one and b does not; two empty ones
    // compare equal, which keeps the ordering strict.
    if (!a.latestMessage || !b.latestMessage)
        return a.latestMessage && !b.latestMessage;
    return a.latestMessage->timestamp > b.latestMessage->timestamp;
}

void sortNewestFirst(QList<ConversationInfo> &conversations)
{
    // The stable sort keeps the query's order among ties.
    std::stable_sort(conversations.begin(), conversations.end(), isNewerConversation);
}
