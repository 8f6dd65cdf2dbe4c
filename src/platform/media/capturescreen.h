#pragma once

#include "platform/media/mediamodule.h"
#include "platform/ui/viewcontroller.h"

#include <QImage>

class QPushButton;

// The camera's screen: the live picture and two buttons, "取消" and "拍照". A shot is taken
// with the camera's still capture when it is ready, else from the picture on show. The camera's
// frames arrive through showFrame(), so a test can hand the screen a frame of its own.
class CaptureScreen final : public ViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CaptureScreen)
public:
    // A null camera, or one the media module cannot open: no camera is started (the screen
    // shows what reaches showFrame()).
    explicit CaptureScreen(const CameraInfo &camera, QWidget *parent = nullptr);
    ~CaptureScreen() override;

    void showFrame(const QImage &frame);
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
    void onCaptured(const QImage &image);
    void onCaptureFailed();

    std::unique_ptr<CameraFeed> m_camera;
    QImage m_frame;
    bool m_shooting = false;
    QPushButton *m_shoot = nullptr;
    QPushButton *m_cancel = nullptr;
};
