#pragma once

#include <QLibrary>
#include <QString>

#include <functional>

// Libraries that only some screens need (the chat's XMPP client, the video player, the voice
// codec) are opened when first used instead of being linked: every library linked into the
// program is mapped and relocated before main() runs, which start-up pays for even when the
// learner never chats, plays a video or records a voice message.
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

// One library's table of functions, opened at the first load() (once for the process, from any
// thread). `Library` describes it:
//   struct Library {
//       struct Functions { ... };                      // pointers named as the functions
//       static constexpr char kName[] = "strophe";     // lib<name>.so.<version>
//       static constexpr int kVersion = 0;
//       static bool resolveAll(QLibrary &, Functions &, QString &error);
//       static void initialise(const Functions &);     // once, after everything resolved
//   };
template<typename Library> class RuntimeFunctions
{
public:
    using Functions = typename Library::Functions;

    // False, with the reason in `error`, when the library cannot be used.
    static bool load(QString *error = nullptr)
    {
        const Opened &o = opened();
        if (error)
            *error = o.error;
        return o.error.isEmpty();
    }

    // The resolved functions; only after load() answered true.
    static const Functions &functions() { return opened().functions; }

private:
    struct Opened
    {
        Functions functions;
        QString error; // empty once everything resolved
    };

    static const Opened &opened()
    {
        static const Opened once = [] {
            Opened o;
            o.error = RuntimeLibrary::load(QString::fromLatin1(Library::kName), Library::kVersion,
                [&o](QLibrary &library, QString &error) {
                    return Library::resolveAll(library, o.functions, error);
                });
            if (o.error.isEmpty())
                Library::initialise(o.functions);
            return o;
        }();
        return once;
    }
};

// Within a Library description: a table of function pointers named as the library's functions
// and typed by its declarations, and the resolver that fills it. `LIST(X)` lists the names.
#define ZT_RUNTIME_FUNCTION_POINTER(name) decltype(&::name) name = nullptr;
#define ZT_RUNTIME_FUNCTION_RESOLVE(name)                                                          \
    if (!RuntimeLibrary::resolve(library, #name, functions.name, error))                           \
        return false;
#define ZT_RUNTIME_FUNCTIONS(LIST)                                                                 \
    struct Functions                                                                               \
    {                                                                                              \
        LIST(ZT_RUNTIME_FUNCTION_POINTER)                                                          \
    };                                                                                             \
    static bool resolveAll(QLibrary &library, Functions &functions, QString &error)                \
    {                                                                                              \
        LIST(ZT_RUNTIME_FUNCTION_RESOLVE)                                                          \
        return true;                                                                               \
    }
