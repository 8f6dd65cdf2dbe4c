/*
 * Shows one of the learner's own item lists, backed by the CursorPagedViewModel that makeViewModel
 * supplies on first use. The first page loads when the view loads. A placeholder text shows when
 * the list comes back empty, and pages are appended as the load-more control fires. Selecting a
 * row pushes a topic detail page with a new topic view model parented to that page.
 */
#include "topics/mine/myitemlistviewcontroller.h"

#include "api/model/board.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "topics/detail/qdtopicdetailviewcontroller.h"
#include "topics/list/groupedbackground.h"

MyItemListViewController::MyItemListViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setLoadsContent(true);
}

MyItemListViewController::~MyItemListViewController()
{
    // Dismisses the progress HUD, so it does not stay up after this screen is gone.
    ProgressHUD::dismiss();
}

CursorPagedViewModel *MyItemListViewController::itemViewModel()
{
    // Created on first use and handed to the base class through setViewModel, so both share one
    // instance.
    if (!m_viewModel) {
        m_viewModel = makeViewModel();
        setViewModel(m_viewModel);
    }
    return m_viewModel;
}

void MyItemListViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    setGroupedBackground(tableView());
    reloadData();
}

void MyItemListViewController::reloadData()
{
    itemViewModel()->loadData([this](const ATCModelList &objs, const std::optional<SXError> &e) {
        // The placeholder depends on the list, not on the error: a failed reload that leaves items
        // keeps them on screen.
        if (objs.isEmpty())
            showError(this, QString::fromUtf8(kEmptyText));
        else
            hideError(this);
        refreshData();
        reloadTableView();
        markContentLoaded();
        emit itemsLoaded(!e);
    });
}

void MyItemListViewController::loadMoreDidTriggered(WLoadMore *loadMore)
{
    // The load-more widget may be destroyed before the reply arrives; the QPointer becomes null
    // then, and finishLoading is skipped.
    QPointer<WLoadMore> guard(loadMore);
    itemViewModel()->loadMore([this, guard](const ATCModelList &, const std::optional<SXError> &e) {
        if (guard)
            guard->finishLoading();
        if (!e)
            reloadTableView();
        emit loadMoreFinished(!e);
    });
}

void MyItemListViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    NavigationController *nav = navigationController();
    const QString id = topicIdAt(path.row);
    // A row without a topic id, or a screen that is not in a navigation stack, does nothing.
    if (!nav || id.isEmpty())
        return;
    // Only the id is set on the topic handed to the detail page.
    auto topic = QSharedPointer<QDTopic>::create();
    topic->id = id;
    auto *detail = new QDTopicDetailViewController;
    m_topicViewModel = new QDTopicViewModel(detail);
    detail->setTopic(topic);
    detail->setViewModel(m_topicViewModel);
    nav->pushViewController(detail, true);
}
