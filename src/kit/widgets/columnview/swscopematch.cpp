/*
 * Matches a value against SWScopeMatch's entries in insertion order; the four methods differ only
 * in how min and max are read and whether the bounds count. Each one hands firstMatch a range
 * test, and the first entry that passes gives its result.
 */
#include "kit/widgets/columnview/swscopematch.h"

#include "platform/core/safenumbers.h"

namespace {

const QString kMin = QStringLiteral("min");
const QString kMax = QStringLiteral("max");
const QString kResult = QStringLiteral("result");

// Whole numbers as the entries give them: a fraction is cut, not rounded; a bound beyond
// qint64 stands at its end.
qint64 wholeNumber(const QVariant &v)
{
    return truncatedInteger(v.toDouble());
}

float floatNumber(const QVariant &v)
{
    return narrowedFloat(v.toDouble());
}

template<typename Test> QVariant firstMatch(const QList<QVariantMap> &scops, Test inRange)
{
    for (const QVariantMap &scop : scops) {
        if (inRange(scop.value(kMin), scop.value(kMax)))
            return scop.value(kResult);
    }
    return {};
}

} // namespace

QVariant SWScopeMatch::matchf(double value) const
{
    return firstMatch(m_scops, [value](const QVariant &min, const QVariant &max) {
        return floatNumber(min) < value && value < floatNumber(max);
    });
}

// With min 0 and max 10, matchi returns the result for 1 to 9, while matchiEq also covers 0 and
// 10.
QVariant SWScopeMatch::matchi(qint64 value) const
{
    return firstMatch(m_scops, [value](const QVariant &min, const QVariant &max) {
        return wholeNumber(min) < value && value < wholeNumber(max);
    });
}

QVariant SWScopeMatch::matchfEq(double value) const
{
    return firstMatch(m_scops, [value](const QVariant &min, const QVariant &max) {
        return floatNumber(min) <= value && value <= floatNumber(max);
    });
}

QVariant SWScopeMatch::matchiEq(qint64 value) const
{
    return firstMatch(m_scops, [value](const QVariant &min, const QVariant &max) {
        return wholeNumber(min) <= value && value <= wholeNumber(max);
    });
}
