#pragma once

#include "platform/media/mediamodule.h"

// Qt Multimedia in a module of its own (libzhitu_media.so), loaded once when audio or the camera
// is first used, never at start-up. A module that cannot be loaded is an ordinary failure of the
// feature that asked for it, logged once.
namespace MediaLibrary {

// The module, loaded on the first call; nullptr when it cannot be loaded, with the reason in
// errorString().
MediaModule *module();
QString errorString();
// Whether module() has been asked for (tests, the start-up measurement).
bool wasRequested();

// Tests: answer `module` from now on instead of loading the real one; a null `module` stands
// for a module that failed to load with `error`.
void replaceModule(MediaModule *module, const QString &error = {});

} // namespace MediaLibrary
