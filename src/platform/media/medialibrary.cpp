/*
 * Keeps the media module in one function-local lazy loader, so it is loaded only on the first call
 * to module(). The first request, when it succeeds, also installs Qt Multimedia's own
 * translations.
 */
#include "platform/media/medialibrary.h"

#include "platform/core/appmodule.h"
#include "platform/core/qttranslations.h"

namespace {

AppModule::Lazy<MediaModule> &library()
{
    static AppModule::Lazy<MediaModule> lazy(QStringLiteral(ZHITU_MEDIA_MODULE_NAME),
        QStringLiteral(ZHITU_MEDIA_MODULE_PATH), kMediaModuleEntry, "audio and the camera");
    return lazy;
}

} // namespace

namespace MediaLibrary {

MediaModule *module()
{
    // This is read before get(), since get() itself marks the module as requested.
    const bool first = !library().wasRequested();
    MediaModule *media = library().get();
    // The translations go in only with the first request and only if that request produced a
    // module.
    if (first && media)
        QtTranslations::install(QStringLiteral("qtmultimedia")); // Qt Multimedia's own texts
    return media;
}

QString errorString()
{
    return library().errorString();
}

bool wasRequested()
{
    return library().wasRequested();
}

void replaceModule(MediaModule *module, const QString &error)
{
    library().replace(module, error);
}

} // namespace MediaLibrary
