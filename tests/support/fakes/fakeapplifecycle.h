#pragma once

#include "platform/services/applifecycle.h"

// The application lifecycle driven by a test: each call sends what the platform would send for
// that transition.
class FakeAppLifecycle final : public AppLifecycle
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeAppLifecycle)
public:
    using AppLifecycle::AppLifecycle;

    void goToBackground()
    {
        emit willResignActive();
        emit didEnterBackground();
    }
    void comeToForeground()
    {
        emit willEnterForeground();
        emit didBecomeActive();
    }
    void activate() { emit didBecomeActive(); }
    void resign() { emit willResignActive(); }
};
