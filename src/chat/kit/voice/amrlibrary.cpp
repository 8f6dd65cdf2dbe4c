/*
 * Opens the codec library and resolves its functions once, on the first call to load or amrCodec,
 * keeping the table and any load error for the rest of the run.
 */
#include "chat/kit/voice/amrlibrary.h"

namespace {

struct Loaded
{
    AmrFunctions functions;
    QString error; // empty once everything resolved
};

const Loaded &loaded()
{
    // Built once, so a failed load is never tried again.
    static const Loaded once = [] {
        Loaded l;
        l.error = RuntimeLibrary::load(QStringLiteral("opencore-amrnb"), 0,
            [&functions = l.functions](QLibrary &library, QString &error) {
                ZT_AMR_FUNCTIONS(ZT_RUNTIME_FUNCTION_RESOLVE)
                return true;
            });
        return l;
    }();
    return once;
}

} // namespace

namespace AmrLibrary {

bool load(QString *error)
{
    const Loaded &l = loaded();
    if (error)
        *error = l.error;
    return l.error.isEmpty();
}

} // namespace AmrLibrary

const AmrFunctions &amrCodec()
{
    return loaded().functions;
}
