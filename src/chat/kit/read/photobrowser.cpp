/*
 * Shows the owner's pictures one at a time. showPhoto asks the PhotoAt callback for a picture and
 * uses an image in hand directly; otherwise it reads a file on the thread pool or a web address
 * through the shared web image loader. Every request takes a new ticket, and setCurrentImage drops
 * any result whose ticket is no longer the latest, so quick paging never ends on a stale picture.
 * The navigation bar and arrow toolbar toggle on a tap and are hidden by a single-shot timer that
 * each touch restarts.
 */
#include "photobrowser.h"
#include "chat/kit/read/lumomessagereadmanager.h"
#include "platform/ui/phonewindow.h" // the manager keeps the window it shows on

#include "kit/widgets/photoview.h"
#include "platform/image/webimageloader.h"
#include "platform/storage/regularfile.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/style.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFutureWatcher>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QtConcurrent>

#include <algorithm>
#include <chrono>
#include <cmath>

using namespace std::chrono_literals;

namespace {

constexpr auto kControlsHideDelay = 5s;
constexpr double kLeastShownOnFill = 0.8;

// The largest picture file the browser reads, as for the rows' small pictures.
constexpr qint64 kLargestPictureFileBytes = 64 * 1024 * 1024;

// A picture file, decoded off the main thread under QImageReader's memory limit; one larger
// than the browser shows is decoded at the size it is shown. Only a regular file within the
// bound is read (a FIFO would hold the pool thread for good).
QImage readPictureFile(const QString &path)
{
    const std::optional<QByteArray> bytes = RegularFile::read(path, kLargestPictureFileBytes);
    if (!bytes)
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // size() reads only the header, so the scaled size is set before any pixels are decoded.
    const QSize size = reader.size();
    const double area = double(size.width()) * size.height();
    // Example: a 7680 × 7680 picture has four times the largest shown area, so the scale is
    // sqrt(1/4) = 0.5 and it decodes at 3840 × 3840. The max(1, …) keeps a very thin picture from
    // rounding to zero on one side.
    if (size.isValid() && area > LumoMessageReadManager::kLargestShownArea) {
        const double scale = std::sqrt(LumoMessageReadManager::kLargestShownArea / area);
        reader.setScaledSize(
            QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    }
    return reader.read();
}

} // namespace

PhotoBrowser::PhotoBrowser(Count count, PhotoAt photoAt, QWidget *parent)
    : ViewController(parent)
    , m_count(std::move(count))
    , m_photoAt(std::move(photoAt))
{ }

PhotoBrowser::~PhotoBrowser() = default;

void PhotoBrowser::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);

    m_photoView = new PhotoView(this);
    m_photoView->setOneTapEnabled(true);
    connect(m_photoView, &PhotoView::singleTapped, this,
        [this] { setControlsHidden(!m_controlsHidden); });

    m_failure = new QLabel(QStringLiteral("图片加载失败"), this);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setStyleSheet(QStringLiteral("color: white;"));
    m_failure->hide();

    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("photoBrowserToolbar"));
    m_toolbar->setStyleSheet(
        QStringLiteral("#photoBrowserToolbar { background: rgba(0, 0, 0, 150); }"
                       "QToolButton { color: white; border: none; font-size: 24px; }"));
    m_previous = new QToolButton(m_toolbar);
    m_previous->setText(QStringLiteral("‹"));
    m_previous->setAccessibleName(QStringLiteral("上一张"));
    m_next = new QToolButton(m_toolbar);
    m_next->setText(QStringLiteral("›"));
    m_next->setAccessibleName(QStringLiteral("下一张"));
    connect(m_previous, &QToolButton::clicked, this, &PhotoBrowser::showPreviousPhoto);
    connect(m_next, &QToolButton::clicked, this, &PhotoBrowser::showNextPhoto);

    auto *done = new BarButtonItem(QStringLiteral("完成"), this);
    done->setAction(this, [this] { dismissViewController(true); });
    navigationItem()->setRightBarButtonItem(done);
    // This flag is read here, so setDisplayActionButton only takes effect when it is called before
    // the view loads.
    if (m_displayActionButton) {
        auto *action = new BarButtonItem(QStringLiteral("保存"), this);
        action->setAction(this, [this] { performAction(); });
        navigationItem()->setLeftBarButtonItem(action);
    }

    m_hideTimer = new QTimer(this);
    m_hideTimer->setSingleShot(true);
    m_hideTimer->setInterval(kControlsHideDelay);
    connect(m_hideTimer, &QTimer::timeout, this, [this] { setControlsHidden(true); });
    layoutControls();
}

void PhotoBrowser::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    setControlsHidden(false);
}

void PhotoBrowser::setCurrentPhotoIndex(int index)
{
    // Only the lower bound is kept here; reloadData clamps the index to the count.
    m_index = std::max(0, index);
    if (isViewLoaded())
        showPhoto(m_index);
}

void PhotoBrowser::reloadData()
{
    // showPhoto needs m_photoView from viewDidLoad, so view() is touched first. Example: with 3
    // pictures and index 7 the index becomes 2; with none it becomes 0, and the empty picture
    // shows without the failure label.
    view();
    const int count = photoCount();
    m_index = count > 0 ? std::clamp(m_index, 0, count - 1) : 0;
    showPhoto(m_index);
}

void PhotoBrowser::showNextPhoto()
{
    if (m_index + 1 < photoCount())
        showPhoto(m_index + 1);
    // The hide timer restarts even at the ends, where the index does not move.
    touched();
}

void PhotoBrowser::showPreviousPhoto()
{
    if (m_index > 0)
        showPhoto(m_index - 1);
    touched();
}

void PhotoBrowser::showPhoto(int index)
{
    m_index = index;
    // Every asynchronous result below must still match the ticket taken here.
    const quint64 ticket = ++m_ticket;
    const std::optional<BrowserPhoto> photo = m_photoAt ? m_photoAt(index) : std::nullopt;
    updateControls();
    if (!photo) {
        setCurrentImage({}, ticket);
        return;
    }
    // A picture in hand wins. With neither an image nor a valid address, the null image reaches
    // setCurrentImage and the failure label shows.
    if (!photo->image.isNull() || !photo->url.isValid()) {
        setCurrentImage(photo->image, ticket);
        return;
    }
    // The old picture is cleared while the new one loads, so it never sits under the new index.
    m_photoView->setImage(QImage());
    if (photo->url.isLocalFile()) {
        auto *watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, ticket] {
            setCurrentImage(watcher->result(), ticket);
            // The browser owns the watcher, which is deleted once it has delivered its result,
            // stale or not.
            watcher->deleteLater();
        });
        watcher->setFuture(QtConcurrent::run(readPictureFile, photo->url.toLocalFile()));
    } else {
        WebImageLoader::shared()->load(
            photo->url, this, [this, ticket](const WebImageLoader::Result &r) {
                setCurrentImage(r.image.image, ticket);
            });
    }
}

void PhotoBrowser::setCurrentImage(const QImage &image, quint64 ticket)
{
    if (ticket != m_ticket)
        return;
    m_current = image;
    m_photoView->setImage(image);
    if (m_zoomPhotosToFill)
        zoomToFill();
    // A null image shows the failure label only while there are pictures to show.
    m_failure->setVisible(image.isNull() && photoCount() > 0);
    emit photoShown(m_index);
}

void PhotoBrowser::zoomToFill()
{
    // Filling the screen crops the picture: done only when it crops at most a fifth of it, so a
    // photo of about the screen's shape fills it and a panorama stays whole.
    if (m_current.isNull() || width() <= 0 || height() <= 0)
        return;
    const double xScale = double(width()) / m_current.width();
    const double yScale = double(height()) / m_current.height();
    const double fit = std::min(xScale, yScale);
    const double fill = std::max(xScale, yScale);
    // Example on a 400 × 800 screen: a 1000 × 1600 picture gives scales 0.4 and 0.5, a ratio of
    // 0.8, and is zoomed 1.25 times the minimum. A 1000 × 1000 picture gives a ratio of 0.5 and is
    // left whole.
    if (fit / fill >= kLeastShownOnFill)
        m_photoView->setZoomScale(m_photoView->minimumZoomScale() * fill / fit);
}

void PhotoBrowser::updateControls()
{
    const int count = photoCount();
    // With one picture or none, the title is empty and the arrows and toolbar stay hidden.
    setTitle(count > 1 ? QStringLiteral("%1 / %2").arg(m_index + 1).arg(count) : QString());
    const bool arrows = m_displayNavArrows && count > 1;
    m_previous->setVisible(arrows);
    m_next->setVisible(arrows);
    m_previous->setEnabled(m_index > 0);
    m_next->setEnabled(m_index + 1 < count);
    m_toolbar->setVisible(!m_controlsHidden && arrows);
}

void PhotoBrowser::setControlsHidden(bool hidden)
{
    // When controls always show, every hide request becomes a show.
    if (m_alwaysShowControls)
        hidden = false;
    m_controlsHidden = hidden;
    if (NavigationController *navigation = navigationController())
        navigation->setNavigationBarHidden(hidden, true);
    // m_toolbar is null until viewDidLoad, and updateControls uses the buttons.
    if (m_toolbar)
        updateControls();
    if (!hidden)
        touched();
}

void PhotoBrowser::touched()
{
    // Restarting the single-shot timer makes the controls hide five seconds after the last touch,
    // not the first.
    if (m_hideTimer && !m_alwaysShowControls)
        m_hideTimer->start();
}

void PhotoBrowser::performAction()
{
    if (m_current.isNull())
        return;
    ActionSheet::showInView(this, QString(), QStringLiteral("取消"), {QStringLiteral("保存图片")},
        this, [this](int index) {
            // The only offered button, saving, has index 0; anything else, such as cancel, does
            // nothing.
            if (index != 0)
                return;
            const QString saved = saveCurrentPhoto(
                QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
            if (saved.isEmpty())
                ProgressHUD::showErrorWithStatus(QStringLiteral("保存失败"));
            else
                ProgressHUD::showSuccessWithStatus(QStringLiteral("已保存到图片文件夹"));
        });
}

QString PhotoBrowser::saveCurrentPhoto(const QString &folder) const
{
    // With nothing to save, no folder, or a folder that cannot be created, the result is empty.
    if (m_current.isNull() || folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    // A name of our own: nothing from the message decides where the file goes.
    const QString path = QDir(folder).filePath(
        QStringLiteral("知途-%1.png")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmsszzz"))));
    // The milliseconds in the timestamp keep two quick saves from sharing a name. The result is
    // the path written.
    return m_current.save(path, "PNG") ? path : QString();
}

void PhotoBrowser::layoutControls()
{
    // A resize can come before viewDidLoad has made the subviews.
    if (!m_photoView)
        return;
    m_photoView->setGeometry(rect());
    m_failure->setGeometry(rect());
    m_toolbar->setGeometry(0, height() - Style::kToolbarHeight, width(), Style::kToolbarHeight);
    // Each 44-point arrow is centred on a quarter or on three quarters of the width.
    m_previous->setGeometry(width() / 4 - 22, 0, 44, Style::kToolbarHeight);
    m_next->setGeometry(width() * 3 / 4 - 22, 0, 44, Style::kToolbarHeight);
    m_toolbar->raise();
}

void PhotoBrowser::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutControls();
}

void PhotoBrowser::keyPressEvent(QKeyEvent *event)
{
    // The left and right keys page like the arrows; other keys go to the base class.
    if (event->key() == Qt::Key_Right)
        showNextPhoto();
    else if (event->key() == Qt::Key_Left)
        showPreviousPhoto();
    else
        ViewController::keyPressEvent(event);
}
