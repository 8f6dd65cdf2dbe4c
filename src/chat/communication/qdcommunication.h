#pragma once

#include <QObject>
#include <QSharedPointer>

class ChantModel;

// The app's one door to the instant-messaging service behind the feedback chat: it sets the
// messaging client up at launch, tells it about background and foreground, and keeps the
// learner's chat identity. The identity (it holds the chat password) is kept under "chantIDKey"
// in an owner-only store of its own, not in the plain settings file. Main thread only.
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
    void setupVazoMobAppK();
    void appEnterBackground();
    void appEnterForeground();

    // The stored identity, or null when none is stored (or the store cannot be read).
    QSharedPointer<ChantModel> loadUserChatID() const;
    // Stores `chat` over any earlier identity; null removes it.
    void synChantUserifnoID(const QSharedPointer<ChantModel> &chat);
    void removeChatID();

private:
    QDCommunication() = default;
};
