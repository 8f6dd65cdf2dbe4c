#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

// Queues of off-screen cells by reuse identifier. Cells stay children of the view's viewport
// while queued (hidden); the pool also notices cells that are deleted while queued.
template<typename Cell> class ReusePool
{
public:
    void enqueue(Cell *cell) { m_queues[cell->reuseIdentifier()].append(cell); }

    Cell *dequeue(const QString &identifier)
    {
        auto it = m_queues.find(identifier);
        if (it == m_queues.end() || it->isEmpty())
            return nullptr;
        return it->takeLast();
    }

    void forget(QObject *cell)
    {
        for (auto &queue : m_queues)
            queue.removeIf([cell](const Cell *c) { return c == cell; });
    }

    int size() const
    {
        int n = 0;
        for (const auto &queue : m_queues)
            n += queue.size();
        return n;
    }

private:
    QHash<QString, QList<Cell *>> m_queues;
};
