#pragma once

#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

// What the test process holds (threads, open descriptors) and a low limit of open files, for
// tests that something does not grow with the number of requests.
namespace ProcessUsage {

int threads();
int openFiles();

// The most threads and descriptors seen while it lives, looked at every millisecond the event
// loop turns and whenever sample() is called.
class Peak final
{
public:
    Peak();
    void sample();
    int threads() const { return m_threads; }
    int openFiles() const { return m_files; }

private:
    QTimer m_timer;
    int m_threads = 0;
    int m_files = 0;
};

// Lowers the soft limit of open files for its lifetime (a phone's or a desktop's usual limit is
// low too): running past it aborts the process instead of passing unnoticed.
class OpenFileLimit final
{
public:
    explicit OpenFileLimit(rlim_t soft);
    ~OpenFileLimit();
    OpenFileLimit(const OpenFileLimit &) = delete;
    OpenFileLimit &operator=(const OpenFileLimit &) = delete;

private:
    rlimit m_old {};
};

} // namespace ProcessUsage
