// A plan's course list: ticks, required courses, and the course detail it opens.
#include "trainingtestsupport.h"

#include "api/model/course.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "shell/widgets/xbutton.h"
#include "support/testimages.h"
#include "support/waits.h"
#include "training/courses/qdcoursecell.h"
#include "training/courses/qdcourselistviewcontroller.h"

#include <QLabel>

using namespace Qt::StringLiterals;

namespace {
// Builds a course named 课程 plus its id, with four class hours; only the id, the required flag and
// the weike flag vary, so tests tell rows apart by id and name.
QSharedPointer<QDCourse> course(const QString &id, bool required, bool weike = false)
{
    auto c = QSharedPointer<QDCourse>::create();
    c->id = id;
    c->name = u"课程"_s + id;
    c->class_hours = 4;
    c->is_required = required;
    c->has_weike = weike;
    return c;
}

// Stands in for the course screen: what it was given shows in its properties.
class CourseDetailStandIn final : public QDViewController
{
public:
    using QDViewController::QDViewController;
};

struct Courses : TrainingFixture
{
    Courses()
    {
        ScreenRegistry::registerScreen<CourseDetailStandIn>(u"QDCourseDetailViewController"_s);
    }
    ~Courses() { ScreenRegistry::clear(); }

    // Mode and selectability are set before the courses arrive, so setCourses sees both. The
    // callback counts selection changes. Row 0 is required, row 1 is an elective with weike, and
    // row 2 is a plain elective.
    QDCourseListViewController *open(qint64 mode, bool selectable)
    {
        screen = new QDCourseListViewController;
        screen->setFitilerSelected(mode);
        screen->setSelectable(selectable);
        screen->setOnCourseSelected([this] { ++selectionChanges; });
        stack = std::make_unique<PhoneStack>(screen);
        screen->setCourses(
            {course(u"1"_s, true), course(u"2"_s, false, true), course(u"3"_s, false)});
        return screen;
    }
    QDCourseCell *cell(int row) const
    {
        // Rows follow the order given to setCourses in section 0; the cast yields null if the cell
        // is not a QDCourseCell.
        return qobject_cast<QDCourseCell *>(screen->tableView()->cellForRow({0, row}));
    }
    void tapRow(int row) const
    {
        // The row rect is in content coordinates; subtracting the content offset moves its centre
        // into viewport coordinates for the click.
        const QRectF rect = screen->tableView()->rectForRow({0, row});
        QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {},
            (rect.center() - screen->tableView()->contentOffset()).toPoint());
    }

    QDCourseListViewController *screen = nullptr;
    std::unique_ptr<PhoneStack> stack;
    int selectionChanges = 0;
};
} // namespace

class TestCourseList : public QObject
{
    Q_OBJECT
private slots:
    // With animations off, pushes and cell updates finish without waiting for transitions.
    void initTestCase() { Animations::setEnabled(false); }

    void ticks()
    {
        Courses f;
        QDCourseListViewController *screen = f.open(1, true);
        // Only course 1 is required, so opening ticks index 0 and fires the selection callback
        // once.
        QCOMPARE(screen->set(), (QSet<qsizetype> {0}));
        QCOMPARE(f.selectionChanges, 1);
        QCOMPARE(f.cell(0)->nameLabel()->text(), u"课程1 (必修)"_s);
        QCOMPARE(f.cell(1)->nameLabel()->text(), u"课程2 (选修)"_s);
        QVERIFY(f.cell(0)->tickButton()->isSelected());
        QVERIFY(!f.cell(1)->emphasesImg()->isHidden());
        QVERIFY(f.cell(2)->emphasesImg()->isHidden());

        // Tapping a required tick only shows the HUD message, so the tick stays on and the count
        // stays at 1.
        QTest::mouseClick(f.cell(0)->tickButton(), Qt::LeftButton);
        QCOMPARE(ProgressHUD::status(), u"必修课无法取消"_s);
        QVERIFY(f.cell(0)->tickButton()->isSelected());
        QCOMPARE(f.selectionChanges, 1);

        QTest::mouseClick(f.cell(2)->tickButton(), Qt::LeftButton);
        QCOMPARE(screen->set(), (QSet<qsizetype> {0, 2}));
        QVERIFY(f.cell(2)->tickButton()->isSelected());
        QCOMPARE(f.selectionChanges, 2);
        QVERIFY(f.stack->window.grabScreenshot(u"plan-courses-elective.png"_s));

        // New courses start over from the required ones.
        screen->setCourses({course(u"4"_s, false), course(u"5"_s, true)});
        // Course 5 at index 1 is the only required course in the new list; the earlier tick on
        // index 2 does not carry over.
        QCOMPARE(screen->set(), (QSet<qsizetype> {1}));
    }

    void emptyPlaceholderByMode()
    {
        Courses f;
        // In mode 0 an empty list shows the activate-and-add placeholder; mode 1 below shows an
        // empty message instead.
        QDCourseListViewController *screen = f.open(0, false);
        screen->setCourses({});
        QCOMPARE(errorView(screen)->msg(), u"暂无课程,请激活计划并添加课程"_s);
        screen->setFitilerSelected(1);
        screen->setCourses({});
        QCOMPARE(errorView(screen)->msg(), QString());
        QCOMPARE(screen->pageName(), u"(培训计划)未选课程列表"_s);
    }

    // Each row shows its course's picture; a row reused for a course without one shows none.
    void rowShowsTheCoursePicture()
    {
        Courses f;
        // The local server answers this path with a red 96x60 PNG; course 2 has no URL, so its
        // icon must stay null.
        f.server.setReply(u"/pictures/c1.png"_s,
            {200, "image/png", TestImages::png(QSize(96, 60), QColor(Qt::red))});
        QDCourseListViewController *screen = f.open(0, false);
        auto withPicture = course(u"1"_s, true);
        withPicture->image_url_s = QUrl(f.server.origin() + u"/pictures/c1.png"_s);
        screen->setCourses({withPicture, course(u"2"_s, false)});
        QTRY_VERIFY_WITH_TIMEOUT(!f.cell(0)->iconView()->pixmap().isNull(), TestWaits::kTryMs);
        QCOMPARE(f.cell(0)->iconView()->pixmap().toImage().pixelColor(10, 10), QColor(Qt::red));
        QVERIFY(f.cell(1)->iconView()->pixmap().isNull());

        // Row 0 is reused for course 3, which has no picture, so the pixmap loaded for course 1
        // must be cleared.
        screen->setCourses({course(u"3"_s, false)});
        QVERIFY(f.cell(0)->iconView()->pixmap().isNull());
    }

    // The course screen is told whether video and chapter rows are allowed.
    void rowOpensTheCourse_data()
    {
        // Mode 0 allows video and chapters and passes weike as true. Mode 1 allows video only when
        // selectable, never chapters, and leaves isHas_weike unset, which is an invalid QVariant.
        QTest::addColumn<qint64>("mode");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<bool>("playVideo");
        QTest::addColumn<bool>("chapters");
        QTest::addColumn<QVariant>("weike");
        QTest::newRow("plan courses") << qint64(0) << false << true << true << QVariant(true);
        QTest::newRow("electives to choose") << qint64(1) << true << true << false << QVariant();
        QTest::newRow("electives shown") << qint64(1) << false << false << false << QVariant();
    }
    void rowOpensTheCourse()
    {
        QFETCH(qint64, mode);
        QFETCH(bool, selectable);
        QFETCH(bool, playVideo);
        QFETCH(bool, chapters);
        QFETCH(QVariant, weike);
        Courses f;
        f.open(mode, selectable);
        // Row 1 is course 2, the elective with weike.
        f.tapRow(1);
        QTRY_VERIFY_WITH_TIMEOUT(
            dynamic_cast<CourseDetailStandIn *>(f.stack->nav->topViewController()),
            TestWaits::kTryMs);
        ViewController *detail = f.stack->nav->topViewController();
        // The list screen passes these values as properties on the pushed detail screen.
        QCOMPARE(detail->property("course_id").toString(), u"2"_s);
        QCOMPARE(detail->property("allowPlayVideo").toBool(), playVideo);
        QCOMPARE(detail->property("allowChapterCourse").toBool(), chapters);
        QCOMPARE(detail->property("isHas_weike"), weike);
    }
};

QTEST_MAIN(TestCourseList)
#include "tst_courselist.moc"
