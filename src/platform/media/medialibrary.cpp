#include "platform/media/medialibrary.h"

#include "platform/core/softassert.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace {

struct LibraryState
{
    bool tried = false;
    MediaModule *module = nullptr;
    QString error;
};

LibraryState &state()
{
    static LibraryState s;
    return s;
}

// The module beside the program (an installed app), else where the build put it.
QString modulePath()
{
    const QString beside
        = QCoreApplication::applicationDirPath() + QStringLiteral("/" ZHITU_MEDIA_MODULE_NAME);
    if (QFileInfo::exists(beside))
        return beside;
    return QStringLiteral(ZHITU_MEDIA_MODULE_PATH);
}

} // namespace

namespace MediaLibrary {

MediaModule *module()
{
    LibraryState &s = state();
    if (s.tried)
        return s.module;
    s.tried = true;
    ZT_ASSERT(QCoreApplication::instance(), return nullptr);

    QLibrary library(modulePath());
    library.setLoadHints(QLibrary::PreventUnloadHint);
    const auto entry = reinterpret_cast<MediaModuleEntry>(library.resolve(kMediaModuleEntry));
    s.module = entry ? entry() : nullptr;
    if (!s.module) {
        s.error = entry ? QStringLiteral("the media module did not start") : library.errorString();
        qCWarning(lcZhitu, "audio and the camera cannot be used: %s", qPrintable(s.error));
    }
    return s.module;
}

QString errorString()
{
    return state().error;
}

bool wasRequested()
{
    return state().tried;
}

void replaceModule(MediaModule *module, const QString &error)
{
    state() = LibraryState {true, module, module ? QString() : error};
}

} // namespace MediaLibrary
