#pragma once

#include "platform/media/mediamodule.h"

// The audio side of the media module over Qt Multimedia's default devices.
namespace ModuleAudio {

std::unique_ptr<AudioOutput> play(const AudioOutputSetup &setup, QString *error);
std::unique_ptr<AudioInput> record(const AudioInputSetup &setup, QString *error);
bool hasOutput();
std::unique_ptr<SoundEffect> createSoundEffect();

} // namespace ModuleAudio
