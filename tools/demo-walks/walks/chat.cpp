// The feedback chat: from the home page's "意见反馈" tile (the first network report opens it)
// to a conversation with the customer-service responder: its greeting, a text typed in the input
// bar and its answer, a picture and a voice message from customer service, the bar's more
// panel and a place's location screen.
#include "chat/feedback/chatviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/toolbar/lumochattoolbar.h"
#include "chat/kit/toolbar/lumotextview.h"
#include "chat/kit/views/kitbutton.h"
#include "learning/home/qdindexviewcontroller.h"
#include "platform/core/clock.h"
#include "platform/ui/alertview.h"
#include "platform/ui/table/collectionview.h"
#include "walk.h"
#include "walkregistry.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Whether the chat lists a message of `kind` (and, for a text, containing `text`) that arrived
// at `since` or later: the data folder keeps the chat of earlier demo runs, whose answers must
// not pass for this run's.
bool hasReceived(ChatViewController *chat, qint64 since, BodyKind kind, const QString &text = {})
{
    const QVariantList &rows = chat->dataArray();
    return std::any_of(rows.cbegin(), rows.cend(), [&](const QVariant &row) {
        if (MessageRows::isTimeRow(row))
            return false;
        const MessageModelPtr model = MessageRows::modelOf(row);
        return !model->isSender() && model->bodyType() == kind && model->text().contains(text)
            && model->message()->timestamp >= since;
    });
}

void walkChat(Walk &walk)
{
    ViewController *home = walk.open(u"QDIndexViewController"_s);
    walk.waitLoaded(home);
    if (AlertView::current())
        walk.tapButton(u"下次提醒"_s);
    if (auto *index = qobject_cast<QDIndexViewController *>(home)) {
        CollectionView *grid = index->myCollectionView();
        grid->setContentOffset(
            QPointF(0, std::max(0.0, grid->contentSize().height() - grid->height())));
        walk.settle();
    }
    qint64 since = Clock::nowMSecs();
    walk.tap(u"意见反馈"_s);
    auto *chat = qobject_cast<ChatViewController *>(walk.waitForScreen(u"ChatViewController"_s));
    if (!chat)
        walk.fail(u"the feedback chat did not open"_s);
    // The greeting answers the feedback details the screen sends when it opens.
    walk.waitUntil(
        u"the responder's greeting"_s,
        [&] { return hasReceived(chat, since, BodyKind::Text, u"欢迎使用知途意见反馈"_s); }, 15s);
    walk.settle();
    walk.snap(u"greeting"_s);

    auto *bar = qobject_cast<LumoChatToolbar *>(chat->chatToolbar());
    if (!bar)
        walk.fail(u"the chat has no input bar"_s);
    since = Clock::nowMSecs();
    walk.type(bar->inputTextView(), u"视频播放到一半会卡住，怎么办？"_s);
    walk.tap(bar->sendBtn());
    walk.waitUntil(
        u"the answer to the text"_s,
        [&] { return hasReceived(chat, since, BodyKind::Text, u"收到您的反馈"_s); }, 15s);
    since = Clock::nowMSecs();
    chat->sendTextMessage(u"能发一张操作示意图吗？"_s);
    walk.waitUntil(
        u"the responder's picture"_s, [&] { return hasReceived(chat, since, BodyKind::Image); },
        15s);
    since = Clock::nowMSecs();
    chat->sendTextMessage(u"麻烦再发一段语音说明"_s);
    walk.waitUntil(
        u"the responder's voice message"_s,
        [&] { return hasReceived(chat, since, BodyKind::Voice); }, 15s);
    walk.settle(800ms); // the picture's download
    walk.snap(u"chat"_s);

    walk.tap(bar->moreButton());
    walk.settle();
    walk.snap(u"more-panel"_s);

    // A place as a location bubble opens it: one pin, its coordinates and its address.
    walk.push(u"LumoLocationViewController"_s,
        {{u"latitude"_s, 31.2304}, {u"longitude"_s, 121.4737},
            {u"address"_s, u"上海市黄浦区人民大道200号"_s}});
    walk.settle();
    walk.snap(u"location"_s);
}

} // namespace

ZHITU_DEMO_WALK("chat", walkChat)
