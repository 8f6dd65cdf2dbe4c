#pragma once

#include "platform/media/picturesource.h"

#include <QList>

#include <functional>

class QCameraDevice;

// Pictures from a camera (a desktop's webcam) through Qt Multimedia, on a small capture
// screen. Without a camera the source is unavailable and says so.
class CameraPictureSource final : public PictureSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CameraPictureSource)
public:
    explicit CameraPictureSource(QObject *parent = nullptr);

    // The cameras the source may use (Qt's list unless a test sets one).
    void setDevicesProvider(std::function<QList<QCameraDevice>()> provider);

    bool isAvailable() const override;
    QString unavailableReason() const override;
    void pick(ViewController *presenter, bool allowsEditing, QObject *context,
        Completion completion) override;

private:
    std::function<QList<QCameraDevice>()> m_devices;
};
