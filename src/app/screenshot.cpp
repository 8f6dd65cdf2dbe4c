#include "screenshot.h"

#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/viewcontroller.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Saves the picture once, then quits; with `loaded` false it prints `warning` first.
std::function<void(bool)> shooter(PhoneWindow *window, const QString &path, const char *warning)
{
    auto taken = std::make_shared<bool>(false);
    const QPointer<PhoneWindow> target(window);
    return [taken, target, path, warning](bool loaded) {
        if (*taken || !target)
            return;
        *taken = true;
        if (!loaded) {
            std::fprintf(stderr, "warning: %s\n", warning);
        }
        // Layouts and repaints that the last change asked for are carried out before the grab.
        QCoreApplication::sendPostedEvents();
        const bool ok = target->grabScreenshot(path);
        std::printf("%s %s\n", ok ? "screenshot:" : "could not save screenshot:", qPrintable(path));
        std::fflush(stdout);
        QApplication::exit(ok ? 0 : 1);
    };
}

constexpr std::chrono::milliseconds kPollInterval {50};

} // namespace

void saveScreenshotWhenLoaded(PhoneWindow *window, ViewController *screen, const QString &path,
    std::chrono::milliseconds bound)
{
    const auto take = shooter(
        window, path, "the first screen did not say it had loaded; saving the picture anyway");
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

void saveScreenshotOfOpenedScreen(PhoneWindow *window, NavigationController *navigation,
    ViewController *first, const QString &path, std::chrono::milliseconds bound)
{
    const auto take = shooter(
        window, path, "no screen that a link opened has loaded; saving the window as it stands");
    QTimer::singleShot(bound, window, [take] { take(false); });
    // The link's request goes out after start-up and its screen is pushed when the reply comes:
    // look for it until it stands and has loaded.
    auto *poll = new QTimer(window);
    poll->setInterval(kPollInterval);
    const QPointer<NavigationController> nav(navigation);
    QObject::connect(poll, &QTimer::timeout, window, [poll, nav, first, take] {
        ViewController *top = nav ? nav->topViewController() : nullptr;
        if (!top || top == first || !top->isContentLoaded())
            return;
        poll->stop();
        take(true);
    });
    poll->start();
}
