/*
 * Flattens QVariant lists, treating an element as nested only when its type is exactly
 * QVariantList, so a QStringList element stays one element. flattern appends every level into one
 * output list, while uniqFlattern builds a fresh list at each level.
 */
#include "kit/categories/arraymap.h"

namespace {

bool isList(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QVariantList;
}

void flatternInto(const QVariantList &list, QVariantList &out)
{
    for (const QVariant &v : list) {
        if (isList(v))
            flatternInto(v.toList(), out);
        else
            out.append(v);
    }
}

} // namespace

QVariantList flattern(const QVariantList &list)
{
    QVariantList out;
    flatternInto(list, out);
    return out;
}

QVariantList uniqFlattern(const QVariantList &list)
{
    QVariantList out;
    for (const QVariant &v : list) {
        if (isList(v))
            out.append(uniqFlattern(v.toList())); // its elements, not checked against ours
        else if (!out.contains(v))
            out.append(v);
    }
    return out;
}
