#include "platform/core/softassert.h"
#include "platform/video/vlclibrary.h"

#include <QGuiApplication>

#include <cstdio>
#include <vector>

Q_LOGGING_CATEGORY(lcVlc, "zhitu.vlc", QtWarningMsg)

namespace {

// libVLC's own errors are mostly its format negotiation (it tries hardware decoders first and
// falls back); failures reach the app as the error state. They stay at debug level, shown with
// QT_LOGGING_RULES="zhitu.vlc.debug=true".
void logFromVlc(void *, int level, const libvlc_log_t *, const char *format, va_list args)
{
    if (level < LIBVLC_ERROR || !lcVlc().isDebugEnabled())
        return;
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    qCDebug(lcVlc, "%s", text);
}

} // namespace

libvlc_instance_t *vlcInstance()
{
    static libvlc_instance_t *instance = []() -> libvlc_instance_t * {
        QString error;
        if (!VlcLibrary::load(&error)) {
            qCWarning(lcZhitu, "libVLC cannot be used: %s", qPrintable(error));
            return nullptr;
        }
        std::vector<const char *> args {"--no-video-title-show", "--no-osd", "--no-stats",
            "--no-snapshot-preview", "--no-lua", "--quiet"};
        // Offscreen nobody listens, and a machine without a sound server would make every
        // opening wait for an audio device that never answers.
        if (QGuiApplication::platformName() == QLatin1StringView("offscreen"))
            args.push_back("--aout=dummy");
        libvlc_instance_t *made = vlc().libvlc_new(int(args.size()), args.data());
        if (!made)
            qCWarning(lcZhitu, "libVLC could not start: %s", vlc().libvlc_errmsg());
        else
            vlc().libvlc_log_set(made, logFromVlc, nullptr);
        return made;
    }();
    return instance;
}
