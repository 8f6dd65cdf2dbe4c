#pragma once

#include "platform/services/positionmodule.h"

#include <QString>

// Qt Positioning in a module of its own (libzhitu_position.so), loaded once when a position is
// first wanted, never at start-up. A module that cannot be loaded is an ordinary failure of
// the position, logged once.
namespace PositionLibrary {

// The module, loaded on the first call; nullptr when it cannot be loaded, with the reason in
// errorString().
PositionModule *module();
QString errorString();
// Whether module() has been asked for (tests, the start-up measurement).
bool wasRequested();

// Tests: answer `module` from now on instead of loading the real one; a null `module` stands
// for a module that failed to load with `error`.
void replaceModule(PositionModule *module, const QString &error = {});

} // namespace PositionLibrary
