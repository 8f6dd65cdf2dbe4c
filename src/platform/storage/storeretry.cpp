#include "platform/storage/storeretry.h"

#include "platform/storage/diskcache.h"
#include "platform/storage/storewritenotifier.h"

#include <algorithm>
#include <utility>

StoreRetry::StoreRetry(std::function<bool()> attempt, QObject *parent)
    : QObject(parent)
    , m_attempt(std::move(attempt))
{ }

void StoreRetry::arm()
{
    if (m_armed)
        return;
    m_armed = true;
    StoreWriteNotifier *notifier = DiskCache::shared().writeNotifier();
    m_writes = connect(notifier, &StoreWriteNotifier::written, this, &StoreRetry::storeWrote);
    m_closing = connect(notifier, &StoreWriteNotifier::closing, this, &StoreRetry::storeClosing);
    m_timer.start(m_pause, this, [this] { tryNow(); });
}

void StoreRetry::disarm()
{
    m_armed = false;
    m_timer.stop();
    disconnect(m_writes);
    disconnect(m_closing);
    m_pause = kFirstPause;
}

// The store's write notice comes from inside the write that succeeded: the try waits for the
// event loop, so it never runs in the middle of another part's write.
void StoreRetry::storeWrote()
{
    if (m_trying || m_tryQueued)
        return;
    m_tryQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_tryQueued = false;
            if (m_armed)
                tryNow();
        },
        Qt::QueuedConnection);
}

// The store closes once this returns: what waits gets its last try in this run now. Whatever
// it answers, the clock's tries stay as they were (a store reopened later still needs them).
void StoreRetry::storeClosing()
{
    if (!m_armed || m_trying)
        return;
    m_trying = true;
    const bool done = m_attempt();
    m_trying = false;
    if (done)
        disarm();
}

void StoreRetry::tryNow()
{
    if (!m_armed || m_trying)
        return;
    m_trying = true;
    const bool done = m_attempt();
    m_trying = false;
    if (done || !m_armed) {
        disarm();
        return;
    }
    // A try after another part's write does not shorten the wait of the clock's next one.
    if (m_timer.isActive())
        return;
    m_pause = std::min(m_pause * 2, kLongestPause);
    m_timer.start(m_pause, this, [this] { tryNow(); });
}
