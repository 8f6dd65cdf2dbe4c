#pragma once

#include "shell/screens/qduitableviewcontroller.h"
#include "topics/list/qdtopicviewmodel.h"
#include "topics/mine/cursorpagedviewmodel.h"

#include <QPointer>

// What the learner's comments and favourites share: a pulled and paged list of the learner's
// items with "暂无内容" when there are none; a row opens its topic on a page of its own, with a
// fresh board view model.
class MyItemListViewController : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MyItemListViewController)
public:
    static constexpr char kEmptyText[] = "暂无内容";

    explicit MyItemListViewController(QWidget *parent = nullptr);
    ~MyItemListViewController() override;

    bool needPull2Refresh() const override { return true; }
    bool needLoadMore() const override { return true; }
    SXViewModel *viewModel() override { return itemViewModel(); }
    CursorPagedViewModel *itemViewModel();
    // The view model given to the last topic page opened.
    QDTopicViewModel *topicViewModel() const { return m_topicViewModel; }

    void reloadData() override;
    void didSelectRow(TableView *table, const IndexPath &path) override;
    void loadMoreDidTriggered(WLoadMore *loadMore) override;

signals:
    void itemsLoaded(bool ok);

protected:
    void viewDidLoad() override;
    virtual CursorPagedViewModel *makeViewModel() = 0;
    // The id of the topic of row `row`.
    virtual QString topicIdAt(int row) = 0;

private:
    CursorPagedViewModel *m_viewModel = nullptr;
    QPointer<QDTopicViewModel> m_topicViewModel;
};
