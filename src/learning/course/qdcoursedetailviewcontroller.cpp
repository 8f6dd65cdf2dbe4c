#include "learning/course/qdcoursedetailviewcontroller.h"

#include "api/model/course.h"
#include "api/model/microcourse.h"
#include "api/net/qdmapinet.h"
#include "kit/categories/diskcache_helper.h"
#include "learning/course/coursepicturebutton.h"
#include "learning/course/qdcoursesectionlistviewcontroller.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadnetworkgate.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "learning/play/playviewcontroller.h"
#include "learning/slides/slideimageurl.h"
#include "learning/slides/slideprefetch.h"
#include "learning/study/chapterprogressmerge.h"
#include "learning/study/playcheckpoint.h"
#include "learning/study/qdcoursestudyprogress.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/softassert.h"
#include "platform/ui/alertview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/pagingscrollview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/segmentedcontrol.h"
#include "platform/ui/style.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kMargin = 15;
constexpr int kPictureHeight = 170;
constexpr int kSegmentHeight = 29;
constexpr int kDescriptionFontSize = 17;

QString cacheKey(const QString &courseId)
{
    return QStringLiteral("QDCourseInfo_") + courseId;
}

QVariantMap courseFields(const QDCourseInfo &info)
{
    return {{QStringLiteral("id"), info.id}, {QStringLiteral("name"), info.name},
        {QStringLiteral("image_url"), info.image_url.toString(QUrl::FullyEncoded)}};
}

XDownloadState stateOf(const QDChapter &chapter)
{
    return dowloadStateForChapter(*XDownloadManager::sharedInstance(), chapterFields(chapter));
}

} // namespace

QDCourseDetailViewController::QDCourseDetailViewController(QWidget *parent)
    : QDViewController(parent)
{ }

QDCourseDetailViewController::~QDCourseDetailViewController()
{
    if (m_hudShown)
        ProgressHUD::dismiss();
}

bool QDCourseDetailViewController::allowsMobileNetworkDownload()
{
    return DownloadNetworkGate::allowsMobileNetworkDownload();
}

// --- Loading ---

void QDCourseDetailViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Style::backgroundColor());
    setPalette(pal);
    // Written at logout by the settings screen for the download list; a course opened afresh
    // drops it.
    DiskCache::shared().remove(QStringLiteral("kUserNameKey"));

    m_vc = new PlayViewController(this);
    m_downloadGate = new DownloadNetworkGate(this);
    m_vc->setRefreshBlock([this] { fillData(); });
    buildHeader();
    // Slide pages of this course's chapters take their pictures from the image cache.
    m_slideImages = std::make_unique<WebViewUrRLProtocol::Registration>();

    // What a player that never closed kept (the window closed, the process ended) comes first.
    PlayCheckpoint::replay();
    m_courseInfo = DiskCacheHelper::objectForKey<QDCourseInfo>(cacheKey(m_courseId));
    // Offline the cached course is all there is: its rows and progress line show what was
    // played here too. The other header texts wait for the server.
    showProgress();
    onSelected(kChapterPage);
    loadData();
}

void QDCourseDetailViewController::loadData()
{
    if (!m_courseInfo) {
        ProgressHUD::show();
        m_hudShown = true;
    }
    QDMapiNet::courseInfo(m_courseId, this,
        [this](SXNetOperation *, const QSharedPointer<QDCourseInfo> &info, const QString &error) {
            const bool hudShown = std::exchange(m_hudShown, false);
            if (!error.isNull() || !info) {
                // With cached chapters on screen the failure stays quiet; without anything
                // the indicator must not spin forever.
                if (hudShown)
                    ProgressHUD::showErrorWithStatus(
                        error.isEmpty() ? QStringLiteral("未知错误") : error);
                markContentLoaded();
                return;
            }
            DiskCacheHelper::setObject(info, cacheKey(m_courseId));
            m_courseInfo = info;
            QDStudyManager::sharedInstance()->loadStudyProgress(m_courseId, info);
            fillData();
            if (hudShown)
                ProgressHUD::dismiss();
            markContentLoaded();
        });
}

void QDCourseDetailViewController::fillData()
{
    if (!m_courseInfo)
        return;
    const QDCourseInfo &info = *m_courseInfo;
    const bool progressShown = showProgress();
    m_vc->setCourseInfo(m_courseInfo);

    m_courseDescLabel->setText(info.desc);
    m_nameLabel->setText(info.name);
    m_teacherLabel->setText(
        QStringLiteral("讲师:") + (info.teacher ? info.teacher->name : QString()));
    m_timeLabel->setText(QStringLiteral("总时长:%1分钟").arg(info.duration));
    m_emphasesBtn->setVisible(m_hasWeike);
    m_imageButton->setPictureUrl(info.image_url);
    if (!progressShown)
        return;
    // The description takes the height its text needs.
    const int width = std::max(0, m_contentView->width() - 30);
    const QRect needed = m_courseDescLabel->fontMetrics().boundingRect(
        QRect(0, 0, width, 1000), Qt::TextWordWrap, info.desc);
    m_courseDescLabel->setGeometry(20, 10, width, needed.height());
}

// Rows and progress line show a copy of the course with the progress made here that the server
// has not taken yet; the course itself keeps the server's values, which the store merges with.
// False for a chapter course without chapters: nothing to show.
bool QDCourseDetailViewController::showProgress()
{
    if (!m_courseInfo)
        return false;
    m_shownCourse = courseWithLocalProgress(m_courseInfo, *QDStudyManager::sharedInstance());
    if (m_sectionListVC) {
        m_sectionListVC->setCourse_id(m_shownCourse->id);
        m_sectionListVC->setChapters(m_shownCourse->chapters);
    }
    if (!m_allowChapterCourse) {
        m_progressLabel->setText(QStringLiteral("学习进度:0% 已学完0讲"));
        return true;
    }
    if (m_shownCourse->chapters.isEmpty())
        return false;
    // Computed here on the main thread, where the chapter list also writes statuses back.
    const qint64 completed
        = QDCourseStudyProgress::totalSumStudyProgressCompleteCourse(m_shownCourse);
    const int percent = int(QDCourseStudyProgress::studyTime(m_shownCourse));
    m_progressLabel->setText(QStringLiteral("学习进度:%1% 已学完%2讲").arg(percent).arg(completed));
    DiskCache::shared().set(
        QStringLiteral("courseStudyProgress_") + m_courseId, QByteArray::number(percent));
    return true;
}

// --- Header ---

void QDCourseDetailViewController::buildHeader()
{
    m_imageButton = new CoursePictureButton(this);
    connect(m_imageButton, &QAbstractButton::clicked, this,
        &QDCourseDetailViewController::onTapPreviewPlay);
    m_nameLabel = new QLabel(this);
    m_nameLabel->setFont(Style::font(Style::kNavigationTitleFontSize, true));
    m_teacherLabel = new QLabel(this);
    m_timeLabel = new QLabel(this);
    for (QLabel *label : {m_teacherLabel, m_timeLabel}) {
        label->setFont(Style::font(Style::kDetailFontSize));
        label->setStyleSheet(QStringLiteral("color: #888888"));
    }
    m_progressLabel = new QLabel(this);
    m_progressLabel->setFont(Style::font(Style::kDetailFontSize));
    m_progressLabel->setStyleSheet(QStringLiteral("color: #3ec3d5"));
    m_emphasesBtn = new QPushButton(QStringLiteral("微课"), this);
    m_emphasesBtn->setStyleSheet(QStringLiteral(
        "QPushButton { color: #3ec3d5; border: 1px solid #3ec3d5; border-radius: 4px; }"));
    m_emphasesBtn->hide();
    connect(m_emphasesBtn, &QPushButton::clicked, this,
        &QDCourseDetailViewController::emphasesBtnClicked);

    m_segment = new SegmentedControl(
        {QStringLiteral("章节"), QStringLiteral("简介"), QStringLiteral("讲师")}, this);
    m_segment->setTintColor(Style::themeColor());
    m_segment->setUnselectedTitleColor(Qt::lightGray);
    connect(m_segment, &SegmentedControl::valueChanged, this,
        &QDCourseDetailViewController::onSelected);

    m_contentView = new PagingScrollView(this);
    m_contentView->setBounces(false);
    connect(m_contentView, &PagingScrollView::didEndDecelerating, this,
        &QDCourseDetailViewController::pagesCameToRest);
    connect(m_contentView, &PagingScrollView::didEndDragging, this, [this](bool decelerates) {
        hideError(this);
        if (!decelerates)
            pagesCameToRest();
    });
    m_courseDescLabel = new QLabel(this);
    m_courseDescLabel->hide();
    m_courseDescLabel->setWordWrap(true);
    m_courseDescLabel->setFont(Style::font(kDescriptionFontSize));
    m_courseDescLabel->setStyleSheet(QStringLiteral("color: #555555"));
    m_courseDescLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Names, teacher and description come from the server: never read as markup.
    for (QLabel *label :
        {m_nameLabel, m_teacherLabel, m_timeLabel, m_progressLabel, m_courseDescLabel})
        label->setTextFormat(Qt::PlainText);
    layoutHeader();
}

void QDCourseDetailViewController::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    if (m_contentView)
        layoutHeader();
}

void QDCourseDetailViewController::layoutHeader()
{
    const int w = width();
    m_imageButton->setGeometry(0, 0, w, kPictureHeight);
    int y = kPictureHeight + 10;
    m_emphasesBtn->setGeometry(w - kMargin - 70, y, 70, 26);
    m_nameLabel->setGeometry(kMargin, y, w - 2 * kMargin - 80, 24);
    y += 28;
    m_teacherLabel->setGeometry(kMargin, y, w / 2 - kMargin, 18);
    m_timeLabel->setGeometry(w / 2, y, w / 2 - kMargin, 18);
    y += 22;
    m_progressLabel->setGeometry(kMargin, y, w - 2 * kMargin, 18);
    y += 26;
    m_segment->setGeometry(kMargin, y, w - 2 * kMargin, kSegmentHeight);
    const int top = m_segment->geometry().bottom() + 1 + 6;
    m_contentView->setGeometry(0, top, w, std::max(0, height() - top));
    m_contentView->setContentWidth(3 * w);
    m_contentView->scrollToPage(m_segment->selectedSegmentIndex());
}

// --- Pages ---

void QDCourseDetailViewController::onSelected(int index)
{
    index = std::clamp(index, kChapterPage, kTeacherPage);
    m_segment->setSelectedSegmentIndex(index);
    switch (index) {
    case kChapterPage:
        removePage(m_detailView);
        removePage(m_teachVC);
        setUpChapterControl();
        break;
    case kDescriptionPage:
        removePage(m_teachVC);
        removePage(m_sectionListVC);
        setUpCourseSummaryControl();
        break;
    case kTeacherPage:
        removePage(m_sectionListVC);
        removePage(m_detailView);
        setUpTeacherCourseSummaryControl();
        break;
    }
    m_contentView->scrollToPage(index, true);
}

void QDCourseDetailViewController::removePage(QWidget *page)
{
    if (!page)
        return;
    if (auto *screen = qobject_cast<ViewController *>(page))
        screen->removeFromParentViewController();
    m_contentView->removePage(page);
    if (page == m_detailView) {
        // Kept for the next description page.
        m_courseDescLabel->setParent(this);
        m_courseDescLabel->hide();
    }
    page->deleteLater();
}

void QDCourseDetailViewController::pagesCameToRest()
{
    const int page = m_contentView->currentPage();
    if (page == m_segment->selectedSegmentIndex())
        return;
    if (page == kDescriptionPage || page == kTeacherPage)
        hideError(this);
    onSelected(page);
}

void QDCourseDetailViewController::setUpChapterControl()
{
    auto *list = qobject_cast<QDCourseSectionListViewController *>(
        ScreenRegistry::instantiate(QStringLiteral("QDCourseSectionListViewController")));
    ZT_ASSERT(list, return );
    list->setFilterCourse(1);
    list->setAllowChapter(m_allowChapterCourse);
    list->setAllowDownload(m_allowPlayVideo);
    if (m_shownCourse) {
        list->setCourse_id(m_shownCourse->id);
        list->setChapters(m_shownCourse->chapters);
    }
    list->setOnSelected(
        [this](qint64, const QSharedPointer<QDChapter> &chapter) { playChapter(chapter); });
    list->setOnDownload([this](qint64 code, const QSharedPointer<QDChapter> &chapter) {
        downloadAction(code, chapter);
    });
    addChildViewController(list);
    m_contentView->setPage(kChapterPage, list);
    m_sectionListVC = list;
}

void QDCourseDetailViewController::setUpCourseSummaryControl()
{
    auto *page = new QWidget;
    m_courseDescLabel->setParent(page);
    m_courseDescLabel->show();
    m_contentView->setPage(kDescriptionPage, page);
    m_detailView = page;
    fillData();
}

void QDCourseDetailViewController::setUpTeacherCourseSummaryControl()
{
    ViewController *teacher
        = ScreenRegistry::instantiate(QStringLiteral("QDCourseTeachViewController"));
    if (!teacher)
        return;
    if (m_courseInfo)
        teacher->setProperty("teacher", QVariant::fromValue(m_courseInfo->teacher));
    addChildViewController(teacher);
    m_contentView->setPage(kTeacherPage, teacher);
    m_teachVC = teacher;
}

// --- Playing ---

void QDCourseDetailViewController::playChapter(const QSharedPointer<QDChapter> &chapter)
{
    if (!m_allowPlayVideo) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("未选择课程，不支持播放"));
        return;
    }
    if (!chapter || chapter->video.isEmpty()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("AA该课程不支持移动端播放"));
        return;
    }
    m_vc->setCourseInfo(m_courseInfo);
    m_vc->playMovie(chapter->video, chapter, m_courseInfo ? m_courseInfo->id : m_courseId);
}

void QDCourseDetailViewController::onTapPreviewPlay()
{
    const QUrl preview = m_courseInfo ? m_courseInfo->preview_url : QUrl();
    if (preview.isEmpty()) {
        AlertView::showAlert(QStringLiteral("提示"), QStringLiteral("暂无预览"), QString(),
            {QStringLiteral("确定")});
        return;
    }
    m_vc->playMovie(preview, {}, m_courseInfo->id);
}

void QDCourseDetailViewController::emphasesBtnClicked()
{
    if (!m_courseInfo)
        return;
    QDMapiNet::course(m_courseInfo->weike_id, this,
        [this](SXNetOperation *, const QSharedPointer<MicroCourseListModel> &course,
            const QString &error) {
            if (!error.isNull()) {
                ProgressHUD::showErrorWithStatus(error);
                return;
            }
            ViewController *detail
                = ScreenRegistry::instantiate(QStringLiteral("QDMicroCourseDetailViewController"));
            if (detail && navigationController()) {
                detail->setProperty("course", QVariant::fromValue(course));
                navigationController()->pushViewController(detail, true);
            } else {
                delete detail;
            }
            ProgressHUD::dismiss();
        });
}

// --- Downloads ---

void QDCourseDetailViewController::downloadAction(
    qint64 code, const QSharedPointer<QDChapter> &chapter)
{
    if (!chapter)
        return;
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    // Pausing needs no network; starting and resuming ask it first (mobile data, none).
    const bool pause = code == QDCourseSectionListViewController::kPause
        || (code != QDCourseSectionListViewController::kResume
            && stateOf(*chapter) == XDownloadStateDownloading);
    if (pause) {
        pauseDownloadChapter(manager, chapterFields(*chapter));
        if (m_sectionListVC)
            m_sectionListVC->fillData();
        return;
    }
    if (code != QDCourseSectionListViewController::kResume
        && stateOf(*chapter) == XDownloadStateFinished)
        return;
    const bool resume = code == QDCourseSectionListViewController::kResume;
    m_downloadGate->ask([this, chapter, resume] { startDownload(chapter, resume); });
}

void QDCourseDetailViewController::startDownload(
    const QSharedPointer<QDChapter> &chapter, bool resume)
{
    XDownloadManager &manager = *XDownloadManager::sharedInstance();
    if (resume)
        continueDownload(manager, chapterFields(*chapter));
    // A chapter the store could not record (a full disk) does not start; the learner is told.
    const QString error = m_courseInfo
        ? downloadOfCourseInfo(manager, chapterFields(*chapter), courseFields(*m_courseInfo))
        : QString();
    if (error.isEmpty())
        prefetchSlides(chapter->slides);
    else
        ProgressHUD::showErrorWithStatus(error);
    if (m_sectionListVC)
        m_sectionListVC->fillData();
}

void QDCourseDetailViewController::viewWillDisappear(bool animated)
{
    QDViewController::viewWillDisappear(animated);
    // A pending download question ends when the screen is covered or left.
    m_downloadGate->cancel();
}
