/*
 * m_order maps ever-rising positions to keys for the listing order, and m_at maps each key back to
 * its position for lookups. Positions are never reused.
 */
#include "learning/study/pendingkeys.h"

QStringList PendingKeys::keys() const
{
    QStringList keys;
    keys.reserve(m_at.size());
    // std::map iterates ascending, so keys come out in the order they were appended.
    for (const auto &[position, key] : m_order)
        keys.append(key);
    return keys;
}

bool PendingKeys::append(const QString &key)
{
    if (m_at.contains(key))
        return false;
    m_at.insert(key, m_next);
    m_order.emplace(m_next++, key);
    return true;
}

bool PendingKeys::remove(const QString &key)
{
    const auto at = m_at.constFind(key);
    if (at == m_at.cend())
        return false;
    m_order.erase(*at);
    m_at.erase(at);
    return true;
}

void PendingKeys::clear()
{
    m_order.clear();
    m_at.clear();
}
