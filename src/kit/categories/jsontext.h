#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// JSON text in both directions; UTF-8 always.

// The pretty-printed JSON of a list or map, or a null QByteArray when it is not a JSON value
// (only texts, numbers, booleans, nulls, lists and maps with text keys; a date makes it invalid).
QByteArray jsonData(const QVariant &listOrMap);
QByteArray jsonData(const QJsonValue &arrayOrObject);
// The same as text; a null QString when invalid.
QString jsonString(const QVariant &listOrMap);
QString jsonString(const QJsonValue &arrayOrObject);
// The bytes as UTF-8 text; a null QString when they are not valid UTF-8.
QString jsonString(const QByteArray &utf8);
// The array or object that JSON bytes or text hold; undefined for anything else (no bare
// fragments, no trailing garbage).
QJsonValue jsonObj(const QByteArray &utf8);
QJsonValue jsonObj(QStringView text);
