#include "screenshot.h"

#include "platform/ui/phonewindow.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

void saveScreenshotWhenLoaded(PhoneWindow *window, ViewController *screen, const QString &path,
    std::chrono::milliseconds bound)
{
    auto taken = std::make_shared<bool>(false);
    const QPointer<PhoneWindow> target(window);
    const auto take = [taken, target, path](bool loaded) {
        if (*taken || !target)
            return;
        *taken = true;
        if (!loaded) {
            std::fprintf(stderr,
                "warning: the first screen did not say it had loaded; saving the picture "
                "anyway\n");
        }
        // Layouts and repaints that the last change asked for are carried out before the grab.
        QCoreApplication::sendPostedEvents();
        const bool ok = target->grabScreenshot(path);
        std::printf("%s %s\n", ok ? "screenshot:" : "could not save screenshot:", qPrintable(path));
        std::fflush(stdout);
        QApplication::exit(ok ? 0 : 1);
    };
    QTimer::singleShot(bound, window, [take] { take(false); });
    if (screen && screen->isContentLoaded()) {
        QTimer::singleShot(0, window, [take] { take(true); });
        return;
    }
    if (screen) {
        // Queued, so what the screen does right after saying so (a prompt it opens) shows too.
        QObject::connect(
            screen, &ViewController::contentLoaded, window, [take] { take(true); },
            Qt::QueuedConnection);
    }
}
