#pragma once

#include "learning/download/qddownloaditem.h"
#include "learning/download/xdownloadmanagerlistener.h"
#include "learning/download/xdownloadstate.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

class DownloadTask;
class ResumableDownloader;

// Keeps chapter videos for offline playback: the download folder, the progress of unfinished
// transfers ("progress.plist", kept across launches), the running transfers and the listeners
// that screens use to follow them. Everything is called on the main thread; the three maps are
// each guarded by their own lock, and listeners are called outside the locks.
class XDownloadManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XDownloadManager)
public:
    // The one manager of the run, over AppDirs::cacheDir() + "/user_download".
    static XDownloadManager *sharedInstance();

    // A manager over `downloadDir` (created when missing). When the folder cannot be created
    // the manager is invalid: every state reads None and every action does nothing.
    explicit XDownloadManager(const QString &downloadDir, ResumableDownloader *downloader = nullptr,
        QObject *parent = nullptr);
    ~XDownloadManager() override;

    bool isValid() const { return m_valid; }

    QString downloadDirPath() const { return m_downloadDir; }
    QString progressFilePath() const { return m_progressFilePath; }
    static QString keyForURL(const QUrl &url);
    static QString dirForURL(const QUrl &url);
    QString filePath(const QUrl &url) const;

    std::optional<double> progressForUrl(const QUrl &url) const;
    void setProgress(double progress, const QUrl &url);

    void addListener(XDownloadManagerListener *listener);
    void addListener(XDownloadManagerListener *listener, const QUrl &url);
    void removeListener(XDownloadManagerListener *listener);
    void removeListener(XDownloadManagerListener *listener, const QUrl &url);
    QList<XDownloadManagerListener *> listenersForUrl(const QUrl &url) const;

    void startDownload(const QUrl &url);
    void pauseDownload(const QUrl &url);
    void cancleDownload(const QUrl &url);
    void removeFile(const QUrl &url);
    XDownloadState dowloadState(const QUrl &url) const;

    // Value changes of a running transfer reach "progress.plist" at most this long after they
    // happen; new and removed entries are written at once.
    static constexpr std::chrono::milliseconds kProgressWriteDelay {100};

private:
    struct ListenerRef
    {
        XDownloadManagerListener *listener = nullptr;
        std::weak_ptr<const int> alive;
    };

    void loadProgress();
    void recoverUnreadableProgress();
    void scheduleProgressWrite();
    void writeProgressFile();
    void addListenerForKey(XDownloadManagerListener *listener, const QString &key);
    void notify(const QUrl &url, const std::function<void(XDownloadManagerListener *)> &call) const;
    QPointer<DownloadTask> takeTransfer(const QString &key);

    friend QList<QDDownloadItem> &downloadItems(XDownloadManager &manager);

    bool m_valid = false;
    QString m_downloadDir;
    QString m_progressFilePath;
    ResumableDownloader *m_downloader;

    mutable QMutex m_progressLock;
    QHash<QString, double> m_fileProgress;
    mutable QMutex m_downloadersLock;
    // A null entry reserves the key while a start is under way.
    QHash<QString, QPointer<DownloadTask>> m_downloaders;
    mutable QMutex m_listenersLock;
    QHash<QString, QList<ListenerRef>> m_listeners;

    bool m_progressWriteScheduled = false;
    quint64 m_progressWriteGeneration = 0;

    // The course list ("download_courses.plist"), read on first use.
    bool m_downloadItemsLoaded = false;
    QList<QDDownloadItem> m_downloadItems;
};
