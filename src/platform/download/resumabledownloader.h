#pragma once

#include "platform/download/downloadtask.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <deque>

class QNetworkAccessManager;

// The app's resumable file downloader: one transfer per destination file, resumed from the
// length already on disk, callbacks on the thread the downloader lives on (the main thread).
// A few transfers run at once; the others wait in a queue, in the order they were started,
// holding neither a file nor a connection, so chapters added by the hundred cannot use up the
// process's descriptors.
class ResumableDownloader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ResumableDownloader)
public:
    // Fewer than the network layer's connections per host: every request sent goes out at
    // once, so its time-out counts only the server's silence, never a wait in a queue below.
    static constexpr int kMaxRunning = 4;

    static ResumableDownloader *sharedDownloader();

    explicit ResumableDownloader(QObject *parent = nullptr);
    ~ResumableDownloader() override;

    // Starts (or resumes) `url` into `filePath` when its turn comes, creating its folder and an
    // empty file at once. Answers the transfer handle, or nullptr when a transfer into that file
    // is already running or waiting. The callbacks are dropped when `context` is destroyed (the
    // transfer then stops, keeping the file). Errors, even immediate ones, arrive after this
    // call returns.
    DownloadTask *startDownload(const QUrl &url, const QString &filePath, QObject *context,
        DownloadTask::Handlers handlers);
    void cancelDownload(DownloadTask *task, bool removeFile);

    bool isDownloading(const QString &filePath) const;
    // Deletes a downloaded or partial file with what the downloader kept beside it; false when
    // the file is still there afterwards.
    static bool removeFile(const QString &filePath);

    // Test seams: the space of a folder's volume (the system's reading by default), the report
    // interval.
    void setDiskSpaceProvider(DiskBudget::Reader provider);
    void setProgressInterval(std::chrono::milliseconds interval);

private:
    void runWaiting();

    QNetworkAccessManager *m_network;
    DownloadTask::Options m_options;
    QHash<QString, QPointer<DownloadTask>> m_running; // canonical file path -> transfer
    std::deque<QPointer<DownloadTask>> m_waiting; // prepared, not yet sent, oldest first
    QSet<DownloadTask *> m_active; // sent, not yet ended
};
