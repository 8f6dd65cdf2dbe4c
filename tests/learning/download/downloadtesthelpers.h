/*
 * Shared pieces for the download tests. DownloadFixture gives each test function a fresh data
 * folder, a started range file server and one downloader that every manager from newManager()
 * uses; tearDown() drops them in the reverse order of setUp(). RecordingListener turns each
 * manager call into an event string that tests count by prefix, and fileBytes() reads a downloaded
 * file back.
 */
#pragma once

#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanagerlistener.h"
#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"
#include "support/testdatadir.h"

#include <QFile>
#include <QStringList>
#include <QTest>

#include <memory>

// Per test function: a fresh data folder with the download folder in it, a range file server
// and a downloader that managers made by newManager() share.
struct DownloadFixture
{
    std::unique_ptr<TestDataDir> data;
    std::unique_ptr<RangeFileServer> server;
    std::unique_ptr<ResumableDownloader> downloader;
    QString dir;

    // The download folder is only named here, not created; tests that write into it first call
    // mkpath.
    void setUp()
    {
        data = std::make_unique<TestDataDir>();
        dir = data->path() + QStringLiteral("/Caches/user_download");
        server = std::make_unique<RangeFileServer>();
        QVERIFY(server->start());
        downloader = std::make_unique<ResumableDownloader>();
    }
    void tearDown()
    {
        downloader.reset();
        server.reset();
        data.reset();
    }

    // Each manager gets a raw pointer to the fixture's downloader, so it must be gone before
    // tearDown() resets that downloader.
    std::unique_ptr<XDownloadManager> newManager() const
    {
        return std::make_unique<XDownloadManager>(dir, downloader.get());
    }
};

// Records every call it gets as "event url-path", plus the finishing details.
class RecordingListener final : public XDownloadManagerListener
{
public:
    QStringList events;
    QList<std::optional<DownloadError>> errors;
    QStringList finishedPaths;
    // Stays -1 until the first progress call.
    double lastProgress = -1;
    std::function<void()> onRemove; // runs inside x_downloadRemoveFile

    // Counts events that begin with prefix; "start" matches every "start <path>" line.
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &e : events)
            n += e.startsWith(prefix) ? 1 : 0;
        return n;
    }

    void x_downloaderProgress(
        DownloadTask *, const QUrl &url, quint64, quint64, qint64, double progress) override
    {
        events << QStringLiteral("progress ") + url.path();
        lastProgress = progress;
    }
    // Each call appends to events, errors and finishedPaths alike, so the finishing lists stay
    // index for index.
    void x_downloaderFinished(DownloadTask *, const QUrl &url, const QString &filePath,
        const std::optional<DownloadError> &error, bool finished) override
    {
        events << (finished ? QStringLiteral("finished ") : QStringLiteral("failed ")) + url.path();
        errors << error;
        finishedPaths << filePath;
    }
    void x_downloaderStartDownload(DownloadTask *, const QUrl &url) override
    {
        events << QStringLiteral("start ") + url.path();
    }
    void x_downloaderCancleDownload(DownloadTask *, const QUrl &url) override
    {
        events << QStringLiteral("cancel ") + url.path();
    }
    void x_downloaderPauseDownload(DownloadTask *, const QUrl &url) override
    {
        events << QStringLiteral("pause ") + url.path();
    }
    void x_downloadRemoveFile(const QUrl &url) override
    {
        events << QStringLiteral("remove ") + url.path();
        if (onRemove)
            onRemove();
    }
};

// Empty when the file cannot be opened, the same as for an empty file.
inline QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
