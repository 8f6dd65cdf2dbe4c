/*
 * Shows the list of training plans. On load, a list cached under kCacheName is drawn at once; with
 * no cache, a progress HUD covers the wait. Either way, reloadData then fetches the list through
 * QDMapiNet::planListComplete. A successful reply is cached and handed to fillData, which splits
 * the plans by status into a current and a closed section, each with its own cell type. Section
 * titles reach the table through a small data source that asks the screen. Tapping a current row
 * triggers the detail segue, and prepareForSegue passes the chosen plan and the whole list to the
 * detail screen.
 */
#include "training/plans/qdtrainviewcontroller.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "training/plans/qdtraindetailviewcontroller.h"
#include "training/plans/trainitemcell.h"
#include "training/trainingstyle.h"

using namespace Qt::StringLiterals;

namespace {
// Serves the list's section titles from the screen.
class TrainListDataSource final : public SXTableViewDataSource
{
public:
    TrainListDataSource(SXTableView *table, const QDTrainViewController *screen)
        : SXTableViewDataSource(table)
        , m_screen(screen)
    { }
    QString titleForHeader(TableView *, int section) override
    {
        // The title depends on whether a current section exists, so the screen decides it rather
        // than the data source.
        return m_screen->titleForHeader(section);
    }

private:
    const QDTrainViewController *m_screen;
};

QString cacheKey()
{
    return QString::fromLatin1(QDTrainViewController::kCacheName);
}

} // namespace

QDTrainViewController::QDTrainViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"培训任务"_s);
    setNeedPull2Refresh(true);
}

QDTrainViewController::~QDTrainViewController()
{
    // If the screen goes away before the reply arrives, this keeps the HUD shown in viewDidLoad
    // from staying up.
    ProgressHUD::dismiss();
}

void QDTrainViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    // A cached list makes the HUD unnecessary. Even then the list is still fetched again below.
    if (const auto cached = DiskCacheHelper::objectsForKey<QDPlan>(cacheKey()))
        fillData(*cached);
    else
        ProgressHUD::show();
    reloadData();
}

SXTableViewDataSource *QDTrainViewController::makeDataSource(SXTableView *table)
{
    return new TrainListDataSource(table, this);
}

void QDTrainViewController::reloadData()
{
    if (RefreshControl *control = refreshView())
        control->beginRefreshing();
    QDMapiNet::planListComplete(
        this, [this](SXNetOperation *, const Plans &plans, const QString &errorText) {
            // Stored even when the reply failed, so plansArr() always reflects the last reply.
            m_plansArr = plans;
            ProgressHUD::dismiss();
            if (errorText.isNull()) {
                // Only a success overwrites the cache, so a failed fetch leaves the previous list
                // for the next load.
                DiskCacheHelper::setObjects(plans, cacheKey());
                fillData(plans);
            } else {
                refreshData(); // a failed pull ends too, keeping the list it had
            }
            emit plansLoaded(errorText.isNull());
        });
}

void QDTrainViewController::fillData(const Plans &plans)
{
    // Null entries are dropped. Status 5 (kClosedStatus) goes to history and every other status to
    // ongoing, keeping the reply's order within each group.
    Plans ongoing;
    Plans history;
    for (const auto &plan : plans) {
        if (!plan)
            continue;
        (plan->status == kClosedStatus ? history : ongoing).append(plan);
    }
    m_data_ongoing = ongoing;
    m_data_history = history;

    SXCellSections sections;
    // The cell type arrives as a std::type_identity tag, so one generic lambda builds rows of
    // either TrainItemCell or TrainHistoryItemCell.
    const auto rows = [](const Plans &list, auto cellTag) {
        using Cell = typename decltype(cellTag)::type;
        QList<SXCellObj> section;
        for (const auto &plan : list)
            section.append(SXCellObjMake<Cell>(plan));
        return section;
    };
    // An empty group gets no section at all, so section 0 holds history when nothing is current.
    // This is why titleForHeader and didSelectRow both test m_data_ongoing.
    if (!m_data_ongoing.isEmpty())
        sections.append(rows(m_data_ongoing, std::type_identity<TrainItemCell>()));
    if (!m_data_history.isEmpty())
        sections.append(rows(m_data_history, std::type_identity<TrainHistoryItemCell>()));
    dataSource()->setObjs(sections);
    tableView()->reloadData();
    refreshData();

    if (plans.isEmpty())
        showError(this, QString::fromUtf8(kEmptyText));
    else
        hideError(this);
}

QString QDTrainViewController::titleForHeader(int section) const
{
    // Example: with ongoing [A] and history [B], section 0 gets the current title and section 1
    // the history title; with no ongoing plans, section 0 already gets the history title.
    return section == 0 && !m_data_ongoing.isEmpty() ? u" 正在进行的培训任务"_s
                                                     : u" 历史培训任务"_s;
}

qreal QDTrainViewController::heightForRow(TableView *, const IndexPath &)
{
    return TrainingStyle::kPlanRowHeight;
}

qreal QDTrainViewController::heightForHeader(TableView *, int)
{
    return TrainingStyle::kPlanHeaderHeight;
}

void QDTrainViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Only current plans open; a closed plan has nothing to study any more.
    const bool current = path.section == 0 && !m_data_ongoing.isEmpty();
    if (current)
        triggerSegue(QString::fromLatin1(kDetailSegue), table->cellForRow(path));
}

void QDTrainViewController::prepareForSegue(const StoryboardSegue &segue, QObject *sender)
{
    QDUITableViewController::prepareForSegue(segue, sender);
    auto *detail = qobject_cast<QDTrainDetailViewController *>(segue.destination);
    const auto *cell = qobject_cast<const SXTableViewCell *>(sender);
    // Any other segue, or a sender that is not a cell, gets only the base handling.
    if (segue.identifier != QLatin1String(kDetailSegue) || !detail || !cell)
        return;
    // The row indexes m_data_ongoing, which matches because only section 0 with current plans
    // triggers this segue. QList::value returns a null pointer for an out-of-range row.
    detail->setPlan(m_data_ongoing.value(cell->indexPath().row));
    detail->setPlansArr(m_plansArr);
}
