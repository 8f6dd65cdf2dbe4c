#pragma once

#include <QString>

// Parts of the app that live in modules of their own (libraries loaded at run time instead of
// linked, so that a start does not pay for them) are found beside the program, as an installed
// app has them, else where the build put them.
namespace AppModule {

// Loads the module once (it is never unloaded) and answers its exported function `entry`;
// nullptr with `error` set when the module or the function is missing.
QFunctionPointer resolve(
    const QString &fileName, const QString &buildPath, const char *entry, QString *error);

} // namespace AppModule
