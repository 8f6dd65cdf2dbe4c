#pragma once

#include <QObject>

// The app's low-memory warning. Linux sends none, so the app raises it itself (from a memory
// check, a test, or a debug action); caches that can give memory back listen to received(),
// which always arrives on the main thread.
class MemoryWarning final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MemoryWarning)
public:
    static MemoryWarning *instance();

    // Announces that memory is low. From another thread the signal is queued to the main thread.
    static void raise();

signals:
    void received();

private:
    MemoryWarning() = default;
};
