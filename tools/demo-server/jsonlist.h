// Small helpers over the sample data's lists.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <algorithm>

namespace jsonlist {

inline QString text(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? QString::number(value.toDouble(), 'g', 15) : value.toString();
}

// The index of the entry whose "id" (or `key`) is `id`, or -1.
inline qsizetype indexOf(
    const QJsonArray &list, const QString &id, const QString &key = QStringLiteral("id"))
{
    if (id.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (text(list.at(i).toObject(), key) == id)
            return i;
    }
    return -1;
}

inline QJsonObject find(
    const QJsonArray &list, const QString &id, const QString &key = QStringLiteral("id"))
{
    const qsizetype at = indexOf(list, id, key);
    return at < 0 ? QJsonObject() : list.at(at).toObject();
}

// Entries newest first by `stampKey`, only those older than `before` when it is given, at most
// `pageSize` of them: the paging of every list whose next page asks with the last "timestamp".
inline QList<QJsonObject> page(const QList<QJsonObject> &entries, const QString &before,
    qsizetype pageSize, const QString &stampKey = QStringLiteral("timestamp"))
{
    QList<QJsonObject> sorted;
    for (const QJsonObject &entry : entries) {
        if (before.isEmpty() || entry.value(stampKey).toString() < before)
            sorted.append(entry);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [&](const QJsonObject &a, const QJsonObject &b) {
        return a.value(stampKey).toString() > b.value(stampKey).toString();
    });
    if (sorted.size() > pageSize)
        sorted.resize(pageSize);
    return sorted;
}

inline QList<QJsonObject> objects(const QJsonArray &list)
{
    QList<QJsonObject> result;
    result.reserve(list.size());
    for (const QJsonValue &value : list)
        result.append(value.toObject());
    return result;
}

inline QJsonArray toArray(const QList<QJsonObject> &list)
{
    QJsonArray result;
    for (const QJsonObject &entry : list)
        result.append(entry);
    return result;
}

// A page size from a request, within [1, max]; `fallback` when absent or not a number.
inline qsizetype pageSize(const QString &text, qsizetype fallback, qsizetype max = 50)
{
    bool ok = false;
    const qsizetype value = text.toLongLong(&ok);
    return ok ? std::clamp<qsizetype>(value, 1, max) : fallback;
}

} // namespace jsonlist
