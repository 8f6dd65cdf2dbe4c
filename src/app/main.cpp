// The 知途 application: reads the command line, points every store at its data folder, shows
// the phone-sized window with the home page and, with --screenshot, saves a picture of it once
// the home page has loaded and quits.
#include "appoptions.h"
#include "learning/home/qdindexviewcontroller.h"
#include "platform/app/openurlreceiver.h"
#include "platform/app/quitonsignals.h"
#include "platform/core/processheap.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/viewcontroller.h"
#include "platform/web/webengine.h"
#include "screenshot.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "silentinstance.h"
#include "startup.h"
#include "warmup.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    ProcessHeap::keepSpareForBursts();
    WebEngine::prepare();
    QApplication app(argc, argv);
    identifyApplication();
    // A session's end or `kill` quits as the window does: stores closed, the lock released.
    const QuitOnSignals quitOnSignals;

    // --help and a bad option end the process here.
    const AppOptions options = parseAppOptions(QApplication::arguments());
    const StartupWarmUp warmUp;
    const Startup startup = startApplication(options);
    if (startup.otherInstance) {
        if (startup.handedOver)
            return 0; // the running instance took our URLs
        return tellSilentInstance(options.screenshot);
    }

    ViewController *first = nullptr;
    if (!options.screen.isEmpty()) {
        first = ScreenRegistry::instantiate(options.screen);
        if (!first) {
            std::fprintf(stderr, "unknown screen: %s\n", qPrintable(options.screen));
            return 2;
        }
    } else {
        first = new QDIndexViewController;
    }

    PhoneWindow window;
    window.setWindowTitle(QStringLiteral("知途"));
    auto *navigation = new QDNavigationController(first);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();

    if (!options.screenshot.isEmpty()) {
        // With links on the command line, the picture is of what they open.
        if (OpenUrlReceiver::urlsFromArguments(options.positionalArguments).isEmpty())
            saveScreenshotWhenLoaded(&window, first, options.screenshot);
        else
            saveScreenshotOfOpenedScreen(&window, navigation, first, options.screenshot);
    }
    return app.exec();
}
