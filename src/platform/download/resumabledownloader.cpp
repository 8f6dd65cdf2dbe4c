#include "platform/download/resumabledownloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>

ResumableDownloader *ResumableDownloader::sharedDownloader()
{
    static auto *downloader = new ResumableDownloader;
    return downloader;
}

ResumableDownloader::ResumableDownloader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{ }

ResumableDownloader::~ResumableDownloader() = default;

DownloadTask *ResumableDownloader::startDownload(
    const QUrl &url, const QString &filePath, QObject *context, DownloadTask::Handlers handlers)
{
    const QString path = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    if (isDownloading(path))
        return nullptr; // one writer per file
    auto *task
        = new DownloadTask(m_network, url, path, m_options, context, std::move(handlers), this);
    m_running.insert(path, task);
    connect(task, &DownloadTask::ended, this, [this, path, task] {
        if (m_running.value(path) == task)
            m_running.remove(path);
        if (m_active.remove(task))
            runWaiting();
    });
    if (task->prepare()) {
        m_waiting.push_back(task);
        runWaiting();
    }
    return task;
}

void ResumableDownloader::runWaiting()
{
    while (m_active.size() < kMaxRunning && !m_waiting.empty()) {
        const QPointer<DownloadTask> task = m_waiting.front();
        m_waiting.pop_front();
        // One paused or cancelled while it waited ended there; it is dropped when its turn comes.
        if (!task || task->isDone())
            continue;
        m_active.insert(task);
        task->run();
    }
}

void ResumableDownloader::cancelDownload(DownloadTask *task, bool removeFile)
{
    if (task)
        task->cancel(removeFile);
}

bool ResumableDownloader::isDownloading(const QString &filePath) const
{
    const QString path = QDir::cleanPath(QFileInfo(filePath).absoluteFilePath());
    const QPointer<DownloadTask> task = m_running.value(path);
    return task && !task->isDone();
}

bool ResumableDownloader::removeFile(const QString &filePath)
{
    ResumeValidator::write(filePath, std::nullopt);
    return QFile::remove(filePath) || !QFileInfo::exists(filePath);
}

void ResumableDownloader::setDiskSpaceProvider(DiskBudget::Reader provider)
{
    m_options.diskSpace = provider ? std::move(provider) : DiskBudget::read;
}

void ResumableDownloader::setProgressInterval(std::chrono::milliseconds interval)
{
    m_options.progressInterval = interval;
}
