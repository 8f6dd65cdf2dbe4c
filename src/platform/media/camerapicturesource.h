#pragma once

#include "platform/media/picturesource.h"

// Pictures from a camera (a desktop's webcam) through the media module, on a small capture
// screen, and movies too when allowed (answered with PickedPicture::moviePath). Without a
// camera, or without the module, the source is unavailable and says why.
class CameraPictureSource final : public PictureSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CameraPictureSource)
public:
    explicit CameraPictureSource(QObject *parent = nullptr);

    void setAllowsMovies(bool allows) { m_allowsMovies = allows; }

    bool isAvailable() const override;
    QString unavailableReason() const override;
    void pick(ViewController *presenter, bool allowsEditing, QObject *context,
        Completion completion) override;

private:
    bool m_allowsMovies = false;
};
