#pragma once

#include <QList>
#include <QVariantList>

#include <optional>

// Mapping and flattening lists.

// Calls fn(element, index, stop) for each element in order and collects every answer; setting
// `stop` ends the walk after the current element.
template<class R, class T, class Fn> QList<R> mapObjects(const QList<T> &list, Fn fn)
{
    QList<R> out;
    out.reserve(list.size());
    bool stop = false;
    for (qsizetype i = 0; i < list.size() && !stop; ++i)
        out.append(fn(list.at(i), i, stop));
    return out;
}

// The same, leaving out empty answers (fn answers std::optional<R>).
template<class R, class T, class Fn> QList<R> mapObjectsIgnoreNil(const QList<T> &list, Fn fn)
{
    QList<R> out;
    bool stop = false;
    for (qsizetype i = 0; i < list.size() && !stop; ++i) {
        std::optional<R> r = fn(list.at(i), i, stop);
        if (r)
            out.append(std::move(*r));
    }
    return out;
}

// The same, also leaving out answers equal to one already collected.
template<class R, class T, class Fn> QList<R> uniqMapObjectsIgnoreNil(const QList<T> &list, Fn fn)
{
    QList<R> out;
    bool stop = false;
    for (qsizetype i = 0; i < list.size() && !stop; ++i) {
        std::optional<R> r = fn(list.at(i), i, stop);
        if (r && !out.contains(*r))
            out.append(std::move(*r));
    }
    return out;
}

// The elements in order with every nested list replaced, recursively, by its elements:
// [1, [2, [3]], 4] -> [1, 2, 3, 4].
QVariantList flattern(const QVariantList &list);
// Elements not already in the result are added; a nested list contributes its own
// uniqFlattern appended as a whole: [1, [1, 2]] -> [1, 1, 2].
QVariantList uniqFlattern(const QVariantList &list);
