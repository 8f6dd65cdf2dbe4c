#include "platform/media/module/modulecamera.h"

#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace {

class SessionFeed final : public CameraFeed
{
public:
    SessionFeed(const QCameraDevice &device, const CameraFeedSetup &setup)
        : m_camera(device)
        , m_setup(setup)
    {
        m_session.setVideoSink(&m_sink);
        m_session.setCamera(&m_camera);
        m_session.setImageCapture(&m_capture);
        QObject::connect(
            &m_sink, &QVideoSink::videoFrameChanged, &m_context, [this](const QVideoFrame &frame) {
                if (m_setup.frame)
                    m_setup.frame(frame.toImage());
            });
        QObject::connect(&m_capture, &QImageCapture::imageCaptured, &m_context,
            [this](int, const QImage &image) {
                if (m_setup.captured)
                    m_setup.captured(image);
            });
        QObject::connect(&m_capture, &QImageCapture::errorOccurred, &m_context, [this] {
            if (m_setup.captureFailed)
                m_setup.captureFailed();
        });
    }
    ~SessionFeed() override
    {
        m_sink.disconnect(&m_context);
        m_capture.disconnect(&m_context);
        m_camera.stop();
        m_session.setCamera(nullptr);
        m_session.setImageCapture(nullptr);
        m_session.setVideoSink(nullptr);
    }

    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    bool isReadyForCapture() const override { return m_capture.isReadyForCapture(); }
    void capture() override { m_capture.capture(); }

private:
    QMediaCaptureSession m_session;
    QCamera m_camera;
    QImageCapture m_capture;
    QVideoSink m_sink;
    CameraFeedSetup m_setup;
    QObject m_context; // first to go: no report runs after the feed is gone
};

} // namespace

namespace ModuleCamera {

QList<CameraInfo> cameras()
{
    QList<CameraInfo> list;
    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        list.append(CameraInfo {device.id(), device.description()});
    return list;
}

std::unique_ptr<CameraFeed> open(const CameraFeedSetup &setup)
{
    for (const QCameraDevice &device : QMediaDevices::videoInputs()) {
        if (device.id() == setup.cameraId)
            return std::make_unique<SessionFeed>(device, setup);
    }
    return nullptr;
}

} // namespace ModuleCamera
