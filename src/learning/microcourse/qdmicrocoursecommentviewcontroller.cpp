/*
 * Runs the comment list of one micro-course. The view model fetches pages, buildCellObjes turns
 * each comment into a row, and the table's pull-to-refresh and load-more hooks lead to reloadData
 * and loadMoreDidTriggered. Cell actions arrive through sxtableView: the up button likes a comment
 * through the network layer, and the more button triggers the report segue, whose preparation
 * finds the comment from the sender's cell. Each load, load-more and like ends by emitting a
 * signal with its outcome.
 */
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"

#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/uicolor_hexstring.h"
#include "kit/list/sxtableview.h"
#include "learning/microcourse/microcoursecommentcell.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/table/refreshcontrol.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

namespace {

// Comment likes are of type 3, and so are reports of a comment.
constexpr quint64 kCommentType = 3;

} // namespace

QDMicroCourseCommentViewController::QDMicroCourseCommentViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setLoadsContent(true);
}

QDMicroCourseCommentViewController::~QDMicroCourseCommentViewController() = default;

SXViewModel *QDMicroCourseCommentViewController::viewModel()
{
    return commentViewModel();
}

QDMicroCourseCommentViewModel *QDMicroCourseCommentViewController::commentViewModel()
{
    // The view model is created on first use and registered with the base class, so viewModel()
    // and commentViewModel() return the same object from then on.
    if (!m_viewModel) {
        m_viewModel = new QDMicroCourseCommentViewModel(this);
        setViewModel(m_viewModel);
    }
    return m_viewModel;
}

void QDMicroCourseCommentViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    SXTableView *table = tableView();
    const QColor background = UIColorHexString::colorWithHex(0xEFEFF4);
    table->setStyleSheet(QStringLiteral("background: %1;").arg(background.name()));
    reloadData();
}

void QDMicroCourseCommentViewController::reloadData()
{
    QDMicroCourseCommentViewModel *model = commentViewModel();
    // The course id is set before every load, so a list whose course changed asks for the new one.
    // With no course it asks with an empty id.
    model->setCourseId(m_course ? m_course->id : QString());
    // Cancelling first keeps an earlier, slower reply from landing after this one.
    model->cancelCurrentLoad();
    // The spinner is started only when it is not already running, as it is when the load comes
    // from a pull.
    if (RefreshControl *refresh = refreshView(); refresh && !refresh->isRefreshing())
        refresh->beginRefreshing();
    model->loadData([this](const ATCModelList &objs, const std::optional<SXError> &error) {
        refreshData();
        reloadTableView();
        // The placeholder shows the load error first, then the empty text for a successful load
        // with no comments, and is otherwise hidden.
        if (error)
            showLoadError(error->message);
        else if (objs.isEmpty())
            showError(this, QString::fromUtf8(kEmptyText));
        else
            hideError(this);
        // updateCacheTime runs only after a successful load.
        if (!error)
            updateCacheTime();
        markContentLoaded();
        emit commentsLoaded(!error);
    });
}

void QDMicroCourseCommentViewController::showLoadError(const QString &errorText)
{
    // The rows that were there stay; the reason shows in the placeholder only when there are none.
    if (commentViewModel()->objs().isEmpty())
        showError(this, errorText);
    else
        ProgressHUD::showErrorWithStatus(errorText);
}

void QDMicroCourseCommentViewController::loadMoreDidTriggered(WLoadMore *loadMore)
{
    // The load-more control can be destroyed before the reply arrives; the guard skips
    // finishLoading in that case.
    QPointer<WLoadMore> guard(loadMore);
    commentViewModel()->loadMore(
        [this, guard](const ATCModelList &, const std::optional<SXError> &error) {
            if (guard)
                guard->finishLoading();
            reloadTableView();
            if (error)
                ProgressHUD::showErrorWithStatus(error->message);
            emit loadMoreFinished(!error);
        });
}

SXCellSections QDMicroCourseCommentViewController::buildCellObjes(const ATCModelList &objs)
{
    QList<SXCellObj> rows;
    // All rows go into one section, each tagged with the comment cell's reuse identifier and an
    // empty extra value.
    rows.reserve(objs.size());
    const SXCellClass clazz = SXCellClass::of<_QDMicroCourseCommentCell>();
    for (const auto &obj : objs)
        rows << SXCellObj {_QDMicroCourseCommentCell::reuseIdentifier(), clazz, obj, {}};
    return {rows};
}

void QDMicroCourseCommentViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
}

void QDMicroCourseCommentViewController::sxtableView(
    SXTableView *, SXTableViewCell *cell, const QByteArray &action, const QVariantList &objs)
{
    // Actions are matched by name. For "onTapMore" the first element of objs, the tapped object,
    // becomes the segue's sender.
    if (action == "onTapUp")
        onTapUp(cell->indexPath().row);
    else if (action == "onTapMore")
        triggerSegue(QString::fromLatin1(kReportSegue), objs.value(0).value<QObject *>());
}

void QDMicroCourseCommentViewController::onTapUp(int row)
{
    const auto comment = commentViewModel()->commentAt(row);
    // A liked comment does nothing, not even the login gate.
    if (!comment || comment->has_voted || !check_login(this))
        return;
    // On success the reply updates the shared comment object that the row shows, so a table reload
    // shows the new state without refetching. A failure leaves the object untouched.
    QDMapiNet::like(kCommentType, comment->id, this,
        [this, comment](SXNetOperation *, bool ok, const QString &) {
            if (ok) {
                comment->has_voted = true;
                comment->votes += 1;
                reloadTableView();
            }
            emit likeFinished(ok);
        });
}

void QDMicroCourseCommentViewController::prepareForSegue(
    const StoryboardSegue &segue, QObject *sender)
{
    QDUITableViewController::prepareForSegue(segue, sender);
    if (segue.identifier != QString::fromLatin1(kReportSegue) || !segue.destination)
        return;
    // The flag is set before the push, so the page can tell when it disappears that the report
    // screen caused it.
    m_pushStatus = true;
    // The more button's row names the comment.
    int row = -1;
    // The sender's parent chain is walked up to the first comment cell. If none is found, row
    // stays -1, commentAt returns null and contentId is sent empty.
    for (QObject *o = sender; o; o = o->parent()) {
        if (auto *cell = qobject_cast<_QDMicroCourseCommentCell *>(o)) {
            row = cell->indexPath().row;
            break;
        }
    }
    const auto comment = commentViewModel()->commentAt(row);
    segue.destination->setProperty("contentType", QVariant::fromValue<quint64>(kCommentType));
    segue.destination->setProperty("contentId", comment ? comment->id : QString());
}
