/*
 * SessionFeed joins a camera, an image capture, a video sink and a recorder in one
 * QMediaCaptureSession, and passes each of their signals to the matching CameraFeedSetup callback
 * when that callback is set. Recording reports are queued and latched by m_recorded, so each
 * recording gets at most one of recorded() and recordingFailed(). ModuleCamera finds cameras by id
 * among Qt's video inputs.
 */
#include "platform/media/module/modulecamera.h"

#include <QAudioDevice>
#include <QAudioInput>
#include <QCamera>
#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QMediaFormat>
#include <QMediaRecorder>
#include <QVideoFrame>
#include <QVideoSink>

#include <memory>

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
        connectRecorder();
    }
    ~SessionFeed() override
    {
        // Every connection is cut before anything is stopped, so tearing down sends the app
        // nothing. The session is then emptied before its members are destroyed.
        m_sink.disconnect(&m_context);
        m_capture.disconnect(&m_context);
        m_recorder.disconnect(&m_context);
        m_recorder.stop();
        m_camera.stop();
        m_session.setRecorder(nullptr);
        m_session.setAudioInput(nullptr);
        m_session.setCamera(nullptr);
        m_session.setImageCapture(nullptr);
        m_session.setVideoSink(nullptr);
    }

    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    bool isReadyForCapture() const override { return m_capture.isReadyForCapture(); }
    void capture() override { m_capture.capture(); }

    bool startRecording(const QString &path) override
    {
        // A recorder that is unavailable, or still recording or stopping, refuses the new
        // recording.
        if (!m_recorder.isAvailable() || m_recorder.recorderState() != QMediaRecorder::StoppedState)
            return false;
        QMediaFormat format(QMediaFormat::MPEG4);
        format.setVideoCodec(QMediaFormat::VideoCodec::H264);
        format.setAudioCodec(QMediaFormat::AudioCodec::AAC);
        // A platform without that encoder picks its own format; the chat converts it.
        if (format.isSupported(QMediaFormat::Encode))
            m_recorder.setMediaFormat(format);
        m_recorder.setQuality(QMediaRecorder::HighQuality);
        const QAudioDevice microphone = QMediaDevices::defaultAudioInput();
        // The microphone is attached once, on the first recording, and kept. Without one the movie
        // is recorded without sound.
        if (!microphone.isNull() && !m_audio) {
            m_audio = std::make_unique<QAudioInput>(microphone);
            m_session.setAudioInput(m_audio.get());
        }
        // Clearing the latch arms exactly this recording for its report.
        m_recorded = false;
        m_recorder.setOutputLocation(QUrl::fromLocalFile(path));
        m_recorder.record();
        return true;
    }
    void stopRecording() override { m_recorder.stop(); }

private:
    // Reports are queued, so none runs inside a call of the app.
    void connectRecorder()
    {
        m_session.setRecorder(&m_recorder);
        QObject::connect(
            &m_recorder, &QMediaRecorder::recorderStateChanged, &m_context,
            [this](QMediaRecorder::RecorderState state) {
                // Only the stop counts. An empty actual location counts as a failure even when no
                // error is set.
                if (state != QMediaRecorder::StoppedState || m_recorded)
                    return;
                m_recorded = true;
                const QString path = m_recorder.actualLocation().toLocalFile();
                if (m_recorder.error() == QMediaRecorder::NoError && !path.isEmpty()) {
                    if (m_setup.recorded)
                        m_setup.recorded(path);
                } else if (m_setup.recordingFailed) {
                    m_setup.recordingFailed(m_recorder.errorString());
                }
            },
            Qt::QueuedConnection);
        QObject::connect(
            &m_recorder, &QMediaRecorder::errorOccurred, &m_context,
            [this](QMediaRecorder::Error, const QString &error) {
                // An error and the later stop can both arrive, and whichever comes first reports
                // while the latch drops the other.
                if (m_recorded)
                    return;
                m_recorded = true;
                if (m_setup.recordingFailed)
                    m_setup.recordingFailed(error);
            },
            Qt::QueuedConnection);
    }

    QMediaCaptureSession m_session;
    QCamera m_camera;
    QImageCapture m_capture;
    QVideoSink m_sink;
    QMediaRecorder m_recorder;
    std::unique_ptr<QAudioInput> m_audio; // made with the first recording, when there is one
    // Starting as true keeps a state change from before any recording from reporting anything.
    bool m_recorded = true; // the last recording has been reported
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
        // The id is compared byte for byte, and an id no camera has gives null.
        if (device.id() == setup.cameraId)
            return std::make_unique<SessionFeed>(device, setup);
    }
    return nullptr;
}

} // namespace ModuleCamera
