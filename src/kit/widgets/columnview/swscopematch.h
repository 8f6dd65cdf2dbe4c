#pragma once

#include <QList>
#include <QVariant>
#include <QVariantMap>

// A small table of value ranges: entries {"min", "max", "result"}; a value is matched against
// them in order and the first entry whose range holds it gives its result.
class SWScopeMatch final
{
public:
    SWScopeMatch() { m_scops.reserve(5); }
    explicit SWScopeMatch(qsizetype capacity) { m_scops.reserve(capacity); }

    QList<QVariantMap> scops() const { return m_scops; }
    void addScop(const QVariantMap &scop) { m_scops.append(scop); }
    void addScops(const QList<QVariantMap> &scops) { m_scops.append(scops); }
    void cleanScops() { m_scops.clear(); }

    // min < value < max; "min" and "max" read as numbers (f) or whole numbers (i). An invalid
    // QVariant when no entry matches.
    QVariant matchf(double value) const;
    QVariant matchi(qint64 value) const;
    // min <= value <= max.
    QVariant matchfEq(double value) const;
    QVariant matchiEq(qint64 value) const;

private:
    QList<QVariantMap> m_scops;
};
