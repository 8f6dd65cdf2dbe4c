#include "platform/media/medialibrary.h"

#include "platform/core/appmodule.h"
#include "platform/core/qttranslations.h"
#include "platform/core/softassert.h"

#include <QCoreApplication>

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

} // namespace

namespace MediaLibrary {

MediaModule *module()
{
    LibraryState &s = state();
    if (s.tried)
        return s.module;
    s.tried = true;
    ZT_ASSERT(QCoreApplication::instance(), return nullptr);

    const auto entry = reinterpret_cast<MediaModuleEntry>(
        AppModule::resolve(QStringLiteral(ZHITU_MEDIA_MODULE_NAME),
            QStringLiteral(ZHITU_MEDIA_MODULE_PATH), kMediaModuleEntry, &s.error));
    s.module = entry ? entry() : nullptr;
    if (s.module)
        QtTranslations::install(QStringLiteral("qtmultimedia")); // Qt Multimedia's own texts
    if (!s.module) {
        if (entry)
            s.error = QStringLiteral("the media module did not start");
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
