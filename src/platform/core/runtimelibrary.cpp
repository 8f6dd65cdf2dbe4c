#include "platform/core/runtimelibrary.h"

namespace RuntimeLibrary {

QString load(const QString &name, int version,
    const std::function<bool(QLibrary &library, QString &error)> &resolveAll)
{
    QLibrary library(name, version);
    // Unloading would pull code from under callbacks the library still holds (its own threads).
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return library.errorString();
    QString error;
    if (!resolveAll(library, error))
        return error.isEmpty() ? QStringLiteral("unusable library") : error;
    return {};
}

} // namespace RuntimeLibrary
