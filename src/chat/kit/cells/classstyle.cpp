/*
 * Keeps one table of style values for the whole process, keyed by meta-object and then by key
 * name. value() follows superClass() links, so a subclass takes a base class's value unless it has
 * one of its own. initialiseOnce() records a class before it runs the initializer, so each class's
 * defaults run at most once until reset() clears both tables.
 */
#include "chat/kit/cells/classstyle.h"

#include <QHash>
#include <QMetaObject>
#include <QSet>

namespace {

struct Registry
{
    QHash<const QMetaObject *, QHash<QByteArray, QVariant>> values;
    QSet<const QMetaObject *> initialised;
};

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace

void ClassStyle::set(const QMetaObject *cls, const QByteArray &key, const QVariant &value)
{
    registry().values[cls].insert(key, value);
}

QVariant ClassStyle::value(const QMetaObject *cls, const QByteArray &key)
{
    const auto &values = registry().values;
    for (const QMetaObject *c = cls; c; c = c->superClass()) {
        const auto found = values.constFind(c);
        if (found == values.cend())
            continue;
        const auto value = found->constFind(key);
        if (value != found->cend())
            return *value;
    }
    return {};
}

void ClassStyle::initialiseOnce(const QMetaObject *cls, const std::function<void()> &initialise)
{
    if (registry().initialised.contains(cls))
        return;
    registry().initialised.insert(cls);
    initialise();
}

void ClassStyle::reset()
{
    registry() = {};
}
