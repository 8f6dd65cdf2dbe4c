/*
 * Walks key paths through parsed JSON or nested QVariant containers, one dot-separated component
 * at a time. In JSON, an array is indexed by a numeric component and anything else goes through
 * the object lookup in jsonAt; the first undefined step ends the walk. The QVariant form does the
 * same over maps, hashes and lists, and hands JSON-typed values to the JSON walk one component at
 * a time. The typed readers convert the final value and answer empty or zero on a type mismatch.
 */
#include "kit/categories/keypath.h"

#include <cmath>

namespace {

std::optional<qsizetype> indexOf(QStringView component)
{
    // At most nine digits are read, so the index stays below 10^9 and the running total cannot
    // overflow. An empty component, or one with a sign such as -1, is not an index.
    if (component.isEmpty() || component.size() > 9)
        return std::nullopt;
    qsizetype index = 0;
    for (QChar c : component) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        index = index * 10 + (c.unicode() - '0');
    }
    return index;
}

} // namespace

QJsonValue jsonAt(const QJsonValue &value, QStringView key)
{
    if (!value.isObject())
        return QJsonValue(QJsonValue::Undefined);
    return value.toObject().value(key);
}

QJsonValue jsonAt(const QJsonValue &value, qsizetype index)
{
    if (!value.isArray())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonArray array = value.toArray();
    if (index < 0 || index >= array.size())
        return QJsonValue(QJsonValue::Undefined);
    return array.at(index);
}

QJsonValue valueForKeyPath(const QJsonValue &root, QStringView keyPath)
{
    QJsonValue current = root;
    // An empty path still splits into one empty component, so it looks up the key "" instead of
    // answering the root.
    for (QStringView component : keyPath.split(u'.')) {
        if (current.isArray()) {
            const auto index = indexOf(component);
            // A non-numeric component on an array gives undefined: items.name fails, while
            // items.0.name reads the first element's name.
            current = index ? jsonAt(current, *index) : QJsonValue(QJsonValue::Undefined);
        } else {
            // Scalars and null also go through the object lookup, and so become undefined.
            current = jsonAt(current, component);
        }
        // Stopping at undefined keeps it as the answer. A null reached at the last step is
        // answered as null, while a null met midway turns undefined at the next step.
        if (current.isUndefined())
            break;
    }
    return current;
}

QVariant valueForKeyPath(const QVariant &root, QStringView keyPath)
{
    QVariant current = root;
    for (QStringView component : keyPath.split(u'.')) {
        const int type = current.metaType().id();
        if (type == QMetaType::QVariantMap) {
            const QVariantMap map = current.toMap();
            const auto it = map.constFind(component.toString());
            // constFind separates an absent key from a stored value; an absent key gives an
            // invalid QVariant, which ends the walk below.
            current = it == map.cend() ? QVariant() : *it;
        } else if (type == QMetaType::QVariantHash) {
            current = current.toHash().value(component.toString());
        } else if (type == QMetaType::QVariantList) {
            const QVariantList list = current.toList();
            const auto index = indexOf(component);
            // The index is never negative, so only the upper bound needs checking.
            current = index && *index < list.size() ? list.at(*index) : QVariant();
        } else if (type == QMetaType::QJsonValue || type == QMetaType::QJsonObject
            || type == QMetaType::QJsonArray) {
            // Only this one component is applied to the JSON value. The result comes back as a
            // variant, so later components continue in the variant walk; a nested object becomes a
            // QVariantMap.
            const QJsonValue v = valueForKeyPath(current.toJsonValue(), component);
            // A JSON null counts as missing here, unlike in the JSON overload.
            current = v.isUndefined() || v.isNull() ? QVariant() : v.toVariant();
        } else {
            // Any other type, a string list included, ends the walk with an invalid QVariant.
            return {};
        }
        if (!current.isValid())
            return {};
    }
    return current;
}

QString stringForKeyPath(const QJsonValue &root, QStringView keyPath)
{
    const QJsonValue v = valueForKeyPath(root, keyPath);
    return v.isString() ? v.toString() : QString();
}

qint64 integerForKeyPath(const QJsonValue &root, QStringView keyPath)
{
    const QJsonValue v = valueForKeyPath(root, keyPath);
    if (!v.isDouble())
        return 0;
    const double d = v.toDouble();
    // Non-finite numbers and magnitudes above 9e18, which would not fit in qint64, answer 0.
    // Within range, toInteger gives the value itself only when it is integral; 2.5 gives the
    // truncated 2, which is passed as the default.
    if (!std::isfinite(d) || std::fabs(d) > 9.0e18)
        return 0;
    return v.toInteger(qint64(d));
}

QJsonObject objectForKeyPath(const QJsonValue &root, QStringView keyPath)
{
    return valueForKeyPath(root, keyPath).toObject();
}

QJsonArray arrayForKeyPath(const QJsonValue &root, QStringView keyPath)
{
    return valueForKeyPath(root, keyPath).toArray();
}
