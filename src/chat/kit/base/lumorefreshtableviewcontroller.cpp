#include "chat/kit/base/lumorefreshtableviewcontroller.h"

#include "platform/ui/table/refreshcontrol.h"

#include <QMetaObject>
#include <QVBoxLayout>

LumoRefreshTableViewController::LumoRefreshTableViewController(
    TableView::Style style, QWidget *parent)
    : ViewController(parent)
    , m_style(style)
{ }

LumoRefreshTableViewController::~LumoRefreshTableViewController()
{
    if (m_footer)
        m_footer->clearDelegate();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
}

void LumoRefreshTableViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    m_tableView = new TableView(m_style, this);
    m_tableView->setRowHeight(kDefaultRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tableView);
    // A flag set before loading had no table to act on.
    m_page = 0;
    m_showRefreshHeader = false;
    m_showRefreshFooter = false;
    m_showTableBlankView = false;
}

QWidget *LumoRefreshTableViewController::defaultFooterView()
{
    if (!m_defaultFooterView)
        m_defaultFooterView = new QWidget(this);
    return m_defaultFooterView;
}

void LumoRefreshTableViewController::setShowRefreshHeader(bool show)
{
    if (show == m_showRefreshHeader)
        return;
    m_showRefreshHeader = show;
    if (!show || !m_tableView)
        return;
    // A header installed before stays; the newest one is the one that refreshes.
    m_header = new RefreshControl(m_tableView);
    connect(m_header, &RefreshControl::refreshStarted, this,
        &LumoRefreshTableViewController::tableViewDidTriggerHeaderRefresh);
}

void LumoRefreshTableViewController::setShowRefreshFooter(bool show)
{
    if (show == m_showRefreshFooter)
        return;
    m_showRefreshFooter = show;
    if (!show || !m_tableView)
        return;
    m_footer = new WLoadMore(m_tableView, this);
    m_footer->setDelegate(this);
}

bool LumoRefreshTableViewController::loadMoreShouldTrigger(WLoadMore *loadMore)
{
    return loadMore == m_footer;
}

void LumoRefreshTableViewController::loadMoreDidTriggered(WLoadMore *)
{
    tableViewDidTriggerFooterRefresh();
}

void LumoRefreshTableViewController::autoTriggerHeaderRefresh()
{
    if (m_showRefreshHeader)
        tableViewDidTriggerHeaderRefresh();
}

void LumoRefreshTableViewController::tableViewDidFinishTriggerHeader(bool header, bool reload)
{
    QMetaObject::invokeMethod(
        this,
        [this, header, reload] {
            if (reload && m_tableView)
                m_tableView->reloadData();
            if (header) {
                if (m_header)
                    m_header->endRefreshing();
            } else if (m_footer) {
                m_footer->finishLoading();
            }
        },
        Qt::QueuedConnection);
}

int LumoRefreshTableViewController::numberOfRows(TableView *, int)
{
    return 0;
}

TableViewCell *LumoRefreshTableViewController::cellForRow(TableView *table, const IndexPath &)
{
    const QString identifier = QStringLiteral("UITableViewCell");
    TableViewCell *cell = table->dequeueReusableCell(identifier);
    return cell ? cell : new TableViewCell(TableViewCell::Style::Default, identifier);
}

qreal LumoRefreshTableViewController::heightForRow(TableView *, const IndexPath &)
{
    return kDefaultRowHeight;
}
