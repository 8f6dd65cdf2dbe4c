/*
 * Opens libstrophe once, on first use: it resolves each listed function into a table and
 * initialises the library only when all of them resolved. load() answers with the stored error,
 * and strophe() hands out the table.
 */
#include "platform/messaging/xmpp/strophelibrary.h"

namespace {

struct Loaded
{
    StropheFunctions functions;
    QString error; // empty once everything resolved
};

const Loaded &loaded()
{
    // Built on the first call only, so a failed load is kept and never retried.
    static const Loaded once = [] {
        Loaded l;
        l.error = RuntimeLibrary::load(QStringLiteral("strophe"), 0,
            [&functions = l.functions](QLibrary &library, QString &error) {
                ZT_STROPHE_FUNCTIONS(ZT_RUNTIME_FUNCTION_RESOLVE)
                return true;
            });
        if (l.error.isEmpty())
            l.functions.xmpp_initialize();
        return l;
    }();
    return once;
}

} // namespace

namespace StropheLibrary {

bool load(QString *error)
{
    const Loaded &l = loaded();
    if (error)
        *error = l.error;
    return l.error.isEmpty();
}

} // namespace StropheLibrary

const StropheFunctions &strophe()
{
    return loaded().functions;
}
