#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>

class AttributedLabel;
class PagingScrollView;
class PlanPurchase;
class QDCourseListViewController;
class QDExamInfo;
class QDPlan;
class QDPlanInfo;
class QDTrainExamInfoViewController;
class QLabel;
class SegmentedControl;
class XButton;

// One training plan ("培训任务详情"): its name, status picture, days left and the credits or
// hours still missing (digits in red), and two tabs on a horizontal pager, the plan's courses
// and its exams, switched by the segmented control or by swiping; each switch builds the tab
// anew from the data held then. The detail ("plan_info") kept under "QDPlanInfo_<plan id>"
// shows first. On opening, the video player's last checkpoint is replayed into the study store.
// The bottom bar of the courses page carries the pay button (PlanPurchase); once the courses
// are active, the plan's elective courses to tick for buying show above it.
class QDTrainDetailViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDTrainDetailViewController)
public:
    using Plans = QList<QSharedPointer<QDPlan>>;
    using Exams = QList<QSharedPointer<QDExamInfo>>;
    static constexpr int kCoursesTab = 0;
    static constexpr int kExamsTab = 1;

    explicit QDTrainDetailViewController(QWidget *parent = nullptr);
    ~QDTrainDetailViewController() override;

    const QSharedPointer<QDPlan> &plan() const { return m_plan; }
    void setPlan(const QSharedPointer<QDPlan> &plan) { m_plan = plan; }
    const Plans &plansArr() const { return m_plansArr; }
    void setPlansArr(const Plans &plans) { m_plansArr = plans; }
    const QSharedPointer<QDPlanInfo> &planInfo() const { return m_plan_info; }
    const Exams &arrExam() const { return m_arrExam; }
    // Whether the plan's courses count as active; once true it stays so on this screen.
    bool courseStatus() const { return m_courseStatus; }

    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *statusTagImageView() const { return m_statusTagImageView; }
    QString statusImageName() const { return m_statusImageName; }
    AttributedLabel *timeInfoLabel() const { return m_timeInfoLabel; }
    AttributedLabel *examInfoLabel() const { return m_examInfoLabel; }
    SegmentedControl *segment() const { return m_segment; }
    PagingScrollView *contentView() const { return m_contentView; }
    QWidget *bottomActionView() const { return m_bottomActionView; }
    QLabel *seletedInfoLable() const { return m_seletedInfoLable; }
    XButton *payButton() const { return m_payButton; }
    // The tab screens; null while the other tab shows.
    QDCourseListViewController *selectedCourseVC() const;
    QDTrainExamInfoViewController *examInfoVC() const;
    // The elective courses to tick for buying, under the plan's courses on the courses page;
    // null unless the plan's courses are active and it offers electives.
    QDCourseListViewController *unSelectedCourseVC() const;
    PlanPurchase *purchase() const { return m_purchase; }

    // Reloads the plan's detail; a success is cached and shown.
    void reloadData();
    // After the plan changed on the server (an unlock, a paid order): the plan itself comes
    // again from "plan_list" (its status), then its detail.
    void reloadPlan();
    // Shows the plan: name, status picture, the two coloured lines, and whether its courses
    // are active.
    void fillData();
    // Replays the player's last checkpoint into the study store.
    void saveProgress();
    // Builds the tab of `index` (0 courses, 1 exams) and pages to it.
    void onSelectChange(int index);
    // Titles and places the pay button for whether the courses are active.
    void reloadView();
    // Builds the elective list anew from the detail held (after every fill of the detail).
    void setUpUnSelectedController();
    // The pay button.
    void onTapPay();

    // "需考核…,还需…" for a plan not yet passed, empty for a passed one: credits when assessed
    // by credits (way 1), hours for any other way.
    static QString missingText(const QDPlan &plan);

signals:
    // A "plan_info" reply was handled.
    void planInfoLoaded(bool ok);
    // A "plan_list" reply of reloadPlan() was handled.
    void planReloaded(bool ok);
    // The pay button was tapped.
    void payTapped();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString cacheKey() const;
    void buildHeader();
    void buildBottomBar();
    void layoutViews();
    void layoutTabs();
    void fitCoursesPage();
    void removeTab(ViewController *tab);
    void onPageChanged(int page);

    QSharedPointer<QDPlan> m_plan;
    bool m_examOpened = false; // an exam was pushed from the exams tab: refresh on return
    Plans m_plansArr;
    QSharedPointer<QDPlanInfo> m_plan_info;
    Exams m_arrExam;
    bool m_courseStatus = false;

    QLabel *m_nameLabel = nullptr;
    QLabel *m_statusTagImageView = nullptr;
    QString m_statusImageName;
    AttributedLabel *m_timeInfoLabel = nullptr;
    AttributedLabel *m_examInfoLabel = nullptr;
    SegmentedControl *m_segment = nullptr;
    PagingScrollView *m_contentView = nullptr;
    QWidget *m_bottomActionView = nullptr;
    QLabel *m_seletedInfoLable = nullptr;
    XButton *m_payButton = nullptr;
    QPointer<QDCourseListViewController> m_selectedCourseVC;
    QPointer<QDTrainExamInfoViewController> m_examInfoVC;
    QPointer<QDCourseListViewController> m_unSelectedCourseVC;
    PlanPurchase *m_purchase;
};
