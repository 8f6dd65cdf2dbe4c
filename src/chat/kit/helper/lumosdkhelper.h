#pragma once

#include "platform/messaging/chatmessage.h"

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QUrl>

// Builds the outgoing messages of each kind for a receiver, ready for the client's send: the
// body, sender (the client's current user), receiver, extension and chat type. Nothing is sent
// here. Pictures are written into the chat data folder under a name of our own.
class LumoSDKHelper final
{
public:
    static LumoSDKHelper *shareHelper();

    bool isShowingimagePicker() const { return m_isShowingimagePicker; }
    void setIsShowingimagePicker(bool showing) { m_isShowingimagePicker = showing; }
    bool isLite() const { return m_isLite; }
    void setIsLite(bool lite) { m_isLite = lite; }

    // The text goes with its emoji as codes ("[:D]").
    static MessagePtr sendTextMessage(const QString &text, const QString &to, ChatType messageType,
        const QJsonObject &messageExt);
    // A picture as it came (its own format), shown as "image.png".
    static MessagePtr sendImageMessageWithImageData(const QByteArray &imageData, const QString &to,
        ChatType messageType, const QJsonObject &messageExt);
    // A camera picture: JPEG at the highest quality, then as above.
    static MessagePtr sendImageMessageWithImage(const QImage &image, const QString &to,
        ChatType messageType, const QJsonObject &messageExt);
    static MessagePtr sendVideoMessageWithURL(const QUrl &fileUrl, const QString &to,
        ChatType messageType, const QJsonObject &messageExt);
    static MessagePtr sendVoiceMessageWithLocalPath(const QString &localPath, qint64 duration,
        const QString &to, ChatType messageType, const QJsonObject &messageExt);
    static MessagePtr sendLocationMessageWithLatitude(double latitude, double longitude,
        const QString &address, const QString &to, ChatType messageType,
        const QJsonObject &messageExt);

private:
    LumoSDKHelper() = default;
    bool m_isShowingimagePicker = false;
    bool m_isLite = false;
};
