#include "platform/core/appmodule.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace AppModule {

QFunctionPointer resolve(
    const QString &fileName, const QString &buildPath, const char *entry, QString *error)
{
    const QString beside = QCoreApplication::applicationDirPath() + u'/' + fileName;
    QLibrary library(QFileInfo::exists(beside) ? beside : buildPath);
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const QFunctionPointer function = library.resolve(entry);
    if (!function && error)
        *error = library.errorString();
    return function;
}

} // namespace AppModule
