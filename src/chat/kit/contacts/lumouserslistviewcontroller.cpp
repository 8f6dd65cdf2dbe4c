#include "chat/kit/contacts/lumouserslistviewcontroller.h"

#include "chat/kit/contacts/contactlistloader.h"
#include "chat/kit/contacts/lumousercell.h"
#include "chat/kit/contacts/lumousermodel.h"
#include "chat/kit/helper/messagescreenopener.h"

// Without a loader, one over the app's messaging client is made as this controller's child.
LumoUsersListViewController::LumoUsersListViewController(ContactListLoader *loader, QWidget *parent)
    : LumoRefreshTableViewController(TableView::Style::Plain, parent)
    , m_loader(loader ? loader : new ContactListLoader(this))
{
    // A given loader with no parent is adopted, so it is deleted with the controller; one that
    // already has a parent stays with it.
    if (loader && !loader->parent())
        loader->setParent(this);
}

LumoUsersListViewController::~LumoUsersListViewController() = default;

void LumoUsersListViewController::viewDidLoad()
{
    LumoRefreshTableViewController::viewDidLoad();
    // The first fetch runs as soon as the view loads.
    tableViewDidTriggerHeaderRefresh();
}

void LumoUsersListViewController::tableViewDidTriggerHeaderRefresh()
{
    m_loader->refresh(
        [this](const QString &buddy) -> UserModelPtr {
            // The data source's model wins. A nullptr from it leaves the contact out, while
            // nullopt falls back to the list's own model.
            if (m_dataSource) {
                if (auto model = m_dataSource->modelForBuddy(this, buddy))
                    return *model;
            }
            return std::make_shared<LumoUserModel>(buddy);
        },
        [this](const std::optional<QList<UserModelPtr>> &models) {
            // A failed fetch keeps the old rows but still ends the header refresh.
            if (models) {
                QVariantList &rows = dataArray();
                rows.clear();
                rows.reserve(models->size());
                for (const UserModelPtr &model : *models)
                    rows.append(QVariant::fromValue(model));
                if (tableView())
                    tableView()->reloadData();
            }
            tableViewDidFinishTriggerHeader(true, false);
        });
}

UserModelPtr LumoUsersListViewController::modelAt(const IndexPath &path)
{
    if (m_dataSource) {
        // The data source is asked first for any section, including section 1.
        if (auto model = m_dataSource->userModelForIndexPath(this, path))
            return *model;
    }
    // Section 0's rows are the host's: without its answer they have no contact.
    if (path.section != 1)
        return nullptr;
    // An out-of-range row gives an empty QVariant and so a null model.
    return dataArray().value(path.row).value<UserModelPtr>();
}

int LumoUsersListViewController::numberOfSections(TableView *)
{
    return 2;
}

int LumoUsersListViewController::numberOfRows(TableView *, int section)
{
    // Section 0 has rows only when a data source answers with a count.
    if (section == 0)
        return m_dataSource ? m_dataSource->numberOfRowInUserListViewController(this).value_or(0)
                            : 0;
    return int(dataArray().size());
}

TableViewCell *LumoUsersListViewController::cellForRow(TableView *table, const IndexPath &path)
{
    const QString identifier = LumoUserCell::cellIdentifierWithModel(nullptr);
    // Every cell under this identifier is made here as a LumoUserCell, which is what the
    // static_cast relies on.
    auto *cell = static_cast<LumoUserCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new LumoUserCell(identifier);
    // Section 0's cells are a subclass's to fill.
    if (path.section == 1) {
        if (UserModelPtr model = modelAt(path))
            cell->setModel(model);
    }
    return cell;
}

qreal LumoUsersListViewController::heightForRow(TableView *, const IndexPath &)
{
    return LumoUserCell::cellHeightWithModel(nullptr);
}

void LumoUsersListViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    // Deselecting first leaves no row selected, whatever happens next.
    table->deselectRow(path);
    const UserModelPtr model = modelAt(path);
    if (!model)
        return;
    // A delegate answering true takes over the tap, and no chat opens.
    if (m_delegate && m_delegate->didSelectUserModel(this, model))
        return;
    openMessageScreen(this, model->buddy(), ChatType::Chat, model->nickname());
}
