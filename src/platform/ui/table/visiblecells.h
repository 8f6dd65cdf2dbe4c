#pragma once

#include "platform/ui/table/reusepool.h"

#include <QList>
#include <QObject>
#include <QRect>
#include <QSet>
#include <QWidget>

#include <map>
#include <optional>

// The cells a list view shows, by index (a global row or item), with the queue of those it
// recycled. A layout pass recycles the cells that left the visible band before it fills the
// band, so a scroll step never needs more cells than fit on screen. `owner` is the view: cell
// deletions reach this object through it, until this object goes.
template<typename Cell> class VisibleCells
{
    Q_DISABLE_COPY_MOVE(VisibleCells)
public:
    explicit VisibleCells(QObject *owner)
        : m_owner(owner)
    { }

    ~VisibleCells()
    {
        // The viewport deletes the cells after the view's members are gone.
        for (const QObject *cell : std::as_const(m_known))
            QObject::disconnect(cell, nullptr, m_owner, nullptr);
    }

    Cell *dequeue(const QString &identifier) { return m_pool.dequeue(identifier); }

    Cell *at(int index) const
    {
        const auto it = m_visible.find(index);
        return it == m_visible.end() ? nullptr : it->second;
    }

    std::optional<int> indexOf(const Cell *cell) const
    {
        for (const auto &[index, c] : m_visible)
            if (c == cell)
                return index;
        return std::nullopt;
    }

    // In index order.
    QList<Cell *> cells() const
    {
        QList<Cell *> cells;
        for (const auto &[index, cell] : m_visible)
            cells.append(cell);
        return cells;
    }

    QList<int> indices() const
    {
        QList<int> indices;
        for (const auto &[index, cell] : m_visible)
            indices.append(index);
        return indices;
    }

    // Cell widgets the data source made (not dequeued) so far.
    int createdCount() const { return m_created; }
    int queuedCount() const { return m_pool.size(); }

    void recycleAll()
    {
        for (auto &[index, cell] : m_visible)
            recycle(cell);
        m_visible.clear();
    }

    // Shows `cell`, which the data source gave for `index`, in `viewport`.
    void adopt(int index, Cell *cell, QWidget *viewport)
    {
        if (!m_known.contains(cell)) {
            ++m_created;
            m_known.insert(cell);
            QObject::connect(cell, &QObject::destroyed, m_owner, [this](QObject *gone) {
                m_known.remove(gone);
                m_pool.forget(gone);
                std::erase_if(m_visible, [gone](const auto &kv) { return kv.second == gone; });
            });
        }
        if (cell->parentWidget() != viewport)
            cell->setParent(viewport);
        m_visible.emplace(index, cell);
    }

    // Recycles the cells whose index is no longer `onScreen`, then places a cell on every index
    // of [first, end) that is: the one it has, or `request(index)` (which adopts it, or answers
    // nullptr to leave the index empty). `geometry(index)` is the cell's viewport rectangle.
    template<typename OnScreen, typename Request, typename Geometry>
    void layout(int first, int end, OnScreen onScreen, Request request, Geometry geometry)
    {
        for (auto it = m_visible.begin(); it != m_visible.end();) {
            if (onScreen(it->first)) {
                ++it;
                continue;
            }
            recycle(it->second);
            it = m_visible.erase(it);
        }
        for (int index = first; index < end; ++index) {
            if (!onScreen(index))
                continue;
            Cell *cell = nullptr;
            if (auto it = m_visible.find(index); it != m_visible.end())
                cell = it->second;
            else if (!(cell = request(index)))
                continue;
            cell->setGeometry(geometry(index));
            if (cell->isHidden())
                cell->show();
        }
    }

private:
    void recycle(Cell *cell)
    {
        cell->hide();
        cell->prepareForReuse();
        m_pool.enqueue(cell);
    }

    QObject *m_owner;
    std::map<int, Cell *> m_visible;
    ReusePool<Cell> m_pool;
    QSet<const QObject *> m_known;
    int m_created = 0;
};
