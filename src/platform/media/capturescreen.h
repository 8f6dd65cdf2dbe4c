#pragma once

#include "platform/ui/viewcontroller.h"

#include <QImage>

class QCamera;
class QCameraDevice;
class QImageCapture;
class QMediaCaptureSession;
class QPushButton;
class QVideoFrame;
class QVideoSink;

// The camera's screen: the live picture and two buttons, "取消" and "拍照". A shot is taken
// with the camera's still capture when it is ready, else from the picture on show. Frames
// arrive through videoSink(), so a test can hand the screen a frame of its own.
class CaptureScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptureScreen)
public:
    // A null device: no camera is started (the screen shows what reaches its sink).
    explicit CaptureScreen(const QCameraDevice &device, QWidget *parent = nullptr);
    ~CaptureScreen() override;

    QVideoSink *videoSink() const { return m_sink; }
    QImage currentFrame() const { return m_frame; }
    QPushButton *shootButton() const { return m_shoot; }
    QPushButton *cancelButton() const { return m_cancel; }

    void shoot();

signals:
    void captured(const QImage &image);
    void cancelled();

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onFrame(const QVideoFrame &frame);

    QMediaCaptureSession *m_session;
    QVideoSink *m_sink;
    QCamera *m_camera = nullptr;
    QImageCapture *m_capture = nullptr;
    QImage m_frame;
    bool m_shooting = false;
    QPushButton *m_shoot = nullptr;
    QPushButton *m_cancel = nullptr;
};
