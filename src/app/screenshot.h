#pragma once

#include <QString>

#include <chrono>

class NavigationController;
class PhoneWindow;
class ViewController;

// How long the start-up picture waits for the first screen to say it has loaded.
inline constexpr std::chrono::seconds kScreenshotBound {8};

// Saves a PNG of `window` at `path` as soon as `screen` has loaded (its content or its error
// placeholder shows), then quits the application: status 0 when the file was written, 1 when
// not. A screen that has not loaded within `bound` is pictured anyway, with a warning on stderr.
void saveScreenshotWhenLoaded(PhoneWindow *window, ViewController *screen, const QString &path,
    std::chrono::milliseconds bound = kScreenshotBound);

// The same for a start with links on the command line: the picture is of the screen a link
// opened, once it has loaded (a screen pushed over `first` on `navigation`). Without one
// within `bound`, the window is pictured as it stands, with a warning.
void saveScreenshotOfOpenedScreen(PhoneWindow *window, NavigationController *navigation,
    ViewController *first, const QString &path, std::chrono::milliseconds bound = kScreenshotBound);
