#pragma once

#include "kit/list/sxtableviewcell.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <type_traits>

// A cell class as a value: its name (the reuse identifier), how to make one and its row height.
struct SXCellClass
{
    QString name;
    SXTableViewCell *(*make)(const QString &reuseIdentifier) = nullptr;
    qreal (*heightForContent)(const SXContent &content, qreal limitWidth, const QVariant &ext)
        = nullptr;

    bool isValid() const { return make && heightForContent; }

    template<class Cell> static SXCellClass of()
    {
        static_assert(std::is_base_of_v<SXTableViewCell, Cell>);
        return SXCellClass {QString::fromLatin1(Cell::staticMetaObject.className()),
            [](const QString &id) -> SXTableViewCell * {
                return SXTableViewCell::create<Cell>(id);
            },
            &Cell::heightForContent};
    }
};

// One row: the cell class that shows it and what it shows.
struct SXCellObj
{
    QString identifier; // reuse identifier: the cell class's name as a rule
    SXCellClass clazz;
    SXContent content;
    QVariant ext; // kept with the row; cells get the data source's ext instead

    QString debugDescription() const;
};

// Sections in display order, each a list of rows.
using SXCellSections = QList<QList<SXCellObj>>;

// A row for cell class `Cell`, whose name is the reuse identifier (one queue per cell class).
template<class Cell> SXCellObj SXCellObjMake(const SXContent &content, const QVariant &ext = {})
{
    const SXCellClass clazz = SXCellClass::of<Cell>();
    return SXCellObj {clazz.name, clazz, content, ext};
}
