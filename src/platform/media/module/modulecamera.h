#pragma once

#include "platform/media/mediamodule.h"

// The camera side of the media module over Qt Multimedia's capture session.
namespace ModuleCamera {

QList<CameraInfo> cameras();
std::unique_ptr<CameraFeed> open(const CameraFeedSetup &setup);

} // namespace ModuleCamera
