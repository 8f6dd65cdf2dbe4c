#include "platform/media/camerapicturesource.h"

#include "platform/media/capturescreen.h"

#include <QCameraDevice>
#include <QMediaDevices>

CameraPictureSource::CameraPictureSource(QObject *parent)
    : PictureSource(parent)
    , m_devices([] { return QMediaDevices::videoInputs(); })
{ }

void CameraPictureSource::setDevicesProvider(std::function<QList<QCameraDevice>()> provider)
{
    m_devices = std::move(provider);
}

bool CameraPictureSource::isAvailable() const
{
    return !m_devices().isEmpty();
}

QString CameraPictureSource::unavailableReason() const
{
    return isAvailable() ? QString() : QStringLiteral("这台设备没有可用的摄像头");
}

void CameraPictureSource::pick(
    ViewController *presenter, bool allowsEditing, QObject *context, Completion completion)
{
    const QList<QCameraDevice> devices = m_devices();
    if (!presenter || devices.isEmpty())
        return;
    auto *screen = new CaptureScreen(devices.first());
    const SourceScreenAnswers answers
        = presentSourceScreen(presenter, screen, allowsEditing, context, std::move(completion));
    connect(
        screen, &CaptureScreen::captured, screen, [picked = answers.picked](const QImage &image) {
            picked(PickedPicture {image, 1, {}});
        });
    connect(screen, &CaptureScreen::cancelled, screen, answers.cancelled);
}
