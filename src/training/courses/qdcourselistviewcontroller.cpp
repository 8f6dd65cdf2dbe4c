/*
 * Shows a plan's courses in an SXTableView of QDCourseCell rows. setCourses replaces the list,
 * resets the ticked set m_set to the indices of the required courses, shows or hides the empty
 * message, runs m_onCourseSelected and rebuilds the rows. The data source reads selectable() and
 * set() each time it builds a row's Ext. onTapSelect, reached through the cell action
 * "onTapSelect", flips one row in m_set and updates that row's cell. didSelectRow opens the course
 * screen through the registry.
 */
#include "training/courses/qdcourselistviewcontroller.h"

#include "api/model/course.h"
#include "api/model/training.h"
#include "kit/list/sxtableview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/xbutton.h"
#include "training/courses/qdcoursecell.h"
#include "training/trainingstyle.h"

using namespace Qt::StringLiterals;

namespace {
// Hands every row whether the list is in the elective way and whether the row is ticked.
class CourseListDataSource final : public SXTableViewDataSource
{
public:
    // Keeps a plain pointer to the screen that creates it and reads the screen's state whenever a
    // row needs its Ext.
    CourseListDataSource(SXTableView *table, const QDCourseListViewController *screen)
        : SXTableViewDataSource(table)
        , m_screen(screen)
    { }
    QVariant extForCellAtIndexPath(const IndexPath &path) const override
    {
        // The flags are worked out at the time a row is drawn, so after a reloadData every row
        // matches the current selection.
        return QDCourseCell::makeExt(m_screen->selectable(), m_screen->set().contains(path.row));
    }

private:
    const QDCourseListViewController *m_screen;
};
} // namespace

QDCourseListViewController::QDCourseListViewController(QWidget *parent)
    : QDUITableViewController(parent)
{
    setTitle(u"课程详情"_s);
}

void QDCourseListViewController::viewDidLoad()
{
    QDUITableViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Style::groupedBackgroundColor());
    setPalette(p);
}

SXTableViewDataSource *QDCourseListViewController::makeDataSource(SXTableView *table)
{
    return new CourseListDataSource(table, this);
}

QString QDCourseListViewController::pageName() const
{
    // Mode 0 gets one page name; every other mode gets the other one.
    return QDPageNames::planCourseList(m_fitilerSelected == 0);
}

void QDCourseListViewController::setCourses(const Courses &courses)
{
    m_courses = courses;
    m_set.clear();
    // m_set holds row indices, so it matches only this m_courses and is rebuilt on every call.
    // Null entries are never ticked.
    for (qsizetype i = 0; i < m_courses.size(); ++i)
        if (m_courses.at(i) && m_courses.at(i)->is_required)
            m_set.insert(i);
    if (!m_courses.isEmpty())
        hideError(this);
    else
        showError(this, m_fitilerSelected == 0 ? u"暂无课程,请激活计划并添加课程"_s : QString());
    // The callback runs even for an empty list, so the owner sees the reset selection.
    if (m_onCourseSelected)
        m_onCourseSelected();
    reloadRows();
}

void QDCourseListViewController::reloadRows()
{
    QList<SXCellObj> rows;
    for (const auto &course : std::as_const(m_courses))
        rows.append(SXCellObjMake<QDCourseCell>(course));
    // All courses go into a single section.
    dataSource()->setObjs({rows});
    tableView()->reloadData();
}

qreal QDCourseListViewController::heightForRow(TableView *, const IndexPath &)
{
    return TrainingStyle::kCourseRowHeight;
}

void QDCourseListViewController::sxtableView(
    SXTableView *, SXTableViewCell *, const QByteArray &action, const QVariantList &objs)
{
    if (action == "onTapSelect" && !objs.isEmpty())
        onTapSelect(objs.first().toLongLong());
}

void QDCourseListViewController::onTapSelect(qsizetype row)
{
    // value() gives a null pointer for a row out of range, so a stale index is ignored.
    const auto course = m_courses.value(row);
    if (!course)
        return;
    if (course->is_required) {
        ProgressHUD::showInfoWithStatus(u"必修课无法取消"_s);
        return;
    }
    // Flips the row: an unticked row becomes ticked and a ticked one unticked.
    const bool ticked = !m_set.contains(row);
    if (ticked)
        m_set.insert(row);
    else
        m_set.remove(row);
    // The visible cell is updated in place instead of reloading. When no QDCourseCell is found,
    // the data source still gives the new state from m_set at the next reload.
    if (auto *cell = qobject_cast<QDCourseCell *>(tableView()->cellForRow({0, int(row)})))
        cell->tickButton()->setSelected(ticked);
    if (m_onCourseSelected)
        m_onCourseSelected();
}

void QDCourseListViewController::didSelectRow(TableView *table, const IndexPath &path)
{
    table->deselectRow(path);
    const auto course = m_courses.value(path.row);
    if (!course)
        return;
    // The course screen belongs to the learning screens: it is opened by its name.
    ViewController *detail = ScreenRegistry::instantiate(u"QDCourseDetailViewController"_s);
    if (!detail)
        return;
    // These are set through setProperty, so the detail screen gets them only under names it reads;
    // in Qt an undeclared name just becomes a dynamic property.
    detail->setProperty("course_id", course->id);
    // In mode 1 videos may play only in the selectable way and chapters never open; in any other
    // mode videos may play only outside it and chapters may open.
    if (m_fitilerSelected == 1) {
        detail->setProperty("allowPlayVideo", m_selectable);
        detail->setProperty("allowChapterCourse", false);
    } else {
        detail->setProperty("allowPlayVideo", !m_selectable);
        detail->setProperty("allowChapterCourse", true);
        detail->setProperty("isHas_weike", course->has_weike);
    }
    // Without a navigation controller nothing else holds the new screen, so it is deleted here.
    if (NavigationController *nav = navigationController())
        nav->pushViewController(detail, true);
    else
        delete detail;
}
