/*
 * Lists one channel's micro-courses, asking for the first page afresh at each appearance and at
 * each pull. Further pages come from the lazily created view model. When the list request answers,
 * a success replaces the view model's objects and refreshes the cache time, while a failure keeps
 * the old rows. It then shows an error view, a HUD, the empty text or nothing. A tapped row pushes
 * the micro-course page with the course set through its "course" property. A like button's cell
 * action likes the course and updates the row locally on success.
 */
#include "learning/microcourse/qdmicrocourseviewcontroller.h"

#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "learning/microcourse/microcoursecell.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/tableview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

namespace {

// Micro-course likes are of type 4.
constexpr quint64 kCourseLikeType = 4;

} // namespace

QDMicroCourseViewController::QDMicroCourseViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setLoadsContent(true);
}

QString QDMicroCourseViewController::pageName() const
{
    return QDPageNames::microCourseList(m_channelName);
}

// Created on first call with the channel id of that moment. A later setCourse_id does not reach an
// existing model.
SXViewModel *QDMicroCourseViewController::viewModel()
{
    if (!m_viewModel) {
        m_viewModel = new QDMicroCourseViewModel(m_courseId, this);
        setViewModel(m_viewModel);
    }
    return m_viewModel;
}

void QDMicroCourseViewController::viewWillAppear(bool animated)
{
    QDUITableViewController::viewWillAppear(animated);
    setTitle(m_channelName);
    reloadData();
}

void QDMicroCourseViewController::reloadData()
{
    // Stops any load the view model has running before the first page is asked for again.
    viewModel()->cancelCurrentLoad();
    QObject *context = m_listRequest.begin();
    // An empty mark asks for the first page.
    m_listRequest.started(QDMapiNet::getMicroCourseList(m_courseId, QString(), context,
        [this](SXNetOperation *, const QList<QSharedPointer<MicroCourseListModel>> &list,
            const QString &errorText) {
            m_listRequest.finished();
            const bool ok = errorText.isNull();
            // A failed reload keeps the rows it had and says why.
            if (ok) {
                viewModel()->setObjs(ATCModelList(list.cbegin(), list.cend()));
                updateCacheTime();
            }
            reloadTableView();
            refreshData();
            // Read from the view model, so after a failure this tests the rows kept from before.
            const bool empty = viewModel()->objs().isEmpty();
            if (!ok && empty)
                showError(this, errorText);
            else if (!ok)
                ProgressHUD::showErrorWithStatus(errorText);
            else if (empty)
                showError(this, QString::fromUtf8(kEmptyText));
            else
                hideError(this);
            markContentLoaded();
            emit listLoaded(ok);
        }));
}

SXCellSections QDMicroCourseViewController::buildCellObjes(const ATCModelList &objs)
{
    // An empty list gives no sections at all, so the "no more" row never shows alone.
    if (objs.isEmpty())
        return {};
    QList<SXCellObj> rows;
    rows.reserve(objs.size() + 1);
    for (const auto &obj : objs)
        rows << SXCellObjMake<_MicroCourseCell>(obj);
    // Adds a footer row once paging has ended. For example, three courses and no more pages give
    // four rows.
    if (!viewModel()->hasMore()) {
        rows << SXCellObj {_MicroCourseNoMoreCell::reuseIdentifier(),
            SXCellClass::of<_MicroCourseNoMoreCell>(), {}, {}};
    }
    return {rows};
}

QSharedPointer<MicroCourseListModel> QDMicroCourseViewController::courseAt(int row) const
{
    // Const, so it never creates the view model. Before one exists, every row reads as absent.
    const ATCModelList objs = m_viewModel ? m_viewModel->objs() : ATCModelList();
    if (row < 0 || row >= objs.size())
        return {};
    // Yields null for an object of another type, so callers then do nothing.
    return qSharedPointerObjectCast<MicroCourseListModel>(objs.at(row));
}

void QDMicroCourseViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    const auto course = courseAt(path.row);
    if (!course)
        return;
    NavigationController *nav = navigationController();
    ViewController *detail
        = ScreenRegistry::instantiate(QStringLiteral("QDMicroCourseDetailViewController"));
    // Without a navigation controller, the created page is deleted rather than leaked.
    if (!detail || !nav) {
        delete detail;
        return;
    }
    detail->setProperty("course", QVariant::fromValue(course));
    nav->pushViewController(detail, true);
}

void QDMicroCourseViewController::sxtableView(
    SXTableView *, SXTableViewCell *cell, const QByteArray &action, const QVariantList &)
{
    // Cell actions other than "onTapLike" are ignored.
    if (action == "onTapLike")
        onTapLike(cell->indexPath().row);
}

void QDMicroCourseViewController::onTapLike(int row)
{
    const auto course = courseAt(row);
    // Skips courses already liked, and stops when check_login(this) fails.
    if (!course || course->has_voted || !check_login(this))
        return;
    QDMapiNet::like(kCourseLikeType, course->id, this,
        [this, course](SXNetOperation *, bool ok, const QString &) {
            // The course is the same shared object the list holds, so raising votes from 12 to 13
            // here shows on reload without a request.
            if (ok) {
                course->has_voted = true;
                course->votes += 1;
                reloadTableView();
            }
            // Emitted after failures too, so a listener always learns the outcome.
            emit likeFinished(ok);
        });
}
