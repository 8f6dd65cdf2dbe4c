#include "support/processusage.h"

#include <QDir>

namespace ProcessUsage {

namespace {

int entries(const QString &dir)
{
    return int(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

} // namespace

int threads()
{
    return entries(QStringLiteral("/proc/self/task"));
}

int openFiles()
{
    return entries(QStringLiteral("/proc/self/fd"));
}

Peak::Peak()
{
    sample();
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { sample(); });
    m_timer.start();
}

void Peak::sample()
{
    m_threads = std::max(m_threads, ProcessUsage::threads());
    m_files = std::max(m_files, ProcessUsage::openFiles());
}

OpenFileLimit::OpenFileLimit(rlim_t soft)
{
    getrlimit(RLIMIT_NOFILE, &m_old);
    rlimit lowered = m_old;
    lowered.rlim_cur = std::min(soft, m_old.rlim_max);
    setrlimit(RLIMIT_NOFILE, &lowered);
}

OpenFileLimit::~OpenFileLimit()
{
    setrlimit(RLIMIT_NOFILE, &m_old);
}

} // namespace ProcessUsage
