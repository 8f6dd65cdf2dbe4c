#pragma once

#include "platform/services/reachability.h"

// Reachability a test sets by hand; setStatus() reports like a real change.
class FakeReachability final : public Reachability
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FakeReachability)
public:
    explicit FakeReachability(Status initial = Status::ReachableViaWiFi, QObject *parent = nullptr)
        : Reachability(parent)
        , m_status(initial)
    { }

    Status status() const override { return m_status; }
    void setStatus(Status status)
    {
        m_status = status;
        notifyStatus();
    }

private:
    Status m_status;
};
