#pragma once

// The push channel, bound and unbound from the settings switch.
class PushClient
{
public:
    virtual ~PushClient() = default;

    virtual void bindChannel() = 0;
    virtual void unbindChannel() = 0;
    virtual bool isBound() const = 0;
};

// Linux has no push service for the app: the client keeps the learner's choice so the switch
// and the client agree, and nothing is delivered.
class LocalPushClient final : public PushClient
{
public:
    void bindChannel() override { m_bound = true; }
    void unbindChannel() override { m_bound = false; }
    bool isBound() const override { return m_bound; }

private:
    bool m_bound = false;
};
