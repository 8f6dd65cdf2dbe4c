#pragma once

#include "platform/services/locationsource.h"

#include <QStringList>

// A location source a test drives by hand: it records "requestAuthorization", "start" and
// "stop", and the test decides the authorisation and delivers fixes and failures.
class FakeLocationSource final : public LocationSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeLocationSource)
public:
    using LocationSource::LocationSource;

    Authorization authorizationStatus() const override { return authorization; }
    bool canRequestAuthorization() const override { return canRequest; }
    void requestAuthorization() override { calls << QStringLiteral("requestAuthorization"); }
    void startUpdatingLocation() override
    {
        running = true;
        calls << QStringLiteral("start");
    }
    void stopUpdatingLocation() override
    {
        running = false;
        calls << QStringLiteral("stop");
    }

    // The learner answers the question, or the system changes its mind.
    void changeAuthorization(Authorization to)
    {
        authorization = to;
        emit authorizationChanged(to);
    }
    void deliverFix(double longitude, double latitude)
    {
        emit locationUpdated(GeoCoordinate(latitude, longitude));
    }
    void fail() { emit failed(); }

    Authorization authorization = Authorization::Authorized;
    bool canRequest = true;
    bool running = false;
    QStringList calls;
};
