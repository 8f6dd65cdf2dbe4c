#pragma once

#include "kit/list/sxtableviewdatasource.h"
#include "kit/list/sxviewcontroller.h"
#include "kit/list/sxviewmodel.h"
#include "kit/list/wloadmore.h"

#include <QPointer>

class RefreshControl;
class SXTableView;

// A list screen run from a view model: a table fed by cell objects that the subclass builds
// from the view model's objects (buildCellObjes), pull-to-refresh and load-more when asked for,
// and the list's refresh stamp.
//
// Subclasses set needPull2Refresh/needLoadMore and the view model before the view loads (or
// override the getters), start their first load in loadData(), and answer buildCellObjes().
class SXTableViewController : public SXViewController,
                              public TableViewDelegate,
                              public WLoadMoreDelegate,
                              public SXTableViewDataSourceDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SXTableViewController)
public:
    static constexpr double kLoadMoreThreshold = 120;
    static constexpr int kLoadMoreFooterHeight = 40;

    explicit SXTableViewController(QWidget *parent = nullptr);
    ~SXTableViewController() override;

    // Made on first access: grouped, filling the screen, insets from autoInsetsTop/Bottom.
    SXTableView *tableView();
    RefreshControl *refreshView() const { return m_refreshView; }
    WLoadMore *loadMoreControl() const { return m_loadMoreControl; }
    // Made on first access (makeDataSource) with this screen as its delegate.
    SXTableViewDataSource *dataSource();
    // A plain SXViewModel on first access unless one was set; the screen owns it.
    virtual SXViewModel *viewModel();
    void setViewModel(SXViewModel *viewModel);

    virtual bool needPull2Refresh() const { return m_needPull2Refresh; }
    void setNeedPull2Refresh(bool need) { m_needPull2Refresh = need; }
    virtual bool needLoadMore() const { return m_needLoadMore; }
    void setNeedLoadMore(bool need) { m_needLoadMore = need; }

    virtual qreal autoInsetsTop() const;
    virtual qreal autoInsetsBottom() const;
    // Asked by nothing in the kit (the table is always grouped), kept for subclasses.
    virtual TableView::Style tableViewStyle() const { return TableView::Style::Plain; }

    // The first load, at the end of viewDidLoad; empty in the kit.
    virtual void loadData() { }
    // A full reload that the screen asks for; empty in the kit.
    virtual void reloadData() { }
    virtual SXCellSections buildCellObjes(const ATCModelList &objs);
    // The data source shows buildCellObjes() of the view model's objects.
    void reloadTableView();
    // Shows `sections` after those shown, leaving the others as they are.
    void appendTableView(const SXCellSections &sections);
    // Shows the view model's objects `objs` after a page was loaded at the end; reloads the
    // table in the kit.
    virtual void showLoadedMore(const ATCModelList &objs);

    // SXNeedRefresh with the view model's key and 300 seconds.
    bool needRefresh();
    void updateCacheTime();
    bool canLoadMore();

    // TableViewDelegate
    qreal heightForRow(TableView *table, const IndexPath &path) override;
    // WLoadMoreDelegate
    bool loadMoreShouldTrigger(WLoadMore *loadMore) override;
    void loadMoreDidTriggered(WLoadMore *loadMore) override;
    std::optional<bool> loadMoreShouldChangeContentInset(WLoadMore *, bool) override
    {
        return true;
    }

signals:
    // A pull-to-refresh load finished (reloaded whatever the outcome).
    void refreshFinished(bool ok);
    void loadMoreFinished(bool ok);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    virtual SXTableViewDataSource *makeDataSource(SXTableView *table);
    // The pull-to-refresh view reported a refresh.
    virtual void onRefresh();

private:
    SXTableView *m_tableView = nullptr;
    RefreshControl *m_refreshView = nullptr;
    WLoadMore *m_loadMoreControl = nullptr;
    SXTableViewDataSource *m_dataSource = nullptr;
    SXViewModel *m_viewModel = nullptr;
    bool m_needPull2Refresh = false;
    bool m_needLoadMore = false;
};
