#pragma once

// The boundary between the app and the position module (libzhitu_position.so), which the app
// loads when a position is first wanted: merely linking Qt Positioning makes every start load
// and relocate it before main() runs. Both sides compile this header, so only plain abstract
// classes and value types cross it; nothing from the app's static libraries.
//
// Every call in both directions happens on the main thread; the reports arrive from the event
// loop, never from inside a call of the app.

#include <functional>
#include <memory>

class QObject;

struct PositionFeedSetup
{
    std::function<void(double latitude, double longitude)> position; // a valid fix
    // The source stopped: the system refused access (true) or failed otherwise (false).
    std::function<void(bool accessDenied)> failed;
};

// Runs between start() and stop(); destroying it stops it without a report.
class PositionFeed
{
public:
    virtual ~PositionFeed() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
};

class PositionModule
{
public:
    virtual ~PositionModule() = default;

    // Over the platform's default source; null when the system has none that can answer.
    virtual std::unique_ptr<PositionFeed> openSystemSource(const PositionFeedSetup &setup) = 0;
    // Over `source`, a QGeoPositionInfoSource made by the caller (tests read an NMEA file),
    // which the feed takes over; null when `source` is not one.
    virtual std::unique_ptr<PositionFeed> adopt(QObject *source, const PositionFeedSetup &setup)
        = 0;
};

// The module's one exported function: the module object, which lives until the process ends.
using PositionModuleEntry = PositionModule *(*)();
inline constexpr char kPositionModuleEntry[] = "zhituPositionModule";
