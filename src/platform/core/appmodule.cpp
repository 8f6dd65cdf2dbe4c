/*
 * Finds a module library beside the program or at its build path and answers one exported
 * function; load() also calls that function to get the module's object, and logs which feature is
 * lost when either step fails.
 */
#include "platform/core/appmodule.h"

#include "platform/core/softassert.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace AppModule {

QFunctionPointer resolve(
    const QString &fileName, const QString &buildPath, const char *entry, QString *error)
{
    // A copy beside the program wins over the build tree; only its existence is checked here, not
    // whether it loads.
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + fileName;
    QLibrary library(QFileInfo::exists(beside) ? beside : buildPath);
    // The hint keeps the library mapped after this local QLibrary is destroyed, so the returned
    // pointer stays callable.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer function = library.resolve(entry);
    if (!function && error)
        *error = library.errorString();
    return function;
}

void *load(const QString &fileName, const QString &buildPath, const char *entry,
    const char *feature, void *(*call)(QFunctionPointer), QString *error)
{
    ZT_ASSERT(QCoreApplication::instance(), return nullptr);
    const QFunctionPointer function = resolve(fileName, buildPath, entry, error);
    // A null answer from the entry counts as a failed start, apart from a missing function.
    void *module = function ? call(function) : nullptr;
    if (!module) {
        if (function)
            *error = QStringLiteral("the module did not start");
        qCWarning(lcZhitu, "%s cannot be used: %s", feature, qPrintable(*error));
    }
    return module;
}

} // namespace AppModule
