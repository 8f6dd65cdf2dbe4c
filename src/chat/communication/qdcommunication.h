#pragma once

#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <functional>

class ChantModel;
class Reachability;

// The app's one door to the instant-messaging service behind the feedback chat: it sets the
// messaging client up at launch, tells it about background and foreground, logs it in with the
// learner's chat identity and writes the sender information that opens every feedback visit.
// The identity (it holds the chat password) is kept under "chantIDKey" in an owner-only store of
// its own, not in the plain settings file. Every question about the login goes to the client.
// Main thread only.
class QDCommunication final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCommunication)
public:
    static const QString ChatIdKey; // "chantIDKey"

    // The one bridge of the process, created on the first call.
    static QDCommunication *shareInatance();

    // Initialises the messaging client (Services::messaging()) with the app key from the
    // setting "services/messagingAppKey"; the client's answer is not acted on. Once, at launch.
    void setupLumoMobAppK();
    void appEnterBackground();
    void appEnterForeground();

    // Logs the client in with the stored identity. `done` runs once, later, on the main thread,
    // with whether the client is logged in, unless `context` dies first. With no stored identity
    // it answers false on the next turn, without asking the server. The identity's `cs_name`
    // becomes the client's customer-service account.
    void login(QObject *context, std::function<void(bool loggedIn)> done);
    bool islogin() const;

    // The hidden first message of every feedback visit: who writes, on which build and system.
    // It always begins with "反馈者信息".
    QString sendUserMessage() const;

    // The stored identity, or null when none is stored (or the store cannot be read).
    QSharedPointer<ChantModel> loadUserChatID() const;
    // Stores `chat` over any earlier identity; null removes it. A different chat name than the
    // logged-in one logs the client out: the next learner never writes as the last one.
    void synChantUserifnoID(const QSharedPointer<ChantModel> &chat);
    // Removes the identity and logs the client out (sign-out, a new sign-in).
    void removeChatID();

private:
    QDCommunication() = default;
    // Network changes reach the client from the first login on.
    void watchNetwork();

    QPointer<Reachability> m_watchedNetwork;
};
