#pragma once

#include <QLibrary>
#include <QString>

#include <functional>

// Libraries that only some screens need (the chat's XMPP client, the video player) are opened
// when first used instead of being linked: every library linked into the program is mapped and
// relocated before main() runs, which start-up pays for even when the learner never chats or
// plays a video.
namespace RuntimeLibrary {

// Opens lib`name`.so.`version` (kept loaded until the process ends) and hands it to
// `resolveAll`; answers the reason it cannot be used, empty when it can.
QString load(const QString &name, int version,
    const std::function<bool(QLibrary &library, QString &error)> &resolveAll);

// Resolves `name` into `function`, whose type is the library's own declaration of it; false
// with the reason in `error` when the library lacks it.
template<typename Function>
bool resolve(QLibrary &library, const char *name, Function &function, QString &error)
{
    function = reinterpret_cast<Function>(library.resolve(name));
    if (!function)
        error = library.fileName() + QStringLiteral(": ") + QString::fromLatin1(name)
            + QStringLiteral(" is missing");
    return function != nullptr;
}

} // namespace RuntimeLibrary

// A table of function pointers named as the library's functions, typed by its declarations:
// `ZT_RUNTIME_FUNCTIONS(X)` lists the names, each expanded by X.
#define ZT_RUNTIME_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define ZT_RUNTIME_FUNCTION_RESOLVE(name)                                                          \
    if (!RuntimeLibrary::resolve(library, #name, functions.name, error))                           \
        return false;
