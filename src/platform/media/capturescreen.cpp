#include "platform/media/capturescreen.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QPainter>
#include <QPushButton>
#include <QVideoFrame>
#include <QVideoSink>

namespace {
constexpr int kBarHeight = 72;
}

CaptureScreen::CaptureScreen(const QCameraDevice &device, QWidget *parent)
    : ViewController(parent)
    , m_session(new QMediaCaptureSession(this))
    , m_sink(new QVideoSink(this))
{
    setTitle(QStringLiteral("拍照"));
    m_session->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, &CaptureScreen::onFrame);
    if (!device.isNull()) {
        m_camera = new QCamera(device, this);
        m_capture = new QImageCapture(this);
        m_session->setCamera(m_camera);
        m_session->setImageCapture(m_capture);
        connect(m_capture, &QImageCapture::imageCaptured, this, [this](int, const QImage &image) {
            m_shooting = false;
            emit captured(image);
        });
        connect(m_capture, &QImageCapture::errorOccurred, this, [this] {
            // The still capture failed: the picture on show is the shot.
            m_shooting = false;
            if (!m_frame.isNull())
                emit captured(m_frame);
        });
    }
}

CaptureScreen::~CaptureScreen()
{
    if (m_camera)
        m_camera->stop();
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
    if (m_capture && m_capture->isReadyForCapture()) {
        m_shooting = true;
        m_capture->capture();
        return;
    }
    if (!m_frame.isNull())
        emit captured(m_frame);
}

void CaptureScreen::onFrame(const QVideoFrame &frame)
{
    m_frame = frame.toImage();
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
