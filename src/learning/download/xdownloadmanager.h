#pragma once

#include "learning/download/qddownloaditem.h"
#include "learning/download/xdownloadmanagerlistener.h"
#include "learning/download/xdownloadstate.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DownloadCourseList;
class DownloadStore;
class DownloadTask;
class ResumableDownloader;

// Keeps chapter videos for offline playback: the download folder, the progress of unfinished
// transfers (kept across launches in the downloads' store, one entry per transfer), the running
// transfers and the listeners that screens use to follow them. Everything is called on the main
// thread; the three maps are each guarded by their own lock, and listeners are called outside
// the locks.
class XDownloadManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XDownloadManager)
public:
    // The one manager of the run, over AppDirs::cacheDir() + "/user_download".
    static XDownloadManager *sharedInstance();
    // Test hook: the next sharedInstance() is a new manager over the AppDirs of then.
    static void resetShared();

    // A manager over `downloadDir` (created when missing). When the folder cannot be created
    // the manager is invalid: every state reads None and every action does nothing.
    explicit XDownloadManager(const QString &downloadDir, ResumableDownloader *downloader = nullptr,
        QObject *parent = nullptr);
    ~XDownloadManager() override;

    bool isValid() const { return m_valid; }

    QString downloadDirPath() const { return m_downloadDir; }
    // The store that keeps the progress and the course list ("downloads.sqlite"), and the
    // entries written to it so far (what the changes cost).
    QString storePath() const;
    qint64 storeEntriesWritten() const;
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

    // Value changes of a running transfer reach the store at most this long after they happen;
    // new and removed entries are written at once.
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
    // Writes the entries changed since the last write.
    void writeProgress();
    void addListenerForKey(XDownloadManagerListener *listener, const QString &key);
    void notify(const QUrl &url, const std::function<void(XDownloadManagerListener *)> &call) const;
    QPointer<DownloadTask> takeTransfer(const QString &key);

    // Reads the stored progress when the store could not be opened at first (a full disk).
    void readProgressLeftUnread();

    friend DownloadCourseList &downloadList(XDownloadManager &manager);

    bool m_valid = false;
    QString m_downloadDir;
    ResumableDownloader *m_downloader;
    std::unique_ptr<DownloadStore> m_store;

    mutable QMutex m_progressLock;
    QHash<QString, double> m_fileProgress;
    QSet<QString> m_unwrittenProgress; // keys whose entry changed since the last write
    bool m_progressUnread = false; // the store could not be read at first; a guess stands
    QSet<QString> m_touchedWhileUnread; // keys transfers reported while the guess stood
    mutable QMutex m_downloadersLock;
    // A null entry reserves the key while a start is under way.
    QHash<QString, QPointer<DownloadTask>> m_downloaders;
    mutable QMutex m_listenersLock;
    QHash<QString, QList<ListenerRef>> m_listeners;

    bool m_progressWriteScheduled = false;
    quint64 m_progressWriteGeneration = 0;

    // The course list, read on first use.
    std::unique_ptr<DownloadCourseList> m_courseList;
};
