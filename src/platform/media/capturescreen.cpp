/*
 * Runs the camera screen. The constructor opens a feed from the media module and points each of
 * its callbacks at one of the screen's handlers. viewDidLoad builds the buttons and starts the
 * feed, and viewWillDisappear stops it. Every frame lands in showFrame(), which keeps the latest
 * one for painting and as the fallback shot. A still shot is tracked by m_shooting. A recording is
 * tracked by m_recordingPath, whose non-emptiness is isRecording(), and by m_recordingLimit, which
 * first caps the movie's length and then caps the wait for the stop; onRecorded() and
 * onRecordingFailed() both clear the path.
 */
#include "platform/media/capturescreen.h"

#include "platform/core/softassert.h"
#include "platform/media/medialibrary.h"
#include "platform/ui/hintindicator.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

using namespace std::chrono_literals;

constexpr int kBarHeight = 72;
constexpr int kButtonWidth = 100;
constexpr auto kLongestMovie = 10min;
constexpr auto kLongestStop = 10s;
constexpr auto kProblemShownFor = 2s;

QString newMoviePath()
{
    // Milliseconds since the epoch plus a random number below 100000, so two recordings started in
    // the same millisecond are unlikely to share a file.
    return QDir::temp().filePath(QStringLiteral("zhitu-movie-%1-%2.mp4")
                                     .arg(QDateTime::currentMSecsSinceEpoch())
                                     .arg(QRandomGenerator::global()->bounded(100000)));
}

} // namespace

CaptureScreen::CaptureScreen(const CameraInfo &camera, QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("拍照"));
    // A null camera never touches the module, so it is not loaded for it. A module that fails to
    // load leaves m_camera null, as does an id the module has no camera for.
    MediaModule *media = camera.isNull() ? nullptr : MediaLibrary::module();
    if (!media)
        return;
    // The feed is the screen's and stops with it: its reports never outlive the screen.
    CameraFeedSetup setup;
    setup.cameraId = camera.id;
    setup.frame = [this](const QImage &frame) { showFrame(frame); };
    setup.captured = [this](const QImage &image) { onCaptured(image); };
    setup.captureFailed = [this] { onCaptureFailed(); };
    setup.recorded = [this](const QString &path) { onRecorded(path); };
    setup.recordingFailed = [this](const QString &error) { onRecordingFailed(error); };
    m_camera = media->openCamera(setup);
}

CaptureScreen::~CaptureScreen()
{
    // The feed goes first, so the camera is stopped and no callback reaches this half-destroyed
    // screen while the file below is removed.
    m_camera.reset();
    // A recording that was never handed over (the learner cancelled while it ran) is dropped.
    if (isRecording())
        QFile::remove(m_recordingPath);
}

void CaptureScreen::onCaptured(const QImage &image)
{
    // Clearing the flag lets shoot() and toggleRecording() take input again.
    m_shooting = false;
    emit captured(image);
}

void CaptureScreen::onCaptureFailed()
{
    // The still capture failed: the picture on show is the shot.
    m_shooting = false;
    // With no frame ever shown nothing is emitted and the screen stays up.
    if (!m_frame.isNull())
        emit captured(m_frame);
}

void CaptureScreen::viewDidLoad()
{
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_shoot = new QPushButton(QStringLiteral("拍照"), this);
    m_record = new QPushButton(QStringLiteral("录像"), this);
    // Read only here, so setAllowsMovies() must come before the view loads.
    m_record->setVisible(m_allowsMovies);
    for (QPushButton *button : {m_cancel, m_shoot, m_record}) {
        button->setFlat(true);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; font-size: 17px; border: none; }"
                           "QPushButton:disabled { color: gray; }"));
    }
    connect(m_cancel, &QPushButton::clicked, this, &CaptureScreen::cancelled);
    connect(m_shoot, &QPushButton::clicked, this, &CaptureScreen::shoot);
    connect(m_record, &QPushButton::clicked, this, &CaptureScreen::toggleRecording);
    // A resize before this point found no buttons (layoutButtons() returns while m_shoot is null),
    // so they are placed once now.
    layoutButtons();
    if (m_camera)
        m_camera->start();
}

void CaptureScreen::viewWillDisappear(bool animated)
{
    ViewController::viewWillDisappear(animated);
    if (m_camera)
        m_camera->stop();
}

void CaptureScreen::shoot()
{
    if (m_shooting || isRecording())
        return;
    // The camera's still is preferred. Without a ready camera the frame on show is the shot, and
    // with neither a camera nor a frame the press does nothing.
    if (m_camera && m_camera->isReadyForCapture()) {
        m_shooting = true;
        m_camera->capture();
        return;
    }
    if (!m_frame.isNull())
        emit captured(m_frame);
}

void CaptureScreen::toggleRecording()
{
    // Before viewDidLoad there are no buttons, and this check also keeps m_record and m_shoot from
    // being used while null.
    if (!m_allowsMovies || m_shooting || !m_record)
        return;
    if (isRecording()) {
        // A disabled record button during a recording marks a stop already asked for, so a second
        // press or the length limit does nothing.
        if (!m_record->isEnabled())
            return; // stopping already
        m_record->setEnabled(false); // until the movie is complete
        // A recorder that never finishes its file is given up.
        m_recordingLimit.start(kLongestStop, this,
            [this] { onRecordingFailed(QStringLiteral("the recorder did not finish")); });
        // The outcome arrives later through onRecorded() or onRecordingFailed(), never inside this
        // call.
        m_camera->stopRecording();
        return;
    }
    const QString path = newMoviePath();
    // On failure the path is never stored, so isRecording() stays false and the buttons keep their
    // state.
    if (!m_camera || !m_camera->startRecording(path)) {
        showProblem(QStringLiteral("这台设备的摄像头无法录像"));
        return;
    }
    m_recordingPath = path;
    m_record->setText(QStringLiteral("停止"));
    m_shoot->setEnabled(false);
    // At the limit this calls toggleRecording(), which takes the stopping branch as if the learner
    // had pressed "停止".
    m_recordingLimit.start(kLongestMovie, this, [this] { toggleRecording(); });
}

void CaptureScreen::onRecorded(const QString &path)
{
    // The stop timeout already failed this recording, so the late file has no receiver and is
    // deleted.
    if (!isRecording()) { // given up already
        QFile::remove(path);
        return;
    }
    // Clearing the path hands the file to the receiver: the destructor no longer deletes it.
    m_recordingPath.clear();
    m_recordingLimit.stop();
    emit movieRecorded(path);
}

void CaptureScreen::onRecordingFailed(const QString &error)
{
    if (!isRecording())
        return;
    qCWarning(lcZhitu) << "recording failed:" << error;
    // std::exchange empties m_recordingPath and passes the old path to remove() in one step.
    QFile::remove(std::exchange(m_recordingPath, {}));
    m_recordingLimit.stop();
    if (m_record) {
        m_record->setText(QStringLiteral("录像"));
        m_record->setEnabled(true);
        m_shoot->setEnabled(true);
    }
    showProblem(QStringLiteral("录像失败"));
}

void CaptureScreen::showProblem(const QString &text)
{
    HintIndicator::showOnView(this, text, HintIndicator::Mode::Text)
        ->dismissAfter(kProblemShownFor);
}

void CaptureScreen::showFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void CaptureScreen::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    layoutButtons();
}

void CaptureScreen::layoutButtons()
{
    if (!m_shoot)
        return;
    // The bar is kBarHeight tall at the bottom, with cancel at the left, shoot centred and record
    // at the right. With a width of 400, shoot starts at (400 - 100) / 2 = 150.
    const int y = height() - kBarHeight;
    m_cancel->setGeometry(0, y, kButtonWidth, kBarHeight);
    m_shoot->setGeometry((width() - kButtonWidth) / 2, y, kButtonWidth, kBarHeight);
    m_record->setGeometry(width() - kButtonWidth, y, kButtonWidth, kBarHeight);
}

void CaptureScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QRectF area(0, 0, width(), height() - kBarHeight);
    QSizeF shown = m_frame.size();
    // The frame is fitted into the area above the bar. A 1280x720 frame in a 400x528 area scales
    // to 400x225, and centring puts its top at 264 - 112.5 = 151.5.
    shown.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), shown);
    target.moveCenter(area.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
