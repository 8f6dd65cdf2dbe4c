#pragma once

#include "platform/messaging/chatmessage.h"

#include <QByteArray>
#include <QJsonObject>

// Our JSON payload that travels beside a chat message's plain body: the kind and the fields of
// an image, video, voice, file, location or command, and the extension dictionary of any
// message. Versioned ("v"), so later fields can be added without breaking older apps.
//
//   {"v":1,"kind":"voice","url":"https://...","name":"audio","length":5286,"duration":3,
//    "ext":{"isPlayed":true}}
namespace MessagePayload {

inline constexpr int Version = 1;

struct Decoded
{
    MessageBody body;
    QJsonObject ext;
    bool readable = true; // false: the payload was damaged and only the plain body was kept
};

// The payload for a message (local file paths and download states stay on the device); empty
// for a text without extension, which needs none.
QByteArray encode(const MessageBody &body, const QJsonObject &ext);

// The plain body sent with a payload, for clients that do not read it: the text, else the
// attachment's address, the location's address text or the command's action.
QString plainBody(const MessageBody &body);

// Reads a received payload. Any damage (not JSON, wrong types, an unknown kind or version)
// keeps the message as a text with its plain body; numbers out of range read as 0.
Decoded decode(const QString &plainBody, const QByteArray &payload);

// The payload's name of a kind ("image", ...) and back (unknown names answer nothing).
QString kindName(BodyKind kind);
std::optional<BodyKind> kindFromName(QStringView name);

} // namespace MessagePayload
