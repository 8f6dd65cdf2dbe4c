#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>

// Safe reading of server replies. A key path ("user_info.bind_user.id") that runs into a missing
// key, a null or a value of the wrong container (an array where an object belongs, or the
// reverse) answers an empty value; nothing here ever fails. A path component that is a
// non-negative number indexes an array.

QJsonValue valueForKeyPath(const QJsonValue &root, QStringView keyPath);
QVariant valueForKeyPath(const QVariant &root, QStringView keyPath);

// Typed readers: the empty value when the path is missing or holds another type.
QString stringForKeyPath(const QJsonValue &root, QStringView keyPath);
qint64 integerForKeyPath(const QJsonValue &root, QStringView keyPath); // a number or 0
QJsonObject objectForKeyPath(const QJsonValue &root, QStringView keyPath);
QJsonArray arrayForKeyPath(const QJsonValue &root, QStringView keyPath);

// One step: value[key] of an object, else undefined; value[index] of an array, else undefined.
QJsonValue jsonAt(const QJsonValue &value, QStringView key);
QJsonValue jsonAt(const QJsonValue &value, qsizetype index);
