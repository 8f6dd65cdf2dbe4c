#include "platform/video/vlclibrary.h"

namespace {

struct Loaded
{
    VlcFunctions functions;
    QString error; // empty once everything resolved
};

const Loaded &loaded()
{
    // The function-local static resolves the library once, on the first call to load() or vlc().
    // Later calls reuse both the table and the error.
    static const Loaded once = [] {
        Loaded l;
        l.error = RuntimeLibrary::load(QStringLiteral("vlc"), 5,
            [&functions = l.functions](QLibrary &library, QString &error) {
                ZT_VLC_FUNCTIONS(ZT_RUNTIME_FUNCTION_RESOLVE)
                return true;
            });
        return l;
    }();
    return once;
}

} // namespace

namespace VlcLibrary {

bool load(QString *error)
{
    const Loaded &l = loaded();
    if (error)
        *error = l.error;
    // An empty error text means success, and the same answer is given on every call.
    return l.error.isEmpty();
}

} // namespace VlcLibrary

const VlcFunctions &vlc()
{
    return loaded().functions;
}
