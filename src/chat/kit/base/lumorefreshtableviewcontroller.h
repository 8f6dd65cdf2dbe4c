#pragma once

#include "platform/ui/table/tableview.h"
#include "platform/ui/viewcontroller.h"

#include "kit/list/wloadmore.h"

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/table/refreshcontrol.h"

// The chat kit's list screen: a table over the whole view, whose data source and delegate the
// screen is, with an optional pull-to-refresh header and pull-up footer. Subclasses answer the
// table's questions and load in the two refresh hooks, then call
// tableViewDidFinishTriggerHeader().
class LumoRefreshTableViewController : public ViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate,
                                       public WLoadMoreDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoRefreshTableViewController)
public:
    static constexpr qreal kDefaultRowHeight = 50;

    explicit LumoRefreshTableViewController(
        TableView::Style style = TableView::Style::Plain, QWidget *parent = nullptr);
    ~LumoRefreshTableViewController() override;

    TableView::Style style() const { return m_style; }
    // Null until the view has loaded.
    TableView *tableView() const { return m_tableView; }
    QVariantList &dataArray() { return m_dataArray; }
    QVariantMap &dataDictionary() { return m_dataDictionary; }
    int page() const { return m_page; }
    void setPage(int page) { m_page = page; }

    bool showRefreshHeader() const { return m_showRefreshHeader; }
    void setShowRefreshHeader(bool show);
    bool showRefreshFooter() const { return m_showRefreshFooter; }
    void setShowRefreshFooter(bool show);
    bool showTableBlankView() const { return m_showTableBlankView; }
    void setShowTableBlankView(bool show) { m_showTableBlankView = show; }
    // The header and footer installed last (null when none).
    RefreshControl *refreshHeader() const { return m_header; }
    WLoadMore *refreshFooter() const { return m_footer; }
    // An empty view below the last row; made on first use.
    QWidget *defaultFooterView();
    QVariantList rightItems() const { return m_rightItems; }
    void setRightItems(const QVariantList &items) { m_rightItems = items; }

    // Runs the header hook at once when the header is shown.
    void autoTriggerHeaderRefresh();
    // Said by a subclass when a refresh is done (from any thread): on the main thread, reloads
    // the table when asked, then ends the header's (header true) or the footer's refreshing.
    void tableViewDidFinishTriggerHeader(bool header, bool reload);

    // Table defaults: one section, no rows, rows 50 high, plain cells.
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;

    bool loadMoreShouldTrigger(WLoadMore *loadMore) override;
    void loadMoreDidTriggered(WLoadMore *loadMore) override;

protected:
    void viewDidLoad() override;
    virtual void tableViewDidTriggerHeaderRefresh() { }
    virtual void tableViewDidTriggerFooterRefresh() { }

private:
    TableView::Style m_style;
    TableView *m_tableView = nullptr;
    QVariantList m_dataArray;
    QVariantMap m_dataDictionary;
    int m_page = 0;
    bool m_showRefreshHeader = false;
    bool m_showRefreshFooter = false;
    bool m_showTableBlankView = false;
    QPointer<RefreshControl> m_header;
    QPointer<WLoadMore> m_footer;
    QPointer<QWidget> m_defaultFooterView;
    QVariantList m_rightItems;
};
