#include "learning/downloads/downloadcells.h"

#include "api/model/course.h"
#include "kit/categories/stringmd5.h"
#include "learning/download/downloadbutton.h"
#include "platform/core/notificationcenter.h"
#include "platform/image/webimageview.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

namespace {

constexpr int kMargin = 15;
constexpr int kDeleteWidth = 64;
constexpr int kBarHeight = 3;

QPushButton *makeDeleteButton(SXTableViewCell *cell)
{
    auto *button = new QPushButton(QStringLiteral("删除"), cell);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #ff3b30; border: none; }"));
    button->hide();
    return button;
}

bool editingOf(const QVariant &ext)
{
    return ext.toMap().value(QStringLiteral("editing")).toBool();
}

QString percentText(double progress)
{
    return QString::number(progress * 100, 'f', 0) + QLatin1Char('%');
}

} // namespace

// --- Course row ---

void _QDDownloadSessionCell::onInitialize()
{
    setSelectEnable(false);
    setShowBottomLine(true);
    m_image = new QLabel(this);
    m_image->setScaledContents(true);
    m_image->setStyleSheet(QStringLiteral("background: #dde6ea"));
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText); // the server's course name
    m_name->setFont(::Style::font(::Style::kBodyFontSize, true));
    m_detail = new QLabel(this);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setFont(::Style::font(::Style::kSmallFontSize));
    m_detail->setStyleSheet(QStringLiteral("color: #888888"));
    m_delete = makeDeleteButton(this);
    connect(m_delete, &QPushButton::clicked, this,
        [this] { respond("delete", {QVariant::fromValue<QObject *>(this)}); });
}

void _QDDownloadSessionCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    m_image->setGeometry(kMargin, 10, 112, 70);
    const int left = m_image->geometry().right() + 1 + 12;
    const int right = width() - kMargin - (m_delete->isVisible() ? kDeleteWidth : 0);
    m_name->setGeometry(left, 18, std::max(0, right - left), 22);
    m_detail->setGeometry(left, 48, std::max(0, right - left), 18);
    m_delete->setGeometry(width() - kDeleteWidth, 0, kDeleteWidth, height());
}

void _QDDownloadSessionCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const auto row = content.objectCast<DownloadCourseRow>();
    m_name->setText(row ? row->courseName : QString());
    m_detail->setText(QStringLiteral("共%1个文件").arg(row ? row->files : 0));
    WebImageView::setImageWithURL(m_image, row ? row->courseImageUrl : QUrl());
    m_delete->setVisible(editingOf(ext));
    resizeEvent(nullptr);
}

// --- Chapter row ---

_QDDownloadCourseCell::~_QDDownloadCourseCell()
{
    NotificationCenter::defaultCenter()->removeObserver(this);
}

QString _QDDownloadCourseCell::progressNotificationName(const QUrl &url)
{
    return QStringLiteral("kCUPrefix_") + md5String(url.toString(QUrl::FullyEncoded));
}

void _QDDownloadCourseCell::onInitialize()
{
    setSelectEnable(false);
    setShowBottomLine(true);
    m_name = new QLabel(this);
    m_name->setTextFormat(Qt::PlainText); // the server's chapter title
    m_name->setFont(::Style::font(::Style::kDetailFontSize));
    m_progressLabel = new QLabel(this);
    m_progressLabel->setTextFormat(Qt::PlainText);
    m_progressLabel->setFont(::Style::font(::Style::kSmallFontSize));
    m_progressLabel->setStyleSheet(QStringLiteral("color: #888888"));
    m_progressLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_control = new _DownloadButton(this);
    m_control->setImageWithNames({QStringLiteral("waitingdown"), QStringLiteral("pausedown")});
    connect(m_control, &QAbstractButton::clicked, this,
        [this] { respond("onTapControlButton", {QVariant::fromValue(m_control)}); });
    m_delete = makeDeleteButton(this);
    connect(m_delete, &QPushButton::clicked, this,
        [this] { respond("delete", {QVariant::fromValue<QObject *>(this)}); });
}

void _QDDownloadCourseCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    const int right = width() - kMargin - (m_delete->isVisible() ? kDeleteWidth : 0);
    m_control->setGeometry(right - 36, (height() - 36) / 2, 36, 36);
    const int textRight = (m_control->isVisible() ? m_control->x() - 8 : right);
    m_name->setGeometry(kMargin + 12, 6, std::max(0, textRight - kMargin - 12 - 50), 20);
    m_progressLabel->setGeometry(textRight - 48, 6, 48, 20);
    m_delete->setGeometry(width() - kDeleteWidth, 0, kDeleteWidth, height());
    update();
}

void _QDDownloadCourseCell::paintEvent(QPaintEvent *event)
{
    SXTableViewCell::paintEvent(event);
    // The progress bar under the title.
    QPainter p(this);
    const int left = kMargin + 12;
    const int right = m_progressLabel->geometry().right();
    const QRect track(left, 32, std::max(0, right - left), kBarHeight);
    p.fillRect(track, QColor(0xe5, 0xe5, 0xe5));
    p.fillRect(QRect(track.topLeft(), QSize(int(track.width() * m_progress), kBarHeight)),
        ::Style::themeColor());
}

void _QDDownloadCourseCell::prepareForReuse()
{
    SXTableViewCell::prepareForReuse();
    setObserverUrl({});
}

void _QDDownloadCourseCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    const QVariantMap options = ext.toMap();
    const auto chapter = content.objectCast<QDChapter>();
    m_name->setText(chapter ? chapter->title : QString());
    m_delete->setVisible(editingOf(ext));
    const bool finishedList = options.value(QStringLiteral("filter")).toInt() == 1;
    if (finishedList || !chapter) {
        setObserverUrl({});
        showProgress(1.0);
        m_progressLabel->setText(QStringLiteral("100%"));
        m_control->hide();
    } else {
        showProgress(options.value(QStringLiteral("progress")).toDouble());
        m_control->show();
        m_control->setChapter(chapter);
        m_control->setProperty("section", options.value(QStringLiteral("section")));
        m_control->setSelected(!options.value(QStringLiteral("paused")).toBool());
        setObserverUrl(chapter->video);
    }
    resizeEvent(nullptr);
}

void _QDDownloadCourseCell::setObserverUrl(const QUrl &url)
{
    NotificationCenter *center = NotificationCenter::defaultCenter();
    center->removeObserver(this);
    m_observerUrl = url;
    if (url.isEmpty())
        return;
    center->addObserver(
        progressNotificationName(url), this, [this](const NotificationCenter::Notification &n) {
            updateProgress(n.userInfo.value(QStringLiteral("progress")).toDouble());
        });
}

void _QDDownloadCourseCell::updateProgress(double progress)
{
    if (isHidden())
        return;
    showProgress(progress);
}

void _QDDownloadCourseCell::showProgress(double progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    m_progressLabel->setText(percentText(m_progress));
    update();
}
