/*
 * Fills and lays out one chapter row of the chapter list. setContent first hides or resets every
 * label and the button, then fills the title and length, and goes on to the study badge and
 * download state only when the list allows chapters and the chapter has a study-progress object.
 * Through follow, the cell registers with the shared download manager for its chapter's video
 * address, swapping registrations only when that address changes. Progress callbacks update the
 * hidden percentage label, but only for the current chapter's video. A button click goes up as the
 * "DownloadStat" action with the button, whose "row" property lets the list find the chapter.
 */
#include "learning/course/qdcoursesectioncell.h"

#include "api/model/course.h"
#include "learning/download/chapterfields.h"
#include "learning/download/downloadbutton.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "platform/ui/style.h"

#include <QLabel>

namespace {

constexpr int kMargin = 15;
// With the row height of 60 and a top of 2, the button ends at 58 and leaves 2 pixels below it.
constexpr QSize kButtonSize {56, 56};
constexpr QSize kStatusSize {50, 20};

// Progress is a fraction from 0 to 1, shown as a whole percent: 0.456 becomes 45.6, and format 'f'
// with 0 decimals rounds it to "46".
QString percentText(double progress)
{
    return QStringLiteral("下载进度:%1%").arg(QString::number(progress * 100, 'f', 0));
}

// Turns the status label into a rounded tag with white text; QColor::name() gives the colour in
// #rrggbb form for the style sheet.
void paint(QLabel *label, const QColor &background)
{
    label->setStyleSheet(
        QStringLiteral("color: white; border-radius: 3px; background: %1").arg(background.name()));
}

} // namespace

_QDCourseSectionCell::~_QDCourseSectionCell()
{
    // Unregisters the cell from the shared manager so no download callback reaches it after
    // destruction.
    XDownloadManager::sharedInstance()->removeListener(this);
}

void _QDCourseSectionCell::onInitialize()
{
    setSelectEnable(true);
    setShowBottomLine(true);
    m_name = new QLabel(this);
    m_name->setFont(::Style::font(::Style::kBodyFontSize));
    m_time = new QLabel(this);
    m_time->setFont(::Style::font(::Style::kSmallFontSize));
    m_time->setStyleSheet(QStringLiteral("color: #888888"));
    m_status = new QLabel(this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setFont(::Style::font(11));
    // The percentage is kept up to date but not shown, as the list has always done.
    m_progressText = new QLabel(this);
    m_progressText->hide();
    // With Qt::PlainText, a '<' in a title is shown as it is and is never read as rich text.
    for (QLabel *label : {m_name, m_time, m_status, m_progressText})
        label->setTextFormat(Qt::PlainText); // chapter titles and durations come from the server
    m_notPlayable = new QLabel(QStringLiteral("此课程不支持移动端播放"), this);
    m_notPlayable->setFont(::Style::font(::Style::kSmallFontSize));
    m_notPlayable->setStyleSheet(QStringLiteral("color: #888888"));
    m_notPlayable->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_button = new _DownloadButton(this);
    // The click carries the button itself; the list reads the "row" property that setContent
    // stores on it, so no cell index is needed here.
    connect(m_button, &QAbstractButton::clicked, this,
        [this] { respond("DownloadStat", {QVariant::fromValue(m_button)}); });
}

void _QDCourseSectionCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int w = width();
    // The button sits against the right gutter; for a width of 375 its x is 375 - 15 - 56 = 304.
    m_button->setGeometry(
        w - kMargin - kButtonSize.width(), 2, kButtonSize.width(), kButtonSize.height());
    // The status tag sits 10 pixels left of the button and is centred vertically: x = 304 - 10 -
    // 50 = 244, y = (60 - 20) / 2 = 20.
    m_status->setGeometry(m_button->x() - 10 - kStatusSize.width(),
        (height() - kStatusSize.height()) / 2, kStatusSize.width(), kStatusSize.height());
    // Title and length fill the space from the gutter to 10 pixels before the tag, which gives 244
    // - 10 - 15 = 219 for that width; a narrow row clamps it at 0. The tag's place is used even
    // while the tag is hidden.
    const int textWidth = std::max(0, m_status->x() - 10 - kMargin);
    m_name->setGeometry(kMargin, 10, textWidth, 20);
    m_time->setGeometry(kMargin, 34, textWidth, 16);
    // The not-playable note covers the right half of the row; it only shows when the tag and
    // button stay hidden.
    m_notPlayable->setGeometry(w / 2, 0, w / 2 - kMargin, height());
}

void _QDCourseSectionCell::prepareForReuse()
{
    SXTableViewCell::prepareForReuse();
    // Following an empty address drops the registration for the previous chapter's video before
    // the reused cell gets a new chapter.
    follow({});
    m_chapter.reset();
}

void _QDCourseSectionCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const QVariantMap options = ext.toMap();
    // objectCast yields null for content that is not a QDChapter, which the branch below treats as
    // an empty row.
    m_chapter = content.objectCast<QDChapter>();
    // Everything starts from nothing: the row shows only what this chapter has.
    m_status->hide();
    m_button->hide();
    // Only the finished state selects the button, so it is unselected here; otherwise a reused row
    // would keep the downloaded look.
    m_button->setSelected(false);
    m_notPlayable->hide();
    m_name->show();
    m_time->show();
    if (!m_chapter) {
        m_name->clear();
        m_time->clear();
        follow({});
        return;
    }
    const QDChapter &chapter = *m_chapter;
    m_name->setText(chapter.title);
    m_time->setText(QStringLiteral("时长：") + chapter.duration);
    m_button->setChapter(m_chapter);
    m_button->setProperty("row", options.value(QStringLiteral("row")));
    // The video is followed even when the tag and button stay hidden below, so the percentage
    // keeps up with any row that has a video.
    follow(chapter.video);

    // The list's switch and a JSON-object study_progress are both needed; without either, the row
    // shows only title and length.
    if (!options.value(QStringLiteral("allowChapter")).toBool()
        || !chapter.study_progress.isObject())
        return;
    const bool allowDownload = options.value(QStringLiteral("allowDownload")).toBool();
    const bool hasVideo = !chapter.video.isEmpty();
    if (!hasVideo) {
        // Marked on its own row; the other chapters stay playable.
        m_notPlayable->show();
        return;
    }
    // The study tag and the download button appear together or not at all: without download
    // permission neither shows.
    if (!allowDownload)
        return;
    showStudyState(chapter.studyProgressObject().value(QStringLiteral("status")).toString());
    showDownloadState();
}

void _QDCourseSectionCell::showStudyState(const QString &status)
{
    // Only these three server statuses map to a tag text and colour; any other value leaves the
    // tag hidden as setContent left it.
    if (status == QLatin1StringView("not attempted")) {
        m_status->setText(QStringLiteral("未学习"));
        paint(m_status, QColor(0xaa, 0xaa, 0xaa));
    } else if (status == QLatin1StringView("incomplete")) {
        m_status->setText(QStringLiteral("学习中"));
        paint(m_status, QColor::fromRgbF(0.33f, 0.73f, 0.98f));
    } else if (status == QLatin1StringView("completed")) {
        m_status->setText(QStringLiteral("已学完"));
        paint(m_status, QColor::fromRgbF(0.96f, 0.41f, 0.19f));
    } else {
        return; // a status the list does not know shows no state
    }
    m_status->show();
}

// The state comes from the shared manager through the chapter's fields. The downloading and
// finished states leave the percentage text alone, since progress callbacks keep it current.
void _QDCourseSectionCell::showDownloadState()
{
    const XDownloadManager &manager = *XDownloadManager::sharedInstance();
    const QVariantMap fields = chapterFields(*m_chapter);
    m_button->show();
    m_progressText->setVisible(false);
    switch (dowloadStateForChapter(manager, fields)) {
    case XDownloadStateNone:
        m_button->setImageWithNames({QStringLiteral("undownload")});
        m_button->setText(QStringLiteral("未下载"));
        m_progressText->setText(percentText(0));
        break;
    case XDownloadStatePaused:
        m_button->setImageWithNames({QStringLiteral("waitingdown")});
        m_button->setText(QStringLiteral("待下载"));
        // A paused download shows its stored progress, or 0 when the manager has none for this
        // chapter.
        m_progressText->setText(percentText(progressForChapter(manager, fields).value_or(0)));
        break;
    case XDownloadStateDownloading:
        m_button->setImageWithNames({QStringLiteral("pausedown")});
        m_button->setText(QStringLiteral("下载中"));
        break;
    case XDownloadStateFinished:
        // The finished look comes from an empty image name together with the selected state.
        m_button->setImageWithNames({QString()});
        m_button->setSelected(true);
        m_button->setText(QStringLiteral("已下载"));
        break;
    }
}

// An unchanged address returns at once, so showing the same chapter again does not register twice.
// Going from A to B removes A and adds B; going from B to empty only removes B.
void _QDCourseSectionCell::follow(const QUrl &video)
{
    if (video == m_followed)
        return;
    XDownloadManager *manager = XDownloadManager::sharedInstance();
    if (!m_followed.isEmpty())
        manager->removeListener(this, m_followed);
    m_followed = video;
    if (!video.isEmpty())
        manager->addListener(this, video);
}

void _QDCourseSectionCell::x_downloaderProgress(
    DownloadTask *, const QUrl &fileURL, quint64, quint64, qint64, double progress)
{
    // The address is checked against the current chapter, so a late callback for a video the cell
    // no longer shows changes nothing.
    if (m_chapter && fileURL == m_chapter->video)
        m_progressText->setText(percentText(progress));
}
