#pragma once

#include <QtGlobal>

#include <chrono>

// The wait before trying again after a failed try. It counts from the end of the failed try, so a
// try that itself waited (SQLite's busy time-out while another process holds the file) still
// leaves the caller's thread free in between. Times are Clock milliseconds; a clock set back ends
// the wait, so a moved clock never shuts a store for good.
class RetryPause final
{
public:
    bool holds(qint64 nowMSecs) const
    {
        return m_length.count() > 0 && nowMSecs >= m_from && nowMSecs - m_from < m_length.count();
    }
    void start(qint64 failedTryEndMSecs, std::chrono::milliseconds length)
    {
        m_from = failedTryEndMSecs;
        m_length = length;
    }
    void clear() { m_length = std::chrono::milliseconds::zero(); }

private:
    qint64 m_from = 0;
    std::chrono::milliseconds m_length {0};
};
