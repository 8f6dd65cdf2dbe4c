/*
 * Shows one training plan: a header with its name, status picture, days left and what its
 * assessment still needs, and over it a two-page paging view with the courses (chosen courses
 * above, electives below) and the exams. Plan info is read from the disk cache first, then asked
 * of the server; each good reply is cached and fills the screen on the next turn of the event
 * loop. reloadPlan fetches the plan list again to refresh the plan's status, then reloads the
 * info. Each tab switch throws both tab controllers away and builds the chosen one anew. The pay
 * button only emits payTapped; the order screens listening to it do the rest.
 */
#include "training/plans/qdtraindetailviewcontroller.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "kit/cache/sximagecache.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/categories/uiimage_utility.h"
#include "kit/categories/uiview_sideborder.h"
#include "learning/study/playcheckpoint.h"
#include "platform/ui/pagingscrollview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/segmentedcontrol.h"
#include "shell/widgets/xbutton.h"
#include "training/courses/qdcourselistviewcontroller.h"
#include "training/exams/qdtrainexaminfoviewcontroller.h"
#include "training/orders/planpurchase.h"
#include "training/plans/nsdate_helper.h"
#include "training/showchildren.h"
#include "training/text/attributedlabel.h"
#include "training/text/numbertext.h"
#include "training/text/qdtextcolor.h"
#include "training/trainingstyle.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {
constexpr int kMargin = 12;
constexpr int kStatusSide = 56;
constexpr int kSegmentTop = 88;
constexpr int kSegmentHeight = 30;
constexpr int kTabsTop = kSegmentTop + kSegmentHeight + 10;
} // namespace

QDTrainDetailViewController::QDTrainDetailViewController(QWidget *parent)
    : QDViewController(parent)
    , m_purchase(new PlanPurchase(this))
{
    setTitle(u"培训任务详情"_s);
}

QDTrainDetailViewController::~QDTrainDetailViewController()
{
    ProgressHUD::dismiss();
}

QDCourseListViewController *QDTrainDetailViewController::selectedCourseVC() const
{
    return m_selectedCourseVC;
}

QDTrainExamInfoViewController *QDTrainDetailViewController::examInfoVC() const
{
    return m_examInfoVC;
}

QDCourseListViewController *QDTrainDetailViewController::unSelectedCourseVC() const
{
    return m_unSelectedCourseVC;
}

QString QDTrainDetailViewController::cacheKey() const
{
    // Each plan's info is cached under its own id, so a reply stored by reloadData is shown at
    // once by the next screen of the same plan.
    return u"QDPlanInfo_%1"_s.arg(m_plan ? m_plan->id : QString());
}

void QDTrainDetailViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    buildHeader();
    m_contentView = new PagingScrollView(this);
    connect(m_contentView, &PagingScrollView::pageChanged, this,
        &QDTrainDetailViewController::onPageChanged);
    // The bar is parented on the paging view's content, so it must be built after m_contentView
    // exists.
    buildBottomBar();
    reloadView();

    // Cached info shows the exams before the server answers; reloadData shows the HUD only when
    // nothing was cached.
    m_plan_info = DiskCacheHelper::objectForKey<QDPlanInfo>(cacheKey());
    m_arrExam = m_plan_info ? m_plan_info->exams : Exams();
    reloadData();
    saveProgress();
    // Builds the courses tab now; the server's reply fills it later through setPlan and
    // setCourses.
    onSelectChange(kCoursesTab);
    showMadeChildren(this);
    // layoutViews does nothing until m_contentView exists, so a resize before this point is caught
    // up here.
    layoutViews(); // the screen may have its size already
}

void QDTrainDetailViewController::buildHeader()
{
    m_nameLabel = new QLabel(this);
    m_nameLabel->setTextFormat(Qt::PlainText); // plan names come from the server
    m_nameLabel->setFont(Style::font(17, true));
    m_statusTagImageView = new QLabel(this);
    m_statusTagImageView->setScaledContents(true);
    m_timeInfoLabel = new AttributedLabel(this);
    m_examInfoLabel = new AttributedLabel(this);
    m_segment = new SegmentedControl({u"课程"_s, u"考试"_s}, this);
    m_segment->setTintColor(Style::themeColor());
    m_segment->setUnselectedTitleColor(TrainingStyle::segmentTitleColor());
    m_segment->setSelectedSegmentIndex(kCoursesTab);
    connect(m_segment, &SegmentedControl::valueChanged, this,
        &QDTrainDetailViewController::onSelectChange);
}

void QDTrainDetailViewController::buildBottomBar()
{
    m_bottomActionView = new QWidget(m_contentView->contentView());
    m_bottomActionView->setAutoFillBackground(true);
    QPalette p = m_bottomActionView->palette();
    p.setColor(QPalette::Window, Qt::white);
    m_bottomActionView->setPalette(p);
    UIViewSideBorder::setTopBorder(m_bottomActionView, true);
    m_seletedInfoLable = new QLabel(m_bottomActionView);
    m_seletedInfoLable->setTextFormat(Qt::PlainText);
    m_seletedInfoLable->setFont(Style::font(TrainingStyle::kBottomBarFontSize));
    m_seletedInfoLable->setGeometry(8, 20, 200, 20);
    m_payButton = new XButton(m_bottomActionView);
    m_payButton->setAutoFillBackground(true);
    QPalette pay = m_payButton->palette();
    pay.setColor(QPalette::Window, Style::themeColor());
    pay.setColor(QPalette::Button, Style::themeColor());
    pay.setColor(QPalette::ButtonText, Qt::white);
    m_payButton->setPalette(pay);
    connect(m_payButton, &QAbstractButton::clicked, this, &QDTrainDetailViewController::onTapPay);
}

void QDTrainDetailViewController::viewWillAppear(bool animated)
{
    QDViewController::viewWillAppear(animated);
    // Back from an exam: its status and the attempts left have changed on the server.
    if (std::exchange(m_examOpened, false))
        reloadData();
}

void QDTrainDetailViewController::viewDidDisappear(bool animated)
{
    QDViewController::viewDidDisappear(animated);
    ProgressHUD::dismiss();
}

void QDTrainDetailViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    layoutViews();
}

void QDTrainDetailViewController::layoutViews()
{
    // A resize can arrive before viewDidLoad has built the widgets.
    if (!m_contentView)
        return;
    const int w = width();
    // The name and time labels stop short of the status square on the right: at width 375 they get
    // 375 - 36 - 56 = 283.
    m_nameLabel->setGeometry(kMargin, 10, w - 3 * kMargin - kStatusSide, 24);
    m_statusTagImageView->setGeometry(w - kMargin - kStatusSide, 8, kStatusSide, kStatusSide);
    m_timeInfoLabel->setGeometry(kMargin, 38, w - 3 * kMargin - kStatusSide, 20);
    m_examInfoLabel->setGeometry(kMargin, 62, w - 2 * kMargin, 18);
    m_segment->setGeometry(kMargin, kSegmentTop, w - 2 * kMargin, kSegmentHeight);
    m_contentView->setGeometry(0, kTabsTop, w, height() - kTabsTop);
    layoutTabs();
}

void QDTrainDetailViewController::layoutTabs()
{
    const int w = m_contentView->width();
    const int h = m_contentView->height();
    const int bar = TrainingStyle::kBottomBarHeight;
    // Both pages sit side by side; after a resize the offset keeps the selected page in view
    // (width 375 on the exams tab: offset 375). qMax keeps a selected index of -1 at offset 0.
    m_contentView->setContentWidth(2 * w);
    m_bottomActionView->setGeometry(0, h - bar, w, bar);
    // When courses can be chosen, the button takes the right half and leaves the left half for the
    // count of chosen electives.
    if (m_courseStatus)
        m_payButton->setGeometry(w / 2, 8, w / 2 - 8, 44);
    else
        m_payButton->setGeometry(8, 8, w - 16, bar - 16);
    fitCoursesPage();
    m_bottomActionView->raise();
    m_contentView->setContentOffsetX(qMax(0, m_segment->selectedSegmentIndex()) * w);
}

void QDTrainDetailViewController::fitCoursesPage()
{
    if (!m_unSelectedCourseVC)
        return;
    // The electives take the lower half of the courses page above the bar.
    const int w = m_contentView->width();
    // The two lists share the height above the bar equally: with a content height of 600 and a bar
    // of 50, each gets 275.
    const int electivesTop = (m_contentView->height() - TrainingStyle::kBottomBarHeight) / 2;
    if (m_selectedCourseVC)
        m_selectedCourseVC->setGeometry(0, 0, w, electivesTop);
    m_unSelectedCourseVC->setGeometry(0, electivesTop, w, electivesTop);
    m_unSelectedCourseVC->raise();
}

// --- Loading ---

void QDTrainDetailViewController::reloadData()
{
    if (!m_plan)
        return;
    // m_plansArr may hold a newer object for the same id; the screen adopts it before asking.
    for (const auto &other : std::as_const(m_plansArr)) {
        if (other && other->id == m_plan->id) {
            m_plan = other;
            break;
        }
    }
    if (!m_plan_info)
        ProgressHUD::show();
    QDMapiNet::planInfo(m_plan->id, this,
        [this](SXNetOperation *, const QSharedPointer<QDPlanInfo> &info, const QString &errorText) {
            ProgressHUD::dismiss();
            // Success needs both a null error text and a non-null info; anything else keeps
            // whatever was shown from the cache.
            const bool ok = errorText.isNull() && info;
            if (ok) {
                // The reply is cached before the screen changes, so a screen opened later starts
                // from it.
                DiskCacheHelper::setObject(info, cacheKey());
                m_plan_info = info;
                m_arrExam = info->exams;
                // The screen changes after the reply is stored, on the next turn of the loop.
                QTimer::singleShot(0, this, [this] {
                    fillData();
                    if (m_selectedCourseVC) {
                        m_selectedCourseVC->setPlan(m_plan);
                        m_selectedCourseVC->setCourses(m_plan_info->courses);
                    }
                    if (m_examInfoVC)
                        m_examInfoVC->setExamArr(m_arrExam);
                    // Listeners learn the outcome only after the child tabs hold the new courses
                    // and exams.
                    emit planInfoLoaded(true);
                });
                return;
            }
            emit planInfoLoaded(false);
        });
}

void QDTrainDetailViewController::reloadPlan()
{
    if (!m_plan)
        return;
    const QString id = m_plan->id;
    QDMapiNet::planListComplete(
        this, [this, id](SXNetOperation *, const Plans &plans, const QString &errorText) {
            const auto found = std::find_if(plans.cbegin(), plans.cend(),
                [&id](const auto &plan) { return plan && plan->id == id; });
            // A plan missing from the list counts as a failure, even when the request itself
            // succeeded.
            const bool ok = errorText.isNull() && found != plans.cend();
            if (ok) {
                const QSharedPointer<QDPlan> fresh = *found;
                // The plan list shares the old object: it shows the new status too.
                if (m_plan)
                    m_plan->status = fresh->status;
                m_plan = fresh;
                const auto old = std::find_if(m_plansArr.begin(), m_plansArr.end(),
                    [&id](const auto &plan) { return plan && plan->id == id; });
                if (old != m_plansArr.end())
                    *old = fresh;
            }
            emit planReloaded(ok);
            // Runs whether or not the refresh worked, asking for the info of whichever plan is
            // held now.
            reloadData(); // fills the screen anew with the plan held
        });
}

QString QDTrainDetailViewController::missingText(const QDPlan &plan)
{
    // A passed plan shows no requirement line.
    if (plan.hasPassed())
        return u""_s;
    // assess_way 1 counts credits, any other value counts hours: needing 20 hours with 12.5 earned
    // leaves 7.5, printed without decimals as "8".
    const bool credits = plan.assess_way == 1;
    const double missing = double(plan.assess_value) - (credits ? plan.get_scores : plan.get_hours);
    return (credits ? u"需考核%1学分,还需%2学分"_s : u"需考核%1学时,还需%2学时"_s)
        .arg(plan.assess_value)
        .arg(NumberText::noDecimals(missing));
}

void QDTrainDetailViewController::fillData()
{
    if (!m_plan)
        return;
    m_nameLabel->setText(m_plan->name);
    QString image;
    switch (m_plan->status) {
    case 1:
        image = u"train_status_unactivity"_s;
        break;
    case 2:
    case 3:
        image = u"train_status_studing"_s;
        break;
    case 5:
        image = u"train_status_closed"_s;
        break;
    default:
        break; // any other status keeps the picture it had
    }
    if (!image.isEmpty()) {
        m_statusImageName = image;
        m_statusTagImageView->setPixmap(QPixmap::fromImage(SXImageCache::imageNamed(image)));
    }
    const QDTextColor &colour = QDTextColor::sharedInstance();
    // Days are truncated toward zero, so 36 hours left shows 1.
    m_timeInfoLabel->setAttributedText(colour.textColorString(
        u"距离结束还有%1天"_s.arg(NSDateHelper::intervalDaySinceNow(m_plan->end_at)),
        TrainingStyle::kDaysLeftFontSize));
    m_examInfoLabel->setAttributedText(
        colour.textColorString(missingText(*m_plan), TrainingStyle::kMissingFontSize));
    // m_courseStatus is only ever turned on here. It decides whether electives are built and what
    // the button says and where it sits.
    if ((m_plan->pay_method == 1 && m_plan->status == 1) || m_plan->status == 2
        || m_plan->status == 3)
        m_courseStatus = true;
    // A plan with status 1 always returns to the courses tab on each fill.
    if (m_plan->status == 1) {
        m_segment->setSelectedSegmentIndex(kCoursesTab);
        onSelectChange(kCoursesTab);
    }
    // Electives are rebuilt on every fill; reloadView then relabels the button and lays the tabs
    // out again.
    setUpUnSelectedController();
    reloadView();
}

void QDTrainDetailViewController::setUpUnSelectedController()
{
    // The old list leaves the screen and its parent at once, but is deleted only after its pending
    // events.
    if (m_unSelectedCourseVC) {
        m_unSelectedCourseVC->hide();
        m_unSelectedCourseVC->removeFromParentViewController();
        m_unSelectedCourseVC->deleteLater();
        m_unSelectedCourseVC.clear();
    }
    m_seletedInfoLable->clear();
    // Electives appear only when courses can be chosen and the info lists unselected courses.
    if (!m_courseStatus || !m_plan_info || m_plan_info->unselected.isEmpty())
        return;
    auto *electives = new QDCourseListViewController;
    m_unSelectedCourseVC = electives;
    electives->setFitilerSelected(1);
    electives->setPlan(m_plan);
    electives->setSelectable(m_courseStatus);
    electives->setEmptyStr(u"暂无选课信息"_s);
    // The callback keeps only a guarded pointer, so a count reported after the label is gone is
    // ignored.
    const QPointer<QLabel> info(m_seletedInfoLable);
    electives->setOnCourseSelected([info, electives] {
        if (info)
            info->setText(u"已经选择了%1门课"_s.arg(electives->set().size()));
    });
    electives->setCourses(m_plan_info->unselected);
    addChildViewController(electives);
    electives->setParent(m_contentView->contentView());
    electives->show();
    layoutTabs();
}

void QDTrainDetailViewController::reloadView()
{
    // Active courses are chosen; otherwise the learner first joins the plan.
    m_payButton->setText(m_courseStatus ? u"确定选课"_s : u"我要参加"_s);
    // The button's place depends on m_courseStatus, so the layout is redone with the new text.
    layoutTabs();
}

void QDTrainDetailViewController::saveProgress()
{
    PlayCheckpoint::replay();
}

// --- Tabs ---

void QDTrainDetailViewController::removeTab(ViewController *tab)
{
    if (!tab)
        return;
    // Gone from the screen at once; deleted once its events are done.
    if (tab == m_selectedCourseVC)
        m_selectedCourseVC.clear();
    if (tab == m_examInfoVC)
        m_examInfoVC.clear();
    m_contentView->removePage(tab);
    tab->removeFromParentViewController();
    tab->deleteLater();
}

void QDTrainDetailViewController::onSelectChange(int index)
{
    // The control follows a switch made from code or by a swipe (setting it reports nothing).
    if ((index == kCoursesTab || index == kExamsTab) && m_segment->selectedSegmentIndex() != index)
        m_segment->setSelectedSegmentIndex(index);
    if (index == kCoursesTab) {
        // Both tabs are removed and the chosen one is rebuilt, so it always shows the current
        // m_plan_info and m_arrExam.
        removeTab(m_examInfoVC);
        removeTab(m_selectedCourseVC);
        auto *courses = new QDCourseListViewController;
        m_selectedCourseVC = courses;
        courses->setFitilerSelected(0);
        courses->setPlan(m_plan);
        courses->setCourses(
            m_plan_info ? m_plan_info->courses : QDCourseListViewController::Courses());
        courses->setEmptyStr(u"暂无课程信息"_s);
        addChildViewController(courses);
        m_contentView->setPage(kCoursesTab, courses);
        courses->show();
        // Gives the new chosen-courses list the top half, above any electives.
        fitCoursesPage();
    } else if (index == kExamsTab) {
        removeTab(m_selectedCourseVC);
        removeTab(m_examInfoVC);
        auto *exams = new QDTrainExamInfoViewController;
        m_examInfoVC = exams;
        exams->setExamArr(m_arrExam);
        connect(exams, &QDTrainExamInfoViewController::examOpened, this,
            [this] { m_examOpened = true; });
        addChildViewController(exams);
        m_contentView->setPage(kExamsTab, exams);
        exams->show();
        QPalette p = m_contentView->palette();
        p.setColor(QPalette::Window, Style::groupedBackgroundColor());
        m_contentView->setPalette(p);
        // Gives the paging view the grouped background behind the exams page.
        m_contentView->setAutoFillBackground(true);
    }
    // Each new page is added above the bar, so the bar is raised again to stay on top.
    m_bottomActionView->raise();
    if (index == kCoursesTab || index == kExamsTab)
        m_contentView->scrollToPage(index, true);
}

void QDTrainDetailViewController::onPageChanged(int page)
{
    // A swipe that came to rest on the other page switches the tab as a tap would.
    if (page == m_segment->selectedSegmentIndex())
        return;
    m_segment->setSelectedSegmentIndex(page);
    onSelectChange(page);
}

void QDTrainDetailViewController::onTapPay()
{
    // Unlocking or buying the plan is offered by the order screens, which listen here.
    emit payTapped();
}
