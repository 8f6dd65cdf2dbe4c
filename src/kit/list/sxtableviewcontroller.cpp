/*
 * Drives a list screen from its view model: the table, data source and view model are made lazily
 * on first access, and viewDidLoad adds the optional refresh and load-more controls before
 * loadData. Both loads go through the view model, whose completion rebuilds the rows and reports
 * through refreshFinished or loadMoreFinished; the refresh stamp lives under the model's disk
 * cache key.
 */
#include "kit/list/sxtableviewcontroller.h"

#include "kit/list/sxrefreshstamp.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/table/activityindicatorview.h"
#include "platform/ui/table/refreshcontrol.h"

#include <QResizeEvent>

SXTableViewController::SXTableViewController(QWidget *parent)
    : SXViewController(parent)
{ }

SXTableViewController::~SXTableViewController()
{
    // Teardown in order: the load-more trigger, the refresh view, the table's links, then the
    // view model and the data source (children, deleted after this).
    if (m_loadMoreControl) {
        m_loadMoreControl->clearDelegate();
        m_loadMoreControl->setContentView(nullptr);
        delete m_loadMoreControl;
        m_loadMoreControl = nullptr;
    }
    delete m_refreshView;
    m_refreshView = nullptr;
    if (m_tableView) {
        // The table is a child widget deleted after this destructor body, so its delegate and data
        // source links to this screen are cleared first.
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
    if (m_dataSource)
        m_dataSource->clearDelegate();
}

SXTableView *SXTableViewController::tableView()
{
    if (m_tableView)
        return m_tableView;
    m_tableView = new SXTableView(TableView::Style::Grouped, this);
    m_tableView->setGeometry(rect());
    m_tableView->setContentInset(QMarginsF(0, autoInsetsTop(), 0, autoInsetsBottom()));
    m_tableView->setDelegate(this);
    m_tableView->show();
    return m_tableView;
}

void SXTableViewController::resizeEvent(QResizeEvent *event)
{
    SXViewController::resizeEvent(event);
    if (m_tableView)
        m_tableView->setGeometry(rect());
}

SXTableViewDataSource *SXTableViewController::makeDataSource(SXTableView *table)
{
    return new SXTableViewDataSource(table, this);
}

SXTableViewDataSource *SXTableViewController::dataSource()
{
    if (!m_dataSource) {
        // tableView() is called first, so asking for the data source also builds the table;
        // makeDataSource lets subclasses supply their own type.
        m_dataSource = makeDataSource(tableView());
        m_dataSource->setDelegate(this);
    }
    return m_dataSource;
}

SXViewModel *SXTableViewController::viewModel()
{
    if (!m_viewModel)
        m_viewModel = new SXViewModel(this);
    return m_viewModel;
}

void SXTableViewController::setViewModel(SXViewModel *viewModel)
{
    if (viewModel == m_viewModel)
        return;
    // The old model is deleted, and the new one is reparented so this screen deletes it in turn;
    // nullptr leaves viewModel() to make a plain one next time.
    delete m_viewModel;
    m_viewModel = viewModel;
    if (viewModel)
        viewModel->setParent(this);
}

qreal SXTableViewController::autoInsetsTop() const
{
    // Our navigation bar sits above the screen instead of over it (never translucent).
    return 0;
}

qreal SXTableViewController::autoInsetsBottom() const
{
    // No tab bar holds the app's list screens.
    return 0;
}

void SXTableViewController::viewDidLoad()
{
    SXViewController::viewDidLoad();
    SXTableView *table = tableView();

    if (needPull2Refresh()) {
        m_refreshView = new RefreshControl(table);
        m_refreshView->setTopInset(table->contentInset().top());
        m_refreshView->setVanishesWhenGoingBack(true);
        m_refreshView->setBodyColor(Qt::lightGray);
        m_refreshView->setSkinColor(Qt::white);
        m_refreshView->setLineWidth(1);
        m_refreshView->setShadowBlur(3);
        m_refreshView->setShadowColor(Qt::lightGray);
        connect(m_refreshView, &RefreshControl::refreshStarted, this,
            &SXTableViewController::onRefresh);
    }

    if (needLoadMore()) {
        m_loadMoreControl = new WLoadMore(table, this);
        auto *footer = new QWidget;
        // The footer starts at the viewport's current width and 40 high; the indicator fills it.
        footer->resize(table->viewport()->width(), kLoadMoreFooterHeight);
        auto *indicator = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, footer);
        indicator->setGeometry(0, 0, footer->width(), kLoadMoreFooterHeight);
        indicator->startAnimating();
        m_loadMoreControl->setContentView(footer);
        m_loadMoreControl->setDelegate(this);
        m_loadMoreControl->setThreshold(kLoadMoreThreshold);
        // The indicator fills the footer as the footer follows the table's width.
        connect(table, &ScrollView::contentSizeChanged, indicator,
            [indicator, footer] { indicator->setGeometry(footer->rect()); });
    }

    loadData();
}

void SXTableViewController::onRefresh()
{
    // The objects passed in are ignored: reloadTableView reads them back through
    // viewModel()->objs(). The table reloads on failure too; only success updates the refresh
    // stamp.
    viewModel()->loadData([this](const ATCModelList &, const std::optional<SXError> &error) {
        if (m_refreshView)
            m_refreshView->endRefreshing();
        reloadTableView();
        if (!error)
            updateCacheTime();
        emit refreshFinished(!error);
    });
}

SXCellSections SXTableViewController::buildCellObjes(const ATCModelList &)
{
    // An empty list leaves the table with no sections until a subclass overrides this.
    return {};
}

void SXTableViewController::reloadTableView()
{
    // Replaces every section, then reloads so the table asks the data source again for counts,
    // heights and cells.
    dataSource()->setObjs(buildCellObjes(viewModel()->objs()));
    tableView()->reloadData();
}

void SXTableViewController::appendTableView(const SXCellSections &sections)
{
    if (sections.isEmpty())
        return;
    dataSource()->appendObjs(sections);
    // Only the new sections are announced: with 3 shown and 2 appended, the data source holds 5
    // and the table adds 2.
    tableView()->appendSections(int(sections.size()));
}

bool SXTableViewController::needRefresh()
{
    return SXNeedRefresh(viewModel()->keyForDiskCache(), kSXRefreshInterval);
}

void SXTableViewController::updateCacheTime()
{
    SXUpdateCacheTime(viewModel()->keyForDiskCache());
}

bool SXTableViewController::canLoadMore()
{
    return viewModel()->hasMore();
}

qreal SXTableViewController::heightForRow(TableView *, const IndexPath &path)
{
    return dataSource()->heightForCellAtIndexPath(path);
}

bool SXTableViewController::loadMoreShouldTrigger(WLoadMore *)
{
    // Fires only when the model has more and the content is taller than the table, so a short
    // first page that fits on screen never triggers it.
    return canLoadMore() && tableView()->contentSize().height() > tableView()->height();
}

void SXTableViewController::loadMoreDidTriggered(WLoadMore *loadMore)
{
    // The guard lets the completion skip finishLoading if the trigger was deleted meanwhile, as
    // the destructor does.
    QPointer<WLoadMore> guard(loadMore);
    viewModel()->loadMore(
        [this, guard](const ATCModelList &objs, const std::optional<SXError> &error) {
            if (guard)
                guard->finishLoading();
            if (!error)
                showLoadedMore(objs);
            emit loadMoreFinished(!error);
        });
}

void SXTableViewController::showLoadedMore(const ATCModelList &)
{
    reloadTableView();
}
