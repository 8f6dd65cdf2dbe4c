#include "platform/download/resumabledownloader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStorageInfo>

namespace {
qint64 storageAvailable(const QString &dir)
{
    const QStorageInfo storage(dir);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}
} // namespace

ResumableDownloader *ResumableDownloader::sharedDownloader()
{
    static auto *downloader = new ResumableDownloader;
    return downloader;
}

ResumableDownloader::ResumableDownloader(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    m_options.freeSpace = storageAvailable;
}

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
    });
    task->start();
    return task;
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

void ResumableDownloader::setFreeSpaceProvider(std::function<qint64(const QString &)> provider)
{
    m_options.freeSpace = provider ? std::move(provider) : storageAvailable;
}

void ResumableDownloader::setProgressInterval(std::chrono::milliseconds interval)
{
    m_options.progressInterval = interval;
}
