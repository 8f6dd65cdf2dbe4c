#pragma once

#include "learning/course/qdcoursesectionlistviewcontroller.h"
#include "learning/slides/webviewurlprotocol.h"
#include "shell/screens/qdviewcontroller.h"

#include <QPointer>
#include <QSharedPointer>

#include <memory>

class CoursePictureButton;
class DownloadNetworkGate;
class PagingScrollView;
class PlayViewController;
class QDChapter;
class QDCourseInfo;
class QLabel;
class QPushButton;
class SegmentedControl;

// One course: picture, name, teacher, length and the learner's progress, and below them three
// pages under a segmented control: the chapters, the description and the teacher. From here
// the learner plays chapters and the preview, downloads chapters and opens the course's
// micro-course.
//
// The last course information received is cached ("QDCourseInfo_<id>"), so a course seen before
// shows its chapters at once while the server is asked again.
class QDCourseDetailViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCourseDetailViewController)
    Q_PROPERTY(QString course_id READ course_id WRITE setCourse_id)
    Q_PROPERTY(bool allowPlayVideo READ allowPlayVideo WRITE setAllowPlayVideo)
    Q_PROPERTY(bool allowChapterCourse READ allowChapterCourse WRITE setAllowChapterCourse)
    Q_PROPERTY(bool isHas_weike READ isHas_weike WRITE setIsHas_weike)
public:
    static constexpr int kChapterPage = 0;
    static constexpr int kDescriptionPage = 1;
    static constexpr int kTeacherPage = 2;

    explicit QDCourseDetailViewController(QWidget *parent = nullptr);
    ~QDCourseDetailViewController() override;

    QString course_id() const { return m_courseId; }
    void setCourse_id(const QString &courseId) { m_courseId = courseId; }
    bool allowPlayVideo() const { return m_allowPlayVideo; }
    void setAllowPlayVideo(bool allow) { m_allowPlayVideo = allow; }
    bool allowChapterCourse() const { return m_allowChapterCourse; }
    void setAllowChapterCourse(bool allow) { m_allowChapterCourse = allow; }
    bool isHas_weike() const { return m_hasWeike; }
    void setIsHas_weike(bool has) { m_hasWeike = has; }

    QSharedPointer<QDCourseInfo> courseInfo() const { return m_courseInfo; }
    PlayViewController *vc() const { return m_vc; }
    QDCourseSectionListViewController *sectionListVC() const { return m_sectionListVC; }
    QWidget *teachVC() const { return m_teachVC; }
    QWidget *detailView() const { return m_detailView; }
    SegmentedControl *segment() const { return m_segment; }
    PagingScrollView *contentView() const { return m_contentView; }
    QLabel *nameLabel() const { return m_nameLabel; }
    QLabel *teacherLable() const { return m_teacherLabel; }
    QLabel *timeLabel() const { return m_timeLabel; }
    QLabel *progressLabel() const { return m_progressLabel; }
    QLabel *courseDescLabel() const { return m_courseDescLabel; }
    QPushButton *emphasesBtn() const { return m_emphasesBtn; }
    CoursePictureButton *imageButton() const { return m_imageButton; }

    void loadData();
    void fillData();
    void onSelected(int index);
    void onTapPreviewPlay();
    void emphasesBtnClicked();

    // "kAllowMobileNetworkDownload" of the user defaults.
    static bool allowsMobileNetworkDownload();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeader();
    void layoutHeader();
    bool showProgress();
    void setUpChapterControl();
    void setUpCourseSummaryControl();
    void setUpTeacherCourseSummaryControl();
    void removePage(QWidget *page);
    void pagesCameToRest();
    void playChapter(const QSharedPointer<QDChapter> &chapter);
    void downloadAction(qint64 code, const QSharedPointer<QDChapter> &chapter);
    void startDownload(const QSharedPointer<QDChapter> &chapter, bool resume);

    QString m_courseId;
    bool m_allowPlayVideo = false;
    bool m_allowChapterCourse = false;
    bool m_hasWeike = false;

    QSharedPointer<QDCourseInfo> m_courseInfo; // as the server sent it; the player shares it
    QSharedPointer<QDCourseInfo> m_shownCourse; // what the rows and the progress line show
    PlayViewController *m_vc = nullptr;
    bool m_hudShown = false;
    DownloadNetworkGate *m_downloadGate = nullptr;
    std::unique_ptr<WebViewUrRLProtocol::Registration> m_slideImages;

    CoursePictureButton *m_imageButton = nullptr;
    QLabel *m_nameLabel = nullptr;
    QLabel *m_teacherLabel = nullptr;
    QLabel *m_timeLabel = nullptr;
    QLabel *m_progressLabel = nullptr;
    QPushButton *m_emphasesBtn = nullptr;
    SegmentedControl *m_segment = nullptr;
    PagingScrollView *m_contentView = nullptr;
    QPointer<QDCourseSectionListViewController> m_sectionListVC;
    QPointer<QWidget> m_teachVC;
    QPointer<QWidget> m_detailView;
    QLabel *m_courseDescLabel = nullptr;
};
