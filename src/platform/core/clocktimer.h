#pragma once

#include "platform/core/clock.h"

#include <chrono>
#include <functional>
#include <memory>

// A one-shot timer on the app's Clock that can be stopped and started again: starting it again
// replaces what was scheduled (as a phone timer that is invalidated and made anew). Its call
// goes to `context`'s thread and is dropped when `context` or the timer is gone.
class ClockTimer final
{
public:
    ClockTimer() = default;
    ClockTimer(const ClockTimer &) = delete;
    ClockTimer &operator=(const ClockTimer &) = delete;
    ~ClockTimer() { stop(); }

    void start(std::chrono::milliseconds delay, QObject *context, std::function<void()> fn)
    {
        stop();
        auto shot = std::make_shared<Shot>();
        shot->fn = std::move(fn);
        m_shot = shot;
        Clock::singleShot(delay, context, [weak = std::weak_ptr(shot)] {
            const std::shared_ptr<Shot> s = weak.lock();
            if (!s || !s->active)
                return;
            s->active = false;
            // A copy: the call may start the timer again, which drops `s`.
            const std::function<void()> fn = s->fn;
            fn();
        });
    }

    void stop()
    {
        if (m_shot)
            m_shot->active = false;
        m_shot.reset();
    }

    bool isActive() const { return m_shot && m_shot->active; }

private:
    struct Shot
    {
        std::function<void()> fn;
        bool active = true;
    };
    std::shared_ptr<Shot> m_shot;
};
