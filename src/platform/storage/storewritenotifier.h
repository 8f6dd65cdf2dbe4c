#pragma once

#include <QObject>

// Says that a disk cache took a write or a removal. What waits for the store to take writes
// again (a full disk freed) follows the first write that succeeds instead of its own next try.
class StoreWriteNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreWriteNotifier)
public:
    StoreWriteNotifier() = default;

signals:
    void written();
};
