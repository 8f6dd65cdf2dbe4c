#pragma once

#include <QString>

// The instant-messaging client behind the feedback chat, as far as the app sets it up and tells
// it about the application's background and foreground. Login and messages join it with the
// chat.
class MessagingClient
{
public:
    virtual ~MessagingClient() = default;

    // Initialises the client for the app's account at the service; an error text, empty on
    // success.
    virtual QString initializeWithAppKey(const QString &appKey) = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// Stands in until the chat's own client exists: keeps the app key and the background state,
// connects nowhere.
class LocalMessagingClient final : public MessagingClient
{
public:
    QString initializeWithAppKey(const QString &appKey) override;
    void applicationDidEnterBackground() override { m_inBackground = true; }
    void applicationWillEnterForeground() override { m_inBackground = false; }

    bool isInitialized() const { return !m_appKey.isEmpty(); }
    bool isInBackground() const { return m_inBackground; }

private:
    QString m_appKey;
    bool m_inBackground = false;
};
