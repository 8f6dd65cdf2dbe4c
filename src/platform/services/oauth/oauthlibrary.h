#pragma once

#include "platform/services/oauth/oauthmodule.h"

#include <QString>

// Qt Network Authorization in a module of its own (libzhitu_oauthgrant.so), loaded once at the
// first outside sign-in, never at start-up. A module that cannot be loaded is an ordinary failure
// of the sign-in, logged once.
namespace OAuthLibrary {

// The module, loaded on the first call; nullptr when it cannot be loaded, with the reason in
// errorString().
OAuthModule *module();
QString errorString();
// Whether module() has been asked for (tests, the start-up measurement).
bool wasRequested();

// Tests: answer `module` from now on instead of loading the real one; a null `module` stands
// for a module that failed to load with `error`.
void replaceModule(OAuthModule *module, const QString &error = {});

} // namespace OAuthLibrary
