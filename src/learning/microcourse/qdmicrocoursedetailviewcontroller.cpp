/*
 * Runs the micro-course page: a 16:9 video area on top, a segmented control that switches among an
 * info view, a comment list and a recommendation list, and a bottom bar with like and share.
 * viewDidLoad builds the widgets, creates the player inside the video area, lays the page out and
 * asks for the course summary. The reply stores the summary, starts the video and fills the info
 * and like views. The two lists are child view controllers created afresh on each selection and
 * dropped when another segment is chosen, and one reply overlay posts comments. Full-screen
 * switching and the appearance hooks hide, pause, restart or tear down the player.
 */
#include "learning/microcourse/qdmicrocoursedetailviewcontroller.h"

#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "kit/cache/sximagecache.h"
#include "kit/categories/uicolor_hexstring.h"
#include "learning/microcourse/microcourseinfoview.h"
#include "learning/microcourse/microcourseplayer.h"
#include "learning/microcourse/qdmicrocoursecommentviewcontroller.h"
#include "learning/microcourse/qdmicrocoursecommentviewmodel.h"
#include "platform/core/notificationcenter.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/style.h"
#include "shell/reply/xreplyview.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "shell/widgets/xbutton.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Likes of a micro-course are of type 4.
constexpr quint64 kCourseLikeType = 4;
constexpr int kSegmentHeight = 40;

// A list shown in or taken off a page that already shows appears or disappears with it there
// and then (its page log, its loaded signal); one shown while the page is away appears with it.
void showChild(ViewController *page, ViewController *child)
{
    child->show();
    if (page->isAppeared()) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    }
}

void dropChild(ViewController *child)
{
    if (child->isAppeared()) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
    child->removeFromParentViewController();
    child->hide();
    // deleteLater waits for the event loop, so any call from the child still on the stack
    // completes before it is deleted.
    child->deleteLater();
}

} // namespace

QDMicroCourseDetailViewController::QDMicroCourseDetailViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(QStringLiteral("微课"));
    setLoadsContent(true);
}

QDMicroCourseDetailViewController::~QDMicroCourseDetailViewController() = default;

QSharedPointer<MicroSummaryModel> QDMicroCourseDetailViewController::summary() const
{
    // The summary is the last stored entry; it stays null until the detail reply brings one.
    return m_summaryArray.isEmpty() ? nullptr : m_summaryArray.last();
}

void QDMicroCourseDetailViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    buildPage();
    // The player is placed inside m_videoSpanView, so buildPage has to run first.
    m_player = new MicroCoursePlayer(this, m_videoSpanView);
    m_player->setFullScreenHandler([this](bool fullScreen) { setFullScreen(fullScreen); });
    layoutPage();
    // The summary request comes last because fillData sizes and starts the player that was just
    // created.
    createSummaryDataSource();
}

void QDMicroCourseDetailViewController::buildPage()
{
    m_videoSpanView = new QWidget(this);
    m_segmentControl = new SegmentedControl(
        {QStringLiteral("简介"), QStringLiteral("评论"), QStringLiteral("推荐")}, this);
    m_segmentControl->setTintColor(UIColorHexString::colorWithHexString(QStringLiteral("#3ec3d5")));
    m_segmentControl->setUnselectedTitleColor(Qt::lightGray);
    m_segmentControl->setSelectedSegmentIndex(Information);
    connect(m_segmentControl, &SegmentedControl::valueChanged, this,
        &QDMicroCourseDetailViewController::onSelectChange);

    m_infoSpanView = new QWidget(this);
    m_infoScrollview = new MicroCourseInfoView(m_infoSpanView);
    m_bottomSpanView = new MicroCourseBottomBar(this);
    connect(m_bottomSpanView->likeButton(), &XButton::clicked, this,
        &QDMicroCourseDetailViewController::onTapLike);
    connect(m_bottomSpanView->shareButton(), &QPushButton::clicked, this,
        &QDMicroCourseDetailViewController::onTapShare);

    m_addCommentButton = new QPushButton(this);
    m_addCommentButton->setFlat(true);
    m_addCommentButton->setIcon(
        QPixmap::fromImage(SXImageCache::imageNamed(QStringLiteral("channel_bbs_write_normal"))));
    m_addCommentButton->setIconSize(QSize(kAddCommentSide, kAddCommentSide));
    m_addCommentButton->hide();
    connect(m_addCommentButton, &QPushButton::clicked, this,
        &QDMicroCourseDetailViewController::onTapPost);
    // The page may already show when it loads; its parts then show only when told to.
    for (QWidget *part : {m_videoSpanView, static_cast<QWidget *>(m_segmentControl), m_infoSpanView,
             static_cast<QWidget *>(m_infoScrollview), static_cast<QWidget *>(m_bottomSpanView)})
        part->show();
}

void QDMicroCourseDetailViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    // A resize before viewDidLoad has no widgets to place yet.
    if (m_videoSpanView)
        layoutPage();
}

void QDMicroCourseDetailViewController::layoutPage()
{
    // In full screen only the video is placed, filling the page; setFullScreen hides the other
    // parts.
    if (m_player && m_player->isFullcreen()) {
        m_videoSpanView->setGeometry(rect());
        m_player->loadSubviewFrame();
        return;
    }
    const int w = width();
    // The video is 16:9: a 375-wide page gives 375*9/16 = 210 after integer division of 210.9.
    const int videoHeight = w * 9 / 16;
    m_videoSpanView->setGeometry(0, 0, w, videoHeight);
    // The control is inset 10 at the sides and 6 at the top of its 40-pixel band, leaving 40-12 =
    // 28 for its height.
    m_segmentControl->setGeometry(10, videoHeight + 6, w - 20, kSegmentHeight - 12);
    const int infoTop = videoHeight + kSegmentHeight;
    const int bottomTop = height() - MicroCourseBottomBar::kHeight;
    m_bottomSpanView->setGeometry(0, bottomTop, w, MicroCourseBottomBar::kHeight);
    // max stops the info area from getting a negative height when the page is too short for both
    // the video and the bar.
    m_infoSpanView->setGeometry(0, infoTop, w, std::max(0, bottomTop - infoTop));
    m_infoScrollview->setGeometry(m_infoSpanView->rect());
    // Each list takes exactly the rectangle of the info area it replaces.
    for (ViewController *child : {static_cast<ViewController *>(m_commentVC.data()),
             static_cast<ViewController *>(m_recomendVC.data())}) {
        if (child)
            child->setGeometry(m_infoSpanView->geometry());
    }
    // Above the bottom bar, so the share button stays in reach.
    m_addCommentButton->setGeometry(w - kAddCommentMargin - kAddCommentSide,
        bottomTop - kAddCommentMargin - kAddCommentSide, kAddCommentSide, kAddCommentSide);
    // raise keeps the button above lists that were added as siblings after it.
    m_addCommentButton->raise();
    if (m_replayView)
        m_replayView->setGeometry(rect());
    if (m_vc)
        m_vc->setGeometry(rect());
    if (m_player)
        m_player->loadSubviewFrame();
}

void QDMicroCourseDetailViewController::createSummaryDataSource()
{
    // Without a course nothing is requested, and the page is marked loaded so that its loading
    // state ends.
    if (!m_course) {
        markContentLoaded();
        return;
    }
    QDMapiNet::getMicroCourseDetail(m_course->id, this,
        [this](SXNetOperation *, const QSharedPointer<MicroSummaryModel> &model,
            const QString &errorText) {
            // Without a summary the page stays unfilled and plays nothing.
            if (model) {
                // The summary replaces the stored one instead of being appended, so the array
                // holds only the latest summary.
                m_summaryArray = {model};
                fillData();
            } else if (!errorText.isNull()) {
                ProgressHUD::showErrorWithStatus(errorText);
            }
            markContentLoaded();
            emit summaryLoaded(!model.isNull());
        });
}

void QDMicroCourseDetailViewController::fillData()
{
    const auto current = summary();
    if (!current)
        return;
    // The video comes from the course's URL, not from the summary.
    if (m_player && m_course) {
        m_player->loadSubviewFrame();
        m_player->play(m_course->video_url);
    }
    m_infoScrollview->fill(*current);
    fillLike();
}

void QDMicroCourseDetailViewController::fillLike()
{
    const auto current = summary();
    if (!current)
        return;
    m_bottomSpanView->likeLabel()->setText(QStringLiteral("已赞:%1次").arg(current->votes));
    m_bottomSpanView->likeButton()->setSelected(current->has_voted);
}

void QDMicroCourseDetailViewController::onSelectChange(int index)
{
    // Each case drops the lists that were not chosen. Only setUpcommentVC shows the add-comment
    // button.
    switch (index) {
    case Information:
        dropComments();
        dropRecommendations();
        m_infoSpanView->show();
        m_addCommentButton->hide();
        break;
    case Comments:
        m_infoSpanView->hide();
        dropRecommendations();
        setUpcommentVC();
        break;
    case Recommendations:
        m_infoSpanView->hide();
        dropComments();
        setUpRecommendVC();
        m_addCommentButton->hide();
        break;
    default:
        break;
    }
}

void QDMicroCourseDetailViewController::setUpcommentVC()
{
    // Every selection shows a freshly loaded list of the lesson shown now.
    dropComments();
    auto *comments = new QDMicroCourseCommentViewController;
    comments->setCourse(m_course);
    comments->setPushStatus(false);
    // The list becomes a child widget of the page before it is registered as a child controller
    // and sized to the info area.
    comments->setParent(this);
    addChildViewController(comments);
    comments->setGeometry(m_infoSpanView->geometry());
    m_commentVC = comments;
    showChild(this, comments);
    m_addCommentButton->show();
    m_addCommentButton->raise();
    // One overlay serves every comment list of the page, so a draft survives switching segments.
    if (!m_replayView) {
        m_replayView = new XReplyView(rect(), this);
        m_replayView->inputSpanView()->inputView()->setPlaceholderText(
            QString::fromUtf8(kCommentPlaceholder));
        // sendComment reads m_course when the text is sent, so after a recommendation switch a
        // comment goes to the course shown then.
        m_replayView->setSendBlock([this](const QString &text) { sendComment(text); });
    }
}

void QDMicroCourseDetailViewController::setUpRecommendVC()
{
    dropRecommendations();
    auto *recommendations = new QDMicroCourseRecommendViewController;
    // The list is made for the course shown now, and the page is its delegate, so a pick reaches
    // MCRrcommendDidSelect.
    recommendations->setDelegate(this);
    recommendations->setFID(m_course ? m_course->id : QString());
    recommendations->setParent(this);
    addChildViewController(recommendations);
    recommendations->setGeometry(m_infoSpanView->geometry());
    m_recomendVC = recommendations;
    showChild(this, recommendations);
}

void QDMicroCourseDetailViewController::dropComments()
{
    if (QDMicroCourseCommentViewController *comments = m_commentVC.data()) {
        // The pointer is cleared before the list is dropped, so nothing reaches the list through
        // it while it is being removed.
        m_commentVC.clear();
        dropChild(comments);
    }
}

void QDMicroCourseDetailViewController::dropRecommendations()
{
    if (QDMicroCourseRecommendViewController *recommendations = m_recomendVC.data()) {
        m_recomendVC.clear();
        dropChild(recommendations);
    }
}

void QDMicroCourseDetailViewController::onTapPost()
{
    // The overlay opens only for a logged-in learner, and only once the comment segment has
    // created it.
    if (!check_login(this) || !m_replayView)
        return;
    m_replayView->show();
}

void QDMicroCourseDetailViewController::sendComment(const QString &text)
{
    // One post at a time: a second tap on "发送" while the first is on its way posts nothing.
    if (text.isEmpty() || !m_course || m_posting)
        return;
    // m_posting is cleared in the reply whatever the outcome, so a failed post can be sent again.
    m_posting = true;
    QDMicroCourseCommentViewModel::postComment(
        text, m_course->id, this, [this](bool ok, const QString &errorText) {
            m_posting = false;
            if (ok) {
                // The new comment shows in a list loaded afresh; the next one starts empty.
                if (m_commentVC)
                    m_commentVC->reloadData();
                // The text is cleared before the overlay is dismissed, so the next time it opens
                // it starts empty.
                m_replayView->cleanText();
                m_replayView->dismiss();
            } else {
                // The overlay stays open with the learner's text, to send again.
                ProgressHUD::showErrorWithStatus(
                    errorText.isEmpty() ? QStringLiteral("评论失败") : errorText);
            }
            emit commentPosted(ok);
        });
}

void QDMicroCourseDetailViewController::onTapLike()
{
    const auto current = summary();
    // A summary already liked or not yet loaded is ignored before the login check.
    if (!current || current->has_voted || !check_login(this))
        return;
    QDMapiNet::like(kCourseLikeType, current->id, this,
        [this, current](SXNetOperation *, bool ok, const QString &) {
            // Only the count and the button change; the video goes on.
            if (ok) {
                current->has_voted = true;
                current->votes += 1;
                fillLike();
            }
            emit likeFinished(ok);
        });
}

void QDMicroCourseDetailViewController::MCRrcommendDidSelect(
    const QSharedPointer<MicroCourseListModel> &course)
{
    // Nothing changes for a null pick, a pick without an id, or the course already shown.
    if (!course || course->id.isEmpty() || (m_course && course->id == m_course->id))
        return;
    m_course = course;
    // Only the summary and the video change. An open list keeps the earlier course until its
    // segment is chosen again.
    createSummaryDataSource();
}

void QDMicroCourseDetailViewController::setFullScreen(bool fullScreen)
{
    if (NavigationController *nav = navigationController())
        nav->setNavigationBarHidden(fullScreen, true);
    if (fullScreen) {
        NotificationCenter::defaultCenter()->post(QString::fromLatin1(kHideNotification));
        for (QWidget *part : {static_cast<QWidget *>(m_infoSpanView),
                 static_cast<QWidget *>(m_bottomSpanView), static_cast<QWidget *>(m_segmentControl),
                 static_cast<QWidget *>(m_addCommentButton)})
            part->hide();
        if (m_commentVC)
            m_commentVC->hide();
        if (m_recomendVC)
            m_recomendVC->hide();
        return;
    }
    m_bottomSpanView->show();
    m_segmentControl->show();
    // The layout runs before onSelectChange, so the rebuilt list gets the info area's restored
    // geometry.
    layoutPage();
    // The segment shows again as when it was chosen (the comments load afresh).
    m_infoSpanView->setVisible(m_segmentControl->selectedSegmentIndex() == Information);
    onSelectChange(m_segmentControl->selectedSegmentIndex());
}

void QDMicroCourseDetailViewController::mousePressEvent(QMouseEvent *event)
{
    QDViewController::mousePressEvent(event);
    removeSHareView();
    // Every press on the page reaches the player's tap handler, after the share view is removed.
    if (m_player)
        m_player->clickTap();
}

void QDMicroCourseDetailViewController::viewWillAppear(bool animated)
{
    QDViewController::viewWillAppear(animated);
    // Back from a screen that went over the page (the login gate, a pushed screen): the player
    // was dropped then, so the lesson plays again from its beginning.
    if (m_player && !m_player->mediaPlayer() && m_course && summary()) {
        // The player's frame is set before play, as in fillData.
        m_player->loadSubviewFrame();
        m_player->play(m_course->video_url);
    }
}

void QDMicroCourseDetailViewController::viewWillDisappear(bool animated)
{
    QDViewController::viewWillDisappear(animated);
    // The report screen of a comment leaves the video paused and the page as it was; any other
    // departure ends the video for good.
    if (m_commentVC && m_commentVC->pushStatus()) {
        // The flag is cleared here, so the next departure tears the player down unless it is
        // another report.
        m_commentVC->setPushStatus(false);
        if (m_player)
            m_player->pauseIfPlaying();
        return;
    }
    // teardown runs on every departure except a report, including the full-screen-free back
    // navigation; viewWillAppear restarts the video if the page returns.
    if (m_player)
        m_player->teardown();
}
