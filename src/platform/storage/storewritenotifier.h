#pragma once

#include <QObject>

// Says that a disk cache took a write or a removal, and that it is about to close. What waits
// for the store to take writes again (a full disk freed) follows the first write that succeeds
// instead of its own next try, and is tried once more before the store closes.
class StoreWriteNotifier final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StoreWriteNotifier)
public:
    StoreWriteNotifier() = default;

signals:
    void written();
    // The store closes right after this (the app's end): the last moment to write what waits.
    void closing();
};
