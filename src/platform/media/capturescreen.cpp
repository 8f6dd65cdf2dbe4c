#include "platform/media/capturescreen.h"

#include "platform/media/medialibrary.h"

#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kBarHeight = 72;
}

CaptureScreen::CaptureScreen(const CameraInfo &camera, QWidget *parent)
    : ViewController(parent)
{
    setTitle(QStringLiteral("拍照"));
    MediaModule *media = camera.isNull() ? nullptr : MediaLibrary::module();
    if (!media)
        return;
    // The feed is the screen's and stops with it: its reports never outlive the screen.
    CameraFeedSetup setup;
    setup.cameraId = camera.id;
    setup.frame = [this](const QImage &frame) { showFrame(frame); };
    setup.captured = [this](const QImage &image) { onCaptured(image); };
    setup.captureFailed = [this] { onCaptureFailed(); };
    m_camera = media->openCamera(setup);
}

CaptureScreen::~CaptureScreen() = default;

void CaptureScreen::onCaptured(const QImage &image)
{
    m_shooting = false;
    emit captured(image);
}

void CaptureScreen::onCaptureFailed()
{
    // The still capture failed: the picture on show is the shot.
    m_shooting = false;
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
    for (QPushButton *button : {m_cancel, m_shoot}) {
        button->setFlat(true);
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: white; font-size: 17px; border: none; }"));
    }
    connect(m_cancel, &QPushButton::clicked, this, &CaptureScreen::cancelled);
    connect(m_shoot, &QPushButton::clicked, this, &CaptureScreen::shoot);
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
    if (m_shooting)
        return;
    if (m_camera && m_camera->isReadyForCapture()) {
        m_shooting = true;
        m_camera->capture();
        return;
    }
    if (!m_frame.isNull())
        emit captured(m_frame);
}

void CaptureScreen::showFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void CaptureScreen::resizeEvent(QResizeEvent *event)
{
    ViewController::resizeEvent(event);
    if (m_shoot) {
        const int y = height() - kBarHeight;
        m_cancel->setGeometry(0, y, 100, kBarHeight);
        m_shoot->setGeometry((width() - 100) / 2, y, 100, kBarHeight);
    }
}

void CaptureScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    const QRectF area(0, 0, width(), height() - kBarHeight);
    QSizeF shown = m_frame.size();
    shown.scale(area.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), shown);
    target.moveCenter(area.center());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_frame);
}
