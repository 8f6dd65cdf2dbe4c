#pragma once

#include <memory>

struct AppOptions;
class AppDelegate;
class OpenUrlReceiver;

// What the app builds at start-up beyond the window: the hooks that let lower layers call the
// higher ones, the application delegate, and the receiver of opened URLs.
struct Startup
{
    Startup();
    Startup(Startup &&) noexcept;
    ~Startup();

    std::unique_ptr<AppDelegate> delegate;
    std::unique_ptr<OpenUrlReceiver> urls;
    // Another instance runs on this data folder: quit. It took our URLs unless it did not answer
    // in time (`handedOver` false).
    bool otherInstance = false;
    bool handedOver = false;
};

// Names the application (name, display name, version) as every program that starts it does:
// the data folder and the user defaults are found by these names; and installs Qt's Chinese
// texts, so the errors Qt words read in Chinese. Call right after the QApplication exists.
void identifyApplication();

// Starts receiving opened URLs (which tells whether another instance runs on the data folder);
// as the folder's instance, writes the command line's settings, wires the layers together
// (wireLayers()), registers the screens and runs the delegate's launch steps.
Startup startApplication(const AppOptions &options);
