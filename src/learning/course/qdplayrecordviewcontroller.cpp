/*
 * Lists the study history of the bound account. reloadData asks the user manager for the history,
 * keeps it in m_list, hands it to the view model and reloads the table. buildCellObjes turns each
 * course into a _PlayRecordCell row. An empty result shows the placeholder, a non-empty one marks
 * the content as loaded, and recordsLoaded tells whether the request returned a list. Tapping a
 * row opens the course detail screen through the screen registry.
 */
#include "learning/course/qdplayrecordviewcontroller.h"

#include "api/model/xuser.h"
#include "kit/list/sxtableview.h"
#include "learning/course/playrecordcell.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"

QDPlayRecordViewController::QDPlayRecordViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(QStringLiteral("最近学习记录"));
    setLoadsContent(true);
}

void QDPlayRecordViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    reloadData();
}

void QDPlayRecordViewController::reloadData()
{
    XUserManager *users = XUserManager::sharedInstance();
    // Without a bound account with a login name no request goes out and no answer comes: the
    // list stays as it was, but a pull must not spin for ever.
    const auto internal = users->internalUser();
    if (!internal || internal->login_name.isNull()) {
        refreshData();
        markContentLoaded();
        return;
    }
    users->synStudyHistroy(this, [this](const std::optional<XUserManager::StudyHistoryList> &list) {
        // A failed request (no value) counts as an empty history, so the old rows give way to the
        // placeholder, while the signal still reports the failure.
        m_list = list.value_or(XUserManager::StudyHistoryList());
        ATCModelList objs;
        objs.reserve(m_list.size());
        for (const auto &course : std::as_const(m_list))
            objs << course;
        viewModel()->setObjs(objs);
        refreshData();
        reloadTableView();
        // Only a non-empty list marks the content as loaded; the empty case shows the placeholder
        // text instead.
        if (m_list.isEmpty()) {
            showError(this, QString::fromUtf8(kEmptyText));
        } else {
            hideError(this);
            markContentLoaded();
        }
        emit recordsLoaded(list.has_value());
    });
}

SXCellSections QDPlayRecordViewController::buildCellObjes(const ATCModelList &objs)
{
    const SXCellClass clazz = SXCellClass::of<_PlayRecordCell>();
    QList<SXCellObj> rows;
    rows.reserve(objs.size());
    for (const auto &obj : objs)
        rows << SXCellObj {_PlayRecordCell::reuseIdentifier(), clazz, obj, {}};
    return {rows};
}

void QDPlayRecordViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    // Rows are built from m_list, so the index is checked against it before the course is read.
    if (path.row < 0 || path.row >= m_list.size())
        return;
    ViewController *detail
        = ScreenRegistry::instantiate(QStringLiteral("QDCourseDetailViewController"));
    // The registry can return nothing for this name, and then the tap does nothing.
    if (!detail)
        return;
    // The detail screen is configured through dynamic properties by name, so it needs no typed
    // interface here.
    detail->setProperty("course_id", m_list.at(path.row)->id);
    detail->setProperty("allowPlayVideo", true);
    detail->setProperty("allowChapterCourse", true);
    // Without a navigation controller the new screen is deleted, not left without an owner.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}
