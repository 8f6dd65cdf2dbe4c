/*
 * Loads the recommended micro-courses for m_fid when the view loads and at each pull. When the
 * reply comes, a success replaces m_recommendations and the view model's objects, while a failure
 * keeps them. The rows are then rebuilt. One outcome is then shown: the error view, a HUD, the
 * empty text or nothing. Each row is a recommendation cell, and a tap turns its recommendation
 * into a MicroCourseListModel for the delegate.
 */
#include "learning/microcourse/qdmicrocourserecommendviewcontroller.h"

#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "learning/microcourse/microcourserecommendcell.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/table/refreshcontrol.h"
#include "platform/ui/table/tableview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"

QDMicroCourseRecommendViewController::QDMicroCourseRecommendViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setLoadsContent(true);
}

void QDMicroCourseRecommendViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    reloadData();
}

void QDMicroCourseRecommendViewController::reloadData()
{
    // Shows the spinner on the first load too, but does not restart one already running from a
    // pull.
    if (RefreshControl *refresh = refreshView(); refresh && !refresh->isRefreshing())
        refresh->beginRefreshing();
    QObject *context = m_request.begin();
    m_request.started(QDMapiNet::recommendCourseId(m_fid, context,
        [this](SXNetOperation *, const QList<QSharedPointer<QDMicroCourseRecommentModel>> &list,
            const QString &errorText) {
            m_request.finished();
            // Only a null error text means success, so an empty but non-null text counts as a
            // failure.
            const bool ok = errorText.isNull();
            // A failed reload keeps the rows it had and says why.
            if (ok) {
                m_recommendations = list;
                viewModel()->setObjs(ATCModelList(list.cbegin(), list.cend()));
            }
            refreshData();
            reloadTableView();
            // Tested after a failure too. A failed reload with three old rows shows only a HUD,
            // while one with no rows shows the error view.
            const bool empty = m_recommendations.isEmpty();
            if (!ok && empty)
                showError(this, errorText);
            else if (!ok)
                ProgressHUD::showErrorWithStatus(errorText);
            else if (empty)
                showError(this, QString::fromUtf8(kEmptyText));
            else
                hideError(this);
            markContentLoaded();
            emit recommendationsLoaded(ok);
        }));
}

SXCellSections QDMicroCourseRecommendViewController::buildCellObjes(const ATCModelList &objs)
{
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    const SXCellClass clazz = SXCellClass::of<_QDMicroCourseRecommendCell>();
    for (const auto &obj : objs)
        rows << SXCellObj {_QDMicroCourseRecommendCell::reuseIdentifier(), clazz, obj, {}};
    return {rows};
}

void QDMicroCourseRecommendViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Ignores any row index outside m_recommendations.
    if (path.row < 0 || path.row >= m_recommendations.size())
        return;
    // The delegate is held weakly, so a page already gone is simply not told.
    if (QDMicroCourseRecommendDeleagte *delegate = m_delegate.get())
        delegate->MCRrcommendDidSelect(
            MicroCourseListModel::fromRecommendation(*m_recommendations.at(path.row)));
}
