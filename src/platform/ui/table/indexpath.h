#pragma once

#include <QDebug>
#include <QMetaType>

#include <compare>

// A row (or item) of a sectioned list: section first, then row within it.
struct IndexPath
{
    int section = 0;
    int row = 0;

    int item() const { return row; } // the collection view's name for the same number
    auto operator<=>(const IndexPath &) const = default;
};

inline size_t qHash(const IndexPath &path, size_t seed = 0)
{
    return qHashMulti(seed, path.section, path.row);
}

inline QDebug operator<<(QDebug debug, const IndexPath &path)
{
    QDebugStateSaver saver(debug);
    debug.nospace() << "IndexPath(" << path.section << ", " << path.row << ')';
    return debug;
}

Q_DECLARE_METATYPE(IndexPath)
