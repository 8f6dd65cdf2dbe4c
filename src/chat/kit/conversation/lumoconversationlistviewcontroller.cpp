/*
 * Drives the conversation list: ConversationRows, built over the messaging client, loads and
 * orders the conversation models, showRows copies them into dataArray() and reloads the table, and
 * the table callbacks read them back by row index. A model comes from the data source when it
 * gives one, otherwise it is a LumoConversationModel. The group-list connection is held only
 * between viewWillAppear and viewWillDisappear, and each refresh rebuilds all rows. A delete
 * removes the row from m_rows first and, only when that succeeds, from dataArray() and the table,
 * which keeps the three index-aligned.
 */
#include "chat/kit/conversation/lumoconversationlistviewcontroller.h"

#include "chat/kit/conversation/conversationtexts.h"
#include "chat/kit/conversation/lumoconversationcell.h"
#include "chat/kit/conversation/lumoconversationmodel.h"
#include "chat/kit/helper/messagescreenopener.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"

// m_rows is built from m_client, which holds only because m_client is declared before m_rows in
// the class. A null client falls back to the app's shared messaging client.
LumoConversationListViewController::LumoConversationListViewController(
    MessagingClient *client, QWidget *parent)
    : LumoRefreshTableViewController(TableView::Style::Plain, parent)
    , m_client(client ? client : &Services::messaging())
    , m_rows(m_client)
{ }

LumoConversationListViewController::~LumoConversationListViewController()
{
    // Drops any group-list connection still held, for example when the controller is destroyed
    // while on screen.
    unregisterNotifications();
}

void LumoConversationListViewController::viewWillAppear(bool animated)
{
    LumoRefreshTableViewController::viewWillAppear(animated);
    registerNotifications();
}

void LumoConversationListViewController::viewWillDisappear(bool animated)
{
    LumoRefreshTableViewController::viewWillDisappear(animated);
    unregisterNotifications();
}

void LumoConversationListViewController::registerNotifications()
{
    // Disconnecting first keeps repeated appearances from stacking connections, which would reload
    // the list once per connection on each change.
    unregisterNotifications();
    // Of the client's reports only the group list's matters here: new messages do not reorder
    // the rows under the learner's finger.
    m_groupListConnection = connect(m_client, &MessagingClient::groupListChanged, this,
        &LumoConversationListViewController::didUpdateGroupList);
}

void LumoConversationListViewController::unregisterNotifications()
{
    // Disconnecting an empty connection does nothing, so this may run before any registration and
    // more than once.
    disconnect(m_groupListConnection);
    m_groupListConnection = {};
}

void LumoConversationListViewController::didUpdateGroupList()
{
    // A group-list change rebuilds every row, just as a pull-to-refresh does.
    tableViewDidTriggerHeaderRefresh();
}

void LumoConversationListViewController::tableViewDidTriggerHeaderRefresh()
{
    // The factory runs once per conversation. A data source answer, even a null pointer, is
    // returned as it is; only std::nullopt or a missing data source gives the default model titled
    // by the conversation id.
    m_rows.reload([this](const ConversationInfo &conversation) -> ConversationModelPtr {
        if (m_dataSource) {
            if (auto model = m_dataSource->modelForConversation(this, conversation))
                return *model;
        }
        return std::make_shared<LumoConversationModel>(conversation);
    });
    showRows();
    tableViewDidFinishTriggerHeader(true, false);
}

void LumoConversationListViewController::refreshAndSortView()
{
    // Reorders the models already loaded without asking the store again, then rebuilds dataArray()
    // in the new order.
    m_rows.sort();
    showRows();
}

void LumoConversationListViewController::showRows()
{
    // dataArray() is rebuilt in m_rows order so that the same index in both holds the same model.
    QVariantList &rows = dataArray();
    rows.clear();
    rows.reserve(m_rows.size());
    for (const ConversationModelPtr &model : m_rows.models())
        rows.append(QVariant::fromValue(model));
    // The table may not exist yet when rows load before the view does; dataArray() is filled
    // anyway.
    if (tableView())
        tableView()->reloadData();
}

QString LumoConversationListViewController::latestMessageTitleForConversationModel(
    const ConversationModelPtr &model) const
{
    return model ? latestMessageTitle(model->conversation()) : QString();
}

QString LumoConversationListViewController::latestMessageTimeForConversationModel(
    const ConversationModelPtr &model) const
{
    return model ? latestMessageTime(model->conversation()) : QString();
}

int LumoConversationListViewController::numberOfRows(TableView *, int)
{
    // Every section gets the full row count; the section argument is not used.
    return int(m_rows.size());
}

TableViewCell *LumoConversationListViewController::cellForRow(
    TableView *table, const IndexPath &path)
{
    // All rows share the identifier made from a null model, so any queued cell can show any row.
    // The static_cast relies on only LumoConversationCell being queued under that identifier.
    const QString identifier = LumoConversationCell::cellIdentifierWithModel(nullptr);
    auto *cell = static_cast<LumoConversationCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new LumoConversationCell(identifier);
    const ConversationModelPtr model = m_rows.at(path.row);
    if (!model)
        return cell;
    cell->setModel(model);
    std::optional<QString> title;
    std::optional<QString> time;
    // Each text falls back on its own, so a data source may supply the title and leave the time to
    // the default, or the reverse.
    if (m_dataSource) {
        title = m_dataSource->latestMessageTitleForConversationModel(this, model);
        time = m_dataSource->latestMessageTimeForConversationModel(this, model);
    }
    cell->setLatestMessage(title.value_or(latestMessageTitleForConversationModel(model)),
        time.value_or(latestMessageTimeForConversationModel(model)));
    return cell;
}

qreal LumoConversationListViewController::heightForRow(TableView *, const IndexPath &path)
{
    return LumoConversationCell::cellHeightWithModel(m_rows.at(path.row).get());
}

void LumoConversationListViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    // Deselecting first means the row is not left highlighted after the tap, whether the delegate
    // or the chat screen takes over.
    table->deselectRow(path);
    const ConversationModelPtr model = m_rows.at(path.row);
    if (!model)
        return;
    // A delegate that answers true has handled the tap itself, and the chat screen is not opened.
    if (m_delegate && m_delegate->didSelectConversationModel(this, model))
        return;
    const ConversationInfo &conversation = model->conversation();
    openMessageScreen(this, conversation.conversationId, conversation.type, model->title());
}

bool LumoConversationListViewController::canEditRow(TableView *, const IndexPath &)
{
    // Every row offers the swipe-to-delete action.
    return true;
}

void LumoConversationListViewController::commitEditingStyle(
    TableView *table, TableViewEditingStyle style, const IndexPath &path)
{
    if (style != TableViewEditingStyle::Delete)
        return;
    // The row stays when the store could not delete the conversation.
    if (!m_rows.remove(path.row))
        return;
    // dataArray() drops the same index only after m_rows has, so the two agree before the table
    // animates the row out.
    dataArray().removeAt(path.row);
    table->deleteRows({path}, TableViewRowAnimation::Fade);
}
