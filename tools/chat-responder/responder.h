#pragma once

#include "platform/messaging/messagingclient.h"

#include <QObject>
#include <QSet>

// Answers every learner who writes: a greeting for the hidden sender information that opens a
// feedback visit, a picture when asked for one ("图"), a voice message when asked for one
// ("语音"), and an acknowledgement of anything else. Every message is marked as seen.
class Responder final : public QObject
{
    Q_OBJECT
public:
    Responder(MessagingClient &client, QString picturePath, QString voicePath);

private:
    void answer(const MessagePtr &message);
    void reply(const QString &to, const MessageBody &body);
    void replyText(const QString &to, const QString &text);

    MessagingClient &m_client;
    QString m_picture;
    QString m_voice;
    QSet<QString> m_greeted;
};
