/*
 * Builds the chat screen: it opens the conversation on the messaging client, lists its messages as
 * table rows and keeps those rows in step with the client's reports. Messages are held twice, both
 * oldest first: m_messsagesSource holds the listed messages, and dataArray() holds the rows, with
 * time rows (strings) between message rows. m_listedIds keeps a message from being listed twice,
 * and m_messageTimeIntervalTag is the timestamp each time-row decision compares against.
 * Pull-to-refresh loads older pages on top; sends and arrivals go below or, when older, into their
 * place. A data source and a delegate may supply models, cells, heights, emotions and
 * acknowledgement decisions; without them the kit's defaults apply.
 */
#include "chat/kit/message/lumomessageviewcontroller.h"

#include "chat/kit/base/lumoviewcontroller.h"
#include "chat/kit/categories/nsdate_category.h"
#include "chat/kit/cells/classstyle.h"
#include "chat/kit/cells/lumobasemessagecell.h"
#include "chat/kit/cells/lumocustommessagecell.h"
#include "chat/kit/cells/lumomessagetimecell.h"
#include "chat/kit/emotion/lumofaceview.h"
#include "chat/kit/helper/lumosdkhelper.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/lumomessagemodel.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/applifecycle.h"
#include "platform/services/services.h"
#include "platform/ui/table/tableview.h"
#include "platform/video/movieconverter.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <algorithm>

namespace {

// A press held this long on the list starts handleLongPress, unless the finger moved too far
// first.
constexpr auto kLongPress = std::chrono::milliseconds(500);
// Compared with the Manhattan length of the move since the press, so 6 across and 5 down (11)
// already cancels the hold.
constexpr int kPressSlop = 10; // points a finger may wander and still hold

// Any number other than 1 or 2 is treated as one-to-one chat, so 0 and an unknown 7 both give
// ChatType::Chat.
ChatType chatTypeOf(int conversationType)
{
    switch (conversationType) {
    case 1:
        return ChatType::GroupChat;
    case 2:
        return ChatType::ChatRoom;
    default:
        return ChatType::Chat;
    }
}

// A bubble picture stretched from the point (left, top), as the phone's stretchable images are.
void setBubbleImage(const QMetaObject *cls, const char *key, const char *name, int left, int top)
{
    // The caps keep left and top as given and take the rest of the picture minus the one stretched
    // pixel: a 40 by 50 image with left 5 and top 35 gets caps (5, 35, 34, 14). On a picture
    // smaller than the given point, the right and bottom caps are clamped to 0.
    const QImage image = kitImage(QString::fromLatin1(name));
    ClassStyle::set(cls, key, image);
    const QSize size = image.deviceIndependentSize().toSize();
    const QMargins caps(
        left, top, std::max(0, size.width() - left - 1), std::max(0, size.height() - top - 1));
    ClassStyle::set(cls, QByteArray(key) + "Caps", QVariant::fromValue(caps));
}

// The bubbles and the avatar of every message cell of the kit; a subclass with values of its
// own keeps them.
void styleMessageCells()
{
    // The class defaults are ensured before the kit's bubbles and avatar are set, and this runs on
    // every viewDidLoad.
    const QMetaObject *cls = &LumoBaseMessageCell::staticMetaObject;
    LumoBaseMessageCell::ensureClassDefaults(cls);
    setBubbleImage(cls, "sendBubbleBackgroundImage", "LumoUIResource.bundle/chat_sender_bg", 5, 35);
    setBubbleImage(
        cls, "recvBubbleBackgroundImage", "LumoUIResource.bundle/chat_receiver_bg", 35, 35);
    ClassStyle::set(cls, "avatarSize", 40.0);
    ClassStyle::set(cls, "avatarCornerRadius", 20.0);
}

} // namespace

LumoMessageViewController *LumoMessageViewController::initWithConversationChatter(
    const QString &chatter, int conversationType)
{
    // An empty chatter gives no screen; any other gives a new, unparented one that the caller must
    // place.
    if (chatter.isEmpty())
        return nullptr;
    return new LumoMessageViewController(chatter, conversationType, nullptr);
}

LumoMessageViewController::LumoMessageViewController(
    const QString &chatter, int conversationType, QWidget *parent)
    : LumoRefreshTableViewController(TableView::Style::Plain, parent)
    , m_client(&Services::messaging())
    , m_conversationId(chatter)
    , m_conversationType(chatTypeOf(conversationType))
{
    // Opens the conversation on the client and marks all of it read as soon as the screen is made,
    // before any row exists.
    m_client->conversation(m_conversationId, m_conversationType, true);
    m_client->markAllMessagesAsRead(m_conversationId);
}

LumoMessageViewController::~LumoMessageViewController()
{
    // Stop listening before any member goes: a report arriving now must not reach a screen
    // half taken apart.
    m_client->disconnect(this);
    if (m_movieConverter)
        m_movieConverter->cancel(); // its own capture goes with the screen
    LMCDDeviceManager *device = LMCDDeviceManager::sharedInstance();
    device->stopPlaying();
    // Cleared only while this screen is still the device manager's delegate, so a newer screen
    // that took over keeps its place.
    if (device->delegate() == this)
        device->setDelegate(nullptr);
    if (TableView *table = tableView()) {
        // The table keeps no pointers back to a screen being destroyed.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
    }
}

void LumoMessageViewController::viewDidLoad()
{
    LumoRefreshTableViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(248, 248, 248));
    setPalette(palette);
    tableView()->setAllowsSelection(false);

    m_longPressTimer = new QTimer(this);
    m_longPressTimer->setSingleShot(true);
    m_longPressTimer->setInterval(kLongPress);
    // The timer fires with the point stored at the press; eventFilter stops it on a release or a
    // move beyond the slop.
    connect(m_longPressTimer, &QTimer::timeout, this, [this] { handleLongPress(m_pressPos); });
    tableView()->viewport()->installEventFilter(this);

    // Listening starts after the timer and filter exist, so the first reports find them ready.
    LMCDDeviceManager::sharedInstance()->setDelegate(this, this);
    listenToClient();
    if (m_conversationType == ChatType::ChatRoom)
        joinChatroom(m_conversationId);
    connect(&Services::lifecycle(), &AppLifecycle::didBecomeActive, this,
        &LumoMessageViewController::didBecomeActive);

    styleMessageCells();
    LumoChatBarMoreView::appearanceMoreViewBackgroundColor() = QColor(240, 242, 247);
    const int barHeight = int(LumoChatToolbar::defaultHeight());
    setChatToolbar(new LumoChatToolbar(QRect(0, height() - barHeight, width(), barHeight),
        m_conversationType == ChatType::Chat ? 0 : 1));
    // The first page comes through the same path as a pull; with nothing listed yet it lands in
    // loadMessagesBefore's first-rows branch and opens at the newest row.
    tableViewDidTriggerHeaderRefresh();
}

void LumoMessageViewController::listenToClient()
{
    MessagingClient *c = m_client;
    connect(c, &MessagingClient::messagesReceived, this,
        &LumoMessageViewController::messagesDidReceive);
    connect(c, &MessagingClient::commandMessagesReceived, this,
        &LumoMessageViewController::cmdMessagesDidReceive);
    connect(c, &MessagingClient::arrivalsNotStored, this,
        &LumoMessageViewController::messagesNotStored);
    // A report made before this screen connected would otherwise never be shown, so one already
    // pending is shown now.
    if (c->hasUnstoredArrivals())
        messagesNotStored();
    connect(c, &MessagingClient::roomTextsMayBeMissing, this,
        &LumoMessageViewController::roomTextsMayBeMissing);
    // Delivery acknowledgements only redraw the listed rows through updateMessageStatus; messages
    // not listed are skipped there.
    connect(
        c, &MessagingClient::deliveryAcksReceived, this, [this](const QList<MessagePtr> &messages) {
            for (const MessagePtr &message : messages)
                updateMessageStatus(message);
        });
    connect(c, &MessagingClient::readAcksReceived, this,
        &LumoMessageViewController::hasReadAcksDidReceive);
    connect(c, &MessagingClient::messageStatusChanged, this,
        [this](const MessagePtr &message) { updateMessageStatus(message); });
    connect(c, &MessagingClient::messageAttachmentChanged, this,
        &LumoMessageViewController::attachmentStatusDidChange);
    connect(c, &MessagingClient::chatroomUserJoined, this,
        [this](
            const QString &room, const QString &user) { chatroomUserChanged(room, user, true); });
    connect(c, &MessagingClient::chatroomUserLeft, this,
        [this](
            const QString &room, const QString &user) { chatroomUserChanged(room, user, false); });
    connect(c, &MessagingClient::removedFromChatroom, this,
        &LumoMessageViewController::removedFromChatroom);
}

void LumoMessageViewController::setDataSource(LumoMessageViewControllerDataSource *dataSource)
{
    m_dataSource = dataSource;
    // The emotion sets come from the data source, so a new data source rebuilds them.
    setupEmotion();
}

void LumoMessageViewController::setupEmotion()
{
    auto *face = qobject_cast<LumoFaceView *>(m_faceView);
    if (!face)
        return;
    std::optional<QList<LumoEmotionManager>> sets;
    if (m_dataSource)
        sets = m_dataSource->emotionManagers(this);
    // Without a data source, or when it gives no answer, the face view gets the kit's default
    // emoji set alone.
    face->setEmotionManagers(sets ? *sets : QList<LumoEmotionManager> {defaultEmojiEmotionSet()});
}

void LumoMessageViewController::setChatToolbar(QWidget *toolbar)
{
    // Setting the same toolbar again does nothing; a new one replaces the old, which is hidden and
    // deleted later.
    if (m_chatToolbar == toolbar)
        return;
    if (m_chatToolbar) {
        m_chatToolbar->hide();
        m_chatToolbar->deleteLater();
    }
    m_chatToolbar = toolbar;
    if (toolbar) {
        toolbar->setParent(this);
        toolbar->show();
    }
    // Only the kit's toolbar gives its panels and gets this screen as delegate; any other widget
    // is just laid out.
    if (auto *bar = qobject_cast<LumoChatToolbar *>(toolbar)) {
        bar->setDelegate(this);
        m_chatBarMoreView = bar->moreView();
        m_faceView = bar->faceView();
        m_recordView = bar->recordView();
        if (auto *more = qobject_cast<LumoChatBarMoreView *>(m_chatBarMoreView.data()))
            more->setDelegate(this);
        setupEmotion();
    }
    layoutTableAboveToolbar();
}

// The toolbar sits along the bottom and the table fills the rest above it: at 600 high with a
// 50-high toolbar and the table at y 0, the bar starts at y 550 and the table is 550 high.
void LumoMessageViewController::layoutTableAboveToolbar()
{
    TableView *table = tableView();
    if (!table)
        return;
    const int barHeight = m_chatToolbar ? m_chatToolbar->height() : 0;
    const QRect barFrame(0, height() - barHeight, width(), barHeight);
    if (auto *bar = qobject_cast<LumoChatToolbar *>(m_chatToolbar.data()))
        bar->setFrame(barFrame);
    else if (m_chatToolbar)
        m_chatToolbar->setGeometry(barFrame);
    table->setGeometry(table->x(), table->y(), width(), height() - barHeight - table->y());
}

void LumoMessageViewController::chatToolbarDidChangeFrameToHeight(double toolbarHeight)
{
    // The table goes back to y 0 and ends where the toolbar now starts, then the view jumps to the
    // newest row.
    if (TableView *table = tableView())
        table->setGeometry(table->x(), 0, table->width(), height() - int(toolbarHeight));
    scrollViewToBottom(false);
}

void LumoMessageViewController::resizeEvent(QResizeEvent *event)
{
    LumoRefreshTableViewController::resizeEvent(event);
    layoutTableAboveToolbar();
}

void LumoMessageViewController::viewWillAppear(bool animated)
{
    LumoRefreshTableViewController::viewWillAppear(animated);
    setIsViewDidAppear(true);
    LumoSDKHelper::shareHelper()->setIsShowingimagePicker(false);
    // The flag is set after every appearance, so every appearance after the one when it first
    // becomes set scrolls to the bottom.
    if (m_scrollToBottomWhenAppear)
        scrollViewToBottom(false);
    m_scrollToBottomWhenAppear = true;
}

void LumoMessageViewController::viewWillDisappear(bool animated)
{
    LumoRefreshTableViewController::viewWillDisappear(animated);
    // From here on, acknowledgements wait until the screen appears again.
    m_isViewDidAppear = false;
    LMCDDeviceManager::sharedInstance()->disableProximitySensor();
    // The next rows' time-row choice does not rest on a text from an earlier visit.
    m_sendtext.clear();
}

void LumoMessageViewController::didBecomeActive()
{
    // Every row is rebuilt from all listed messages, and owed acknowledgements go out only if the
    // screen was visible when the app came back.
    dataArray() = formatMessages(m_messsagesSource);
    if (TableView *table = tableView())
        table->reloadData();
    if (m_isViewDidAppear) {
        setIsViewDidAppear(true);
    }
}

// --- Rows ---

MessageModelPtr LumoMessageViewController::modelForMessage(const MessagePtr &message)
{
    if (m_dataSource) {
        // The data source's model wins; a null answer falls back to the kit model.
        if (MessageModelPtr model = m_dataSource->modelForMessage(this, message))
            return model;
    }
    auto model = QSharedPointer<LumoMessageModel>::create(message);
    // Decoded once: every row of every chat starts with it.
    static const QImage avatar = kitImage(QStringLiteral("LumoUIResource.bundle/user"));
    model->setAvatarImage(avatar);
    model->setFailImageName(QStringLiteral("imageDownloadFail"));
    return model;
}

QVariantList LumoMessageViewController::formatMessages(const QList<MessagePtr> &messages)
{
    QVariantList rows;
    // Asked once per call, with the text last sent, whether time rows are made at all.
    const bool timeRows = MessageRows::timeRowsEnabled(m_sendtext);
    for (const MessagePtr &message : messages) {
        if (!message)
            continue;
        // A time row goes in when MessageRows::needsTimeRow finds the message far enough from the
        // tag; the tag moves only when one is added, so each gap is measured from the last time
        // row.
        if (timeRows && MessageRows::needsTimeRow(m_messageTimeIntervalTag, message->timestamp)) {
            const QDateTime date
                = DateCategory::dateWithTimeIntervalInMilliSecondSince1970(message->timestamp);
            std::optional<QString> text;
            if (m_dataSource)
                text = m_dataSource->stringForDate(this, date);
            // The data source may word the time; otherwise DateCategory formats it.
            rows << QVariant(text ? *text : DateCategory::formattedTime(date));
            m_messageTimeIntervalTag = message->timestamp;
        }
        const MessageModelPtr model = modelForMessage(message);
        if (model && !MessageRows::isHiddenText(model->text()))
            rows << MessageRows::messageRow(model);
    }
    return rows;
}

void LumoMessageViewController::tableViewDidTriggerHeaderRefresh()
{
    // Reset so the page's first time-row decision does not compare against a message outside the
    // page.
    m_messageTimeIntervalTag = -1;
    const QString oldest
        = m_messsagesSource.isEmpty() ? QString() : m_messsagesSource.first()->messageId;
    loadMessagesBefore(oldest, m_messageCountOfPage, true);
    // The rows are in the table already: only the header goes.
    tableViewDidFinishTriggerHeader(true, false);
}

void LumoMessageViewController::loadMessagesBefore(const QString &beforeId, int count, bool append)
{
    const QList<MessagePtr> messages = m_client->loadMessages(m_conversationId, beforeId, count);
    // Fewer than asked: the pulls have reached the oldest message. No page for an empty list
    // proves nothing: it may have been asked before the account's messages could be read.
    if (append || !messages.isEmpty()) {
        // Example: asking 20 and getting 12 sets m_allListed; getting 0 with nothing listed leaves
        // it false; a refresh that is not an append and returns nothing leaves it as it was.
        m_allListed
            = messages.size() < count && !(messages.isEmpty() && m_messsagesSource.isEmpty());
    }
    if (messages.isEmpty())
        return;
    // Formatted before the lists change; formatMessages touches only the time tag.
    const QVariantList rows = formatMessages(messages);
    TableView *table = tableView();
    const bool listWasEmpty = dataArray().isEmpty();
    if (append) {
        // Walking the page backwards while prepending keeps m_messsagesSource oldest first.
        for (auto it = messages.crbegin(); it != messages.crend(); ++it)
            m_messsagesSource.prepend(*it);
    } else {
        m_messsagesSource = messages;
        m_listedIds.clear();
        dataArray().clear();
    }
    for (const MessagePtr &message : messages)
        m_listedIds.insert(message->messageId);
    // The tag goes to the newest listed message, so messages appended later are measured from the
    // bottom of the list.
    m_messageTimeIntervalTag = m_messsagesSource.last()->timestamp;
    // Only a page added above rows already shown is inserted in place; a first page or a replaced
    // list resets the table.
    if (table && append && !listWasEmpty) {
        insertOlderRows(*table, rows);
    } else {
        // The first rows, or a new list: it opens on its newest row.
        MessageRows::prependPage(dataArray(), rows);
        if (table)
            table->reloadData();
        scrollToLastRow();
    }
    for (const MessagePtr &message : messages)
        downloadMessageAttachments(message);
    QList<MessagePtr> unread;
    for (const MessagePtr &message : messages) {
        if (!message->isRead)
            unread << message;
    }
    // Acknowledged with read false, so media in the page waits for setIsViewDidAppear.
    sendHasReadResponseForMessages(unread, false);
}

void LumoMessageViewController::insertOlderRows(TableView &table, const QVariantList &rows)
{
    // The learner keeps reading where they were: everything above moves the view down by
    // exactly the height it adds.
    const qreal offsetBefore = table.contentOffset().y();
    const qreal heightBefore = table.contentSize().height();
    // When the page ends with the same time as the top time row, that top row is dropped so the
    // time is not shown twice.
    if (MessageRows::pageRepeatsTopTime(dataArray(), rows)) {
        dataArray().removeFirst();
        table.deleteRows({{0, 0}}, TableViewRowAnimation::None);
    }
    MessageRows::prependRows(dataArray(), rows);
    QList<IndexPath> added;
    added.reserve(rows.size());
    for (int row = 0; row < rows.size(); ++row)
        added.append({0, row});
    table.insertRows(added);
    // Example: offset 100 before and 800 points added gives 900, held at the limit when the
    // content is shorter.
    const qreal grown = table.contentSize().height() - heightBefore;
    const qreal limit = std::max(table.maxOffsetY(), table.minOffsetY());
    table.setContentOffset(
        QPointF(table.contentOffset().x(), std::min(offsetBefore + grown, limit)));
}

void LumoMessageViewController::addMessageToDataSource(const MessagePtr &message)
{
    if (message)
        addMessagesToDataSource({message});
}

void LumoMessageViewController::addMessagesToDataSource(const QList<MessagePtr> &messages)
{
    // Nearly always every message goes below: sent now, or arrived after the last one listed.
    // A catch-up can bring messages older than the last rows (a live text came first).
    QList<MessagePtr> below;
    for (const MessagePtr &message : messages) {
        if (!message)
            continue;
        // Each message is compared with the last one headed below, or the last listed when none
        // is, or goes below when nothing is listed.
        const MessagePtr last = !below.isEmpty() ? below.last()
            : m_messsagesSource.isEmpty()        ? MessagePtr()
                                                 : m_messsagesSource.last();
        // Example: last listed at order 10 and a batch 11, 12, 8, 13: 11 and 12 are appended, 8 is
        // inserted into place, and 13 is compared with 12 and appended.
        if (!last || message->orderSecond() >= last->orderSecond()) {
            below.append(message);
        } else {
            // Messages already headed below go in first, so the inserted one finds its neighbours
            // listed.
            appendMessages(std::exchange(below, {}));
            insertMessage(message);
        }
    }
    appendMessages(below);
    if (tableView())
        scrollToLastRow();
}

void LumoMessageViewController::appendMessages(const QList<MessagePtr> &messages)
{
    if (messages.isEmpty())
        return;
    m_messsagesSource.append(messages);
    for (const MessagePtr &message : messages)
        m_listedIds.insert(message->messageId);
    // The new rows are the ones from this index on, time rows included.
    const int first = int(dataArray().size());
    dataArray().append(formatMessages(messages));
    TableView *table = tableView();
    if (!table)
        return;
    // Only the new rows are measured: a long chat gains a message at the cost of one row, and
    // a batch goes in as one block.
    QList<IndexPath> added;
    added.reserve(dataArray().size() - first);
    for (int row = first; row < dataArray().size(); ++row)
        added.append({0, row});
    table->insertRows(added);
}

void LumoMessageViewController::insertMessage(const MessagePtr &message)
{
    const qint64 second = message->orderSecond();
    // m_messsagesSource is not empty here, as only addMessagesToDataSource calls this after
    // finding a later last message. An older message above the oldest listed waits for its page
    // while pages remain; once all are listed it goes in at the top.
    if (!m_allListed && second < m_messsagesSource.first()->orderSecond())
        return; // the pull that reaches its time lists it, where it belongs
    // Found by halving in the messages and in the rows: the cost does not grow with the list.
    const auto at = std::upper_bound(m_messsagesSource.begin(), m_messsagesSource.end(), second,
        [](qint64 s, const MessagePtr &listed) { return s < listed->orderSecond(); });
    // at is the first listed message with a later order second, so one with an equal second goes
    // after those listed; above is the timestamp of the message before it, or -1 at the top.
    const qint64 above = at == m_messsagesSource.begin() ? -1 : (*(at - 1))->timestamp;
    m_messsagesSource.insert(at, message);
    m_listedIds.insert(message->messageId);
    // Its time row as though it came right after the message above it; the rows around it
    // stay as they are.
    const qint64 tag = std::exchange(m_messageTimeIntervalTag, above);
    // The tag is swapped to the message above only for this one format and put back, so the time
    // row it may get reflects its neighbour above.
    const QVariantList rows = formatMessages({message});
    m_messageTimeIntervalTag = tag;
    // The rows go in at the row that MessageRows finds for this order second, its time row first.
    const int first = MessageRows::rowForSecond(dataArray(), second);
    QList<IndexPath> added;
    for (int i = 0; i < rows.size(); ++i) {
        dataArray().insert(first + i, rows.at(i));
        added.append({0, first + i});
    }
    if (TableView *table = tableView(); table && !added.isEmpty())
        table->insertRows(added);
}

void LumoMessageViewController::scrollToLastRow()
{
    if (TableView *table = tableView(); table && !dataArray().isEmpty())
        table->scrollToRow(
            IndexPath {0, int(dataArray().size()) - 1}, TableView::ScrollPosition::Bottom, true);
}

void LumoMessageViewController::replaceRow(int row, const MessagePtr &message)
{
    // The row gets a fresh model through modelForMessage, so the data source may supply it again.
    dataArray()[row] = MessageRows::messageRow(modelForMessage(message));
    if (TableView *table = tableView())
        table->reloadRows({{0, row}});
}

void LumoMessageViewController::reloadTableViewDataWithMessage(const MessagePtr &message)
{
    // Reports for other conversations, or for an empty list, change nothing.
    if (!message || message->conversationId != m_conversationId || dataArray().isEmpty())
        return;
    const int row = MessageRows::rowOfMessage(dataArray(), message->messageId);
    if (row < 0)
        return;
    const MessageModelPtr old = MessageRows::modelOf(dataArray().at(row));
    // Only kit models are rebuilt here; an owner's model stays as it is.
    if (!dynamic_cast<LumoMessageModel *>(old.data()))
        return;
    replaceRow(row, message);
}

void LumoMessageViewController::updateMessageStatus(const MessagePtr &message)
{
    if (!message || message->conversationId != m_conversationId)
        return;
    // Unlike reloadTableViewDataWithMessage, a status change rebuilds the row whatever made its
    // model.
    const int row = MessageRows::rowOfMessage(dataArray(), message->messageId);
    if (row >= 0)
        replaceRow(row, message);
}

void LumoMessageViewController::scrollViewToBottom(bool animated)
{
    TableView *table = tableView();
    if (!table)
        return;
    // Example: content 1200 high in a 500-high view scrolls to 700; content shorter than the view
    // does not scroll.
    const qreal overflow = table->contentSize().height() - table->boundsHeight();
    if (overflow > 0)
        table->setContentOffset(QPointF(0, overflow), animated);
}

// --- Table ---

int LumoMessageViewController::numberOfRows(TableView *, int)
{
    // One section holding every row, time rows included.
    return int(dataArray().size());
}

TableViewCell *LumoMessageViewController::cellForRow(TableView *table, const IndexPath &path)
{
    const QVariant &row = dataArray().at(path.row);
    // Time rows show their stored string in a reused or new time cell.
    if (MessageRows::isTimeRow(row)) {
        auto *cell = static_cast<LumoMessageTimeCell *>(
            table->dequeueReusableCell(LumoMessageTimeCell::cellIdentifier()));
        if (!cell)
            cell = new LumoMessageTimeCell;
        cell->setTitle(row.toString());
        return cell;
    }
    const MessageModelPtr model = MessageRows::modelOf(row);
    if (m_delegate) {
        if (TableViewCell *cell = m_delegate->cellForMessageModel(table, model)) {
            // A delegate's cell gets this screen as delegate only when it has none, so a delegate
            // of its own stays.
            if (auto *messageCell = qobject_cast<LumoMessageCell *>(cell);
                messageCell && !messageCell->delegate())
                messageCell->setDelegate(this);
            return cell;
        }
    }
    if (m_dataSource && m_dataSource->isEmotionMessage(this, model)) {
        const QString identifier = LumoCustomMessageCell::cellIdentifierWithModel(*model);
        auto *cell = qobject_cast<LumoCustomMessageCell *>(table->dequeueReusableCell(identifier));
        if (!cell)
            cell = new LumoCustomMessageCell(identifier, model);
        // The data source's emotion sets the model's picture and file path before the cell takes
        // the model.
        if (const std::optional<LumoEmotion> emotion = m_dataSource->emotionURL(this, model)) {
            model->setImage(kitImage(emotion->emotionOriginal));
            model->setFileURLPath(emotion->emotionOriginalURL);
        }
        cell->setModel(model);
        cell->setDelegate(this);
        return cell;
    }
    // A kind the kit cannot show still gets a row: an empty bubble.
    QString identifier = LumoMessageCell::cellIdentifierWithModel(*model);
    // An empty identifier becomes a fixed one, so every row can still be reused and shown.
    if (identifier.isEmpty())
        identifier = QStringLiteral("LumoMessageCellUnknown");
    auto *cell = qobject_cast<LumoMessageCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new LumoBaseMessageCell(identifier, model);
    cell->setDelegate(this);
    cell->setModel(model);
    return cell;
}

qreal LumoMessageViewController::heightForRow(TableView *table, const IndexPath &path)
{
    const QVariant &row = dataArray().at(path.row);
    // Every time row has one height, m_timeCellHeight.
    if (MessageRows::isTimeRow(row))
        return m_timeCellHeight;
    const MessageModelPtr model = MessageRows::modelOf(row);
    if (m_delegate) {
        const double height = m_delegate->heightForMessageModel(this, model, table->width());
        // A delegate height of 0 or less falls through to the kit's own measure.
        if (height > 0)
            return height;
    }
    // Emotion rows are measured with the custom cell's style, others with the base cell's.
    if (m_dataSource && m_dataSource->isEmotionMessage(this, model))
        return LumoBaseMessageCell::cellHeightWithModel(
            *model, &LumoCustomMessageCell::staticMetaObject);
    return LumoBaseMessageCell::cellHeightWithModel(*model, &LumoBaseMessageCell::staticMetaObject);
}

// --- Long press on the list ---

bool LumoMessageViewController::eventFilter(QObject *watched, QEvent *event)
{
    // Only the table's viewport is watched, and every event still goes on to the base class, so
    // scrolling and taps work as before.
    if (TableView *table = tableView(); table && watched == table->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressPos = static_cast<QMouseEvent *>(event)->position().toPoint();
            m_longPressTimer->start();
            break;
        case QEvent::MouseMove:
            // A move beyond kPressSlop from the press cancels the hold.
            if ((static_cast<QMouseEvent *>(event)->position().toPoint() - m_pressPos)
                    .manhattanLength()
                > kPressSlop)
                m_longPressTimer->stop();
            break;
        case QEvent::MouseButtonRelease:
            m_longPressTimer->stop();
            // A tap on the list puts the keyboard away.
            if (m_chatToolbar)
                endEditing(m_chatToolbar);
            break;
        default:
            break;
        }
    }
    return LumoRefreshTableViewController::eventFilter(watched, event);
}

ChatType LumoMessageViewController::messageType() const
{
    return m_conversationType;
}

bool LumoMessageViewController::isMine(const MessagePtr &message) const
{
    // A null message counts as not of this conversation.
    return message && message->conversationId == m_conversationId;
}
