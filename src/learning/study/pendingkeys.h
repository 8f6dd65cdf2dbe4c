#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <map>

// Keys in the order they were listed, without duplicates; looking one up, appending or removing
// it never walks the list.
class PendingKeys
{
public:
    bool contains(const QString &key) const { return m_at.contains(key); }
    bool isEmpty() const { return m_at.isEmpty(); }
    qsizetype size() const { return m_at.size(); }
    QStringList keys() const;
    bool append(const QString &key); // false when listed already
    bool remove(const QString &key); // false when not listed
    void clear();

private:
    std::map<qint64, QString> m_order;
    QHash<QString, qint64> m_at;
    qint64 m_next = 0;
};
