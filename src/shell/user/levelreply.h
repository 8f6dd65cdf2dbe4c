#pragma once

#include <QJsonValue>
#include <QString>

// How the level reply of "query_user_value" is read: numbers may come as texts and texts as
// numbers, as the older server is not consistent about either.
namespace zt::user {

// The whole-number value: a number truncated toward zero, a numeric text, a boolean as 0 or 1;
// 0 for anything else.
qint64 integerValue(const QJsonValue &value);
// The text form: a text itself, a number as decimal text, a boolean as "1"/"0"; null for a
// missing or null value.
QString textValue(const QJsonValue &value);

} // namespace zt::user
