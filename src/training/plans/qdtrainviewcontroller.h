#pragma once

#include "shell/screens/qduitableviewcontroller.h"

#include <QList>
#include <QSharedPointer>

class QDPlan;

// The training plans of the learner's bound internal account ("培训任务列表"): a section of
// current plans (any status but 5) and one of closed plans (status 5). The list kept under
// "kTrainCacheName" shows at once; "plan_list" then replaces it when it succeeds. A current row
// opens the plan's detail through the segue "detail".
class QDTrainViewController final : public QDUITableViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTrainViewController)
public:
    using Plans = QList<QSharedPointer<QDPlan>>;

    static constexpr char kCacheName[] = "kTrainCacheName";
    static constexpr char kDetailSegue[] = "detail";
    static constexpr char kEmptyText[] = "暂无内容";
    static constexpr int kClosedStatus = 5;

    explicit QDTrainViewController(QWidget *parent = nullptr);
    ~QDTrainViewController() override;

    // What the last "plan_list" reply carried, a failed one included (empty without a list).
    const Plans &plansArr() const { return m_plansArr; }
    const Plans &ongoing() const { return m_data_ongoing; }
    const Plans &history() const { return m_data_history; }

    // Asks for the list; a success is cached and shown.
    void reloadData() override;
    // Splits `plans` into current and closed ones and shows them.
    void fillData(const Plans &plans);
    // " 正在进行的培训任务" for a first section of current plans, " 历史培训任务" otherwise.
    QString titleForHeader(int section) const;

    qreal heightForRow(TableView *table, const IndexPath &path) override;
    qreal heightForHeader(TableView *table, int section) override;
    void didSelectRow(TableView *table, const IndexPath &path) override;

signals:
    // A "plan_list" reply was handled.
    void plansLoaded(bool ok);

protected:
    void viewDidLoad() override;
    SXTableViewDataSource *makeDataSource(SXTableView *table) override;
    // "detail": the detail gets the current plan of the tapped row and the whole list.
    void prepareForSegue(const StoryboardSegue &segue, QObject *sender) override;

private:
    Plans m_plansArr;
    Plans m_data_ongoing;
    Plans m_data_history;
};
