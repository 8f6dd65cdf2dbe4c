#pragma once

#include "platform/messaging/chatmessage.h"

#include <QByteArray>
#include <QString>

class QSqlQuery;

// How MessageStore keeps a message in a row of its table: the columns, the body and extension
// as JSON, and the message read back from a row. For the store's own use.
namespace StoredMessageRow {

// The message columns, in the order that messageFromRow reads them.
const QString &columns();
QByteArray bodyToJson(const MessageBody &body);
MessageBody bodyFromJson(BodyKind kind, const QByteArray &json);
QByteArray extToJson(const QJsonObject &ext);
// The message in columns() order, starting at column `first`.
ChatMessage messageFromRow(const QSqlQuery &q, int first = 0);

// A stored number read back as an enum, the first value when it is out of range.
template<class Enum> Enum clampedEnum(int value, Enum first, Enum last)
{
    return value >= int(first) && value <= int(last) ? Enum(value) : first;
}

} // namespace StoredMessageRow
