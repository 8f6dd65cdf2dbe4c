/*
 * Declares the page for one micro-course. It is a QDViewController that also receives the choice
 * from its recommendation list and the taps on its share panel. The list screen hands it a
 * micro-course through the `course` property before pushing it. Sharing runs in a fixed order. The
 * share button starts a picture fetch, the fetch callback creates the panel, and a target sends
 * the content through the share service. Closing slides the panel away before it is deleted. The
 * share fields below carry the link, text and picture from one step to the next, and the flags
 * stop a second panel or a second close.
 */
#pragma once

#include "api/model/microcourse.h"
#include "learning/microcourse/qdmicrocourserecommendviewcontroller.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/share/shareviewmenu.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSharedPointer>

#include <chrono>

class MicroCourseBottomBar;
class MicroCourseInfoView;
class MicroCoursePlayer;
class MicroSummaryModel;
class QDMicroCourseCommentViewController;
class QPushButton;
class SegmentedControl;
struct ShareContent;
class XReplyView;

// The page of one micro-course ("微课播放页面"): the video at the top, played in the page, and
// below it three segments: the information, the comments and recommended micro-courses. The
// learner likes the lesson, writes comments (signed in) and shares it from here. `course` is
// set before the page loads.
class QDMicroCourseDetailViewController final : public QDViewController,
                                                public QDMicroCourseRecommendDeleagte,
                                                public ShareViewMenuDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDMicroCourseDetailViewController)
    Q_PROPERTY(QSharedPointer<MicroCourseListModel> course READ course WRITE setCourse)
public:
    enum Segment { Information = 0, Comments = 1, Recommendations = 2 };
    static constexpr int kAddCommentSide = 50;
    static constexpr int kAddCommentMargin = 8;
    static constexpr char kCommentPlaceholder[] = "评论(不超过500字)";
    static constexpr char kHideNotification[] = "HIDE";
    // How long the share panel slides downward before it is deleted. During this time m_vc still
    // points to the panel, so onTapShare refuses to open another.
    static constexpr std::chrono::milliseconds kShareCloseDuration {350};

    explicit QDMicroCourseDetailViewController(QWidget *parent = nullptr);
    ~QDMicroCourseDetailViewController() override;

    QSharedPointer<MicroCourseListModel> course() const { return m_course; }
    // The micro-course list sets this through the "course" property just before pushing the page.
    void setCourse(const QSharedPointer<MicroCourseListModel> &course) { m_course = course; }
    // The lesson's summary from the server, once it came.
    QSharedPointer<MicroSummaryModel> summary() const;

    // Storyboard actions.
    void onSelectChange(int index);
    void onTapLike();
    // Does nothing when there is no course, when a panel shows or is closing, or while the share
    // picture is still being fetched.
    void onTapShare();
    void onTapPost();
    // QDMicroCourseRecommendDeleagte
    void MCRrcommendDidSelect(const QSharedPointer<MicroCourseListModel> &course) override;
    // ShareViewMenuDelegate
    void shareSinClick() override;
    // Both WeChat targets send the course name with the landing-page link. Sina instead sends
    // m_shareName, which already contains the link.
    void shareWinXinClick() override;
    void shareWinXinFrinedClick() override;
    void shareQQClick() override;
    void shareQQZoneClick() override;
    // Sends the description as the text and the course name as the email title.
    void shareMessagedClick() override;
    // Starts the slide-away through removeSHareView, which also detaches the panel's delegate so
    // no further taps arrive.
    void shareCloseClick() override;

    // Parts of the page (tests).
    MicroCoursePlayer *player() const { return m_player; }
    QWidget *videoSpanView() const { return m_videoSpanView; }
    SegmentedControl *segmentControl() const { return m_segmentControl; }
    QWidget *infoSpanView() const { return m_infoSpanView; }
    MicroCourseInfoView *infoScrollview() const { return m_infoScrollview; }
    MicroCourseBottomBar *bottomSpanView() const { return m_bottomSpanView; }
    QPushButton *addCommentButton() const { return m_addCommentButton; }
    QDMicroCourseCommentViewController *commentVC() const { return m_commentVC; }
    QDMicroCourseRecommendViewController *recomendVC() const { return m_recomendVC; }
    // The comment overlay, once the comments were shown.
    XReplyView *replayView() const { return m_replayView; }
    // The share panel while it shows.
    ShareViewMenu *shareMenu() const { return m_vc; }

signals:
    void summaryLoaded(bool ok);
    void likeFinished(bool ok);
    void commentPosted(bool ok);
    // The share panel showed, with the picture prepared for it.
    void sharePanelShown();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void buildPage();
    void layoutPage();
    void createSummaryDataSource();
    void fillData();
    void fillLike();
    void setUpcommentVC();
    void setUpRecommendVC();
    void dropComments();
    void dropRecommendations();
    void sendComment(const QString &text);
    void setFullScreen(bool fullScreen);
    void shareTextName();
    void showShareView();
    // Copies the content and adds the picture URL before handing it to the share service. It then
    // closes the panel at once. The service's own close callback calls removeSHareView again,
    // which the guards turn into a no-op.
    void shareTo(const char *platform, const ShareContent &content);
    void removeSHareView();

    QSharedPointer<MicroCourseListModel> m_course;
    QList<QSharedPointer<MicroSummaryModel>> m_summaryArray;

    QWidget *m_videoSpanView = nullptr;
    SegmentedControl *m_segmentControl = nullptr;
    QWidget *m_infoSpanView = nullptr;
    MicroCourseInfoView *m_infoScrollview = nullptr;
    MicroCourseBottomBar *m_bottomSpanView = nullptr;
    QPushButton *m_addCommentButton = nullptr;
    MicroCoursePlayer *m_player = nullptr;
    // QPointer fields read null once their controller is destroyed, so each use must check them.
    QPointer<QDMicroCourseCommentViewController> m_commentVC;
    QPointer<QDMicroCourseRecommendViewController> m_recomendVC;
    XReplyView *m_replayView = nullptr;
    bool m_posting = false;

    // The open share panel. It is cleared only when the slide-away finishes and the field still
    // points to that same panel.
    QPointer<ShareViewMenu> m_vc;
    // True from the start of the picture fetch until its callback runs. This blocks a second
    // fetch.
    bool m_preparingShare = false;
    // True while the close animation runs. Both the direct close and the share client's close
    // callback may arrive, and this keeps them to one animation.
    bool m_closingShare = false;
    // Rebuilt from the course id at each share. WeChat, QQ and QZone use it as their URL.
    QString m_shareLink;
    QString m_shareName;
    // Picture bytes attached as the image to every target. It is cleared before each fetch so an
    // earlier course's picture never goes with a new share.
    QByteArray m_data;
};
