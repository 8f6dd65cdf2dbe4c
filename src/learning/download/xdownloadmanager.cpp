#include "learning/download/xdownloadmanager.h"

#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadstore.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/softassert.h"
#include "platform/download/resumabledownloader.h"
#include "platform/foundation/propertylist.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <utility>

namespace {

const QString kWildcardListener = QStringLiteral("kWildcardListener");

QString md5Hex(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The file keeps the server's extension (players look at it) when it is a plain short word;
// nothing else of the server's text reaches the file system.
QString safeExtension(const QUrl &url)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9]{1,8}$"));
    const QString name = url.path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    const QString ext = name.mid(dot + 1);
    return re.match(ext).hasMatch() ? QLatin1Char('.') + ext.toLower() : QString();
}

} // namespace

namespace {
XDownloadManager *&sharedSlot()
{
    static XDownloadManager *manager = nullptr;
    return manager;
}
} // namespace

XDownloadManager *XDownloadManager::sharedInstance()
{
    XDownloadManager *&manager = sharedSlot();
    if (!manager) {
        manager = new XDownloadManager(AppDirs::cacheDir() + QStringLiteral("/user_download"),
            ResumableDownloader::sharedDownloader());
    }
    return manager;
}

void XDownloadManager::resetShared()
{
    delete sharedSlot();
    sharedSlot() = nullptr;
}

XDownloadManager::XDownloadManager(
    const QString &downloadDir, ResumableDownloader *downloader, QObject *parent)
    : QObject(parent)
    , m_downloadDir(downloadDir)
    , m_downloader(downloader ? downloader : ResumableDownloader::sharedDownloader())
{
    m_valid = QDir().mkpath(m_downloadDir);
    // Without a folder the store cannot open and keeps nothing; the course list still reads
    // as empty through it.
    m_store = std::make_unique<DownloadStore>(m_downloadDir);
    if (!m_valid) {
        qCWarning(lcZhitu, "download folder %s cannot be created; downloads are off",
            qPrintable(m_downloadDir));
        return;
    }
    loadProgress();
}

XDownloadManager::~XDownloadManager()
{
    // Transfers of a manager that goes away stop with their files kept (they read Paused).
    const auto transfers = m_downloaders;
    for (const QPointer<DownloadTask> &task : transfers) {
        if (task)
            m_downloader->cancelDownload(task, false);
    }
    if (m_progressWriteScheduled)
        writeProgress();
}

QString XDownloadManager::storePath() const
{
    return m_store->filePath();
}

qint64 XDownloadManager::storeEntriesWritten() const
{
    return m_store->entriesWritten();
}

// ---- keys and paths ----

QString XDownloadManager::keyForURL(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return {};
    return md5Hex(url.toEncoded());
}

QString XDownloadManager::dirForURL(const QUrl &url)
{
    if (!url.isValid() || url.isEmpty())
        return {};
    // Videos of one server folder share a sub-folder, whatever their query.
    return md5Hex(
        url.adjusted(QUrl::RemoveFilename | QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded());
}

QString XDownloadManager::filePath(const QUrl &url) const
{
    const QString key = keyForURL(url);
    if (key.isEmpty())
        return {};
    // The name is the key of the whole URL: two URLs that differ only in their query get two
    // files, and no server text can lead the path out of the download folder.
    return m_downloadDir + QLatin1Char('/') + dirForURL(url) + QLatin1Char('/') + key
        + safeExtension(url);
}

// ---- progress ----

void XDownloadManager::loadProgress()
{
    if (!m_store->available()) {
        // Not readable now (a full disk): the files count as unfinished, as with an unreadable
        // record, until the store opens and its progress replaces the guess.
        recoverUnreadableProgress();
        m_progressUnread = true;
        return;
    }
    if (auto stored = m_store->progress()) {
        m_fileProgress = std::move(*stored);
        return;
    }
    // A store that does not know the progress is new: the first run of this version, whose
    // progress an earlier version kept in "progress.plist", or a store that replaced a corrupt
    // one. Without a readable record every file in the folder counts as unfinished.
    const QString earlier = m_downloadDir + QStringLiteral("/progress.plist");
    QString error;
    const QVariant root
        = QFileInfo::exists(earlier) ? PropertyList::readFile(earlier, &error) : QVariant();
    if (root.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = root.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            const auto share = DownloadStore::shareOf(it.value());
            if (share && DownloadStore::isUrlKey(it.key()))
                m_fileProgress.insert(it.key(), *share);
        }
    } else {
        if (!error.isEmpty() || root.isValid())
            qCWarning(lcZhitu, "progress file unreadable (%s); partial files are kept as paused",
                qPrintable(error.isEmpty() ? QStringLiteral("not a dictionary") : error));
        recoverUnreadableProgress();
    }
    if (m_store->replaceProgress(m_fileProgress))
        QFile::remove(earlier);
    else
        qCWarning(lcZhitu, "progress not stored; the earlier file is kept");
}

void XDownloadManager::readProgressLeftUnread()
{
    {
        QMutexLocker lock(&m_progressLock);
        if (!m_progressUnread)
            return;
    }
    if (!m_store->available())
        return;
    QHash<QString, double> guess;
    QSet<QString> touched;
    {
        QMutexLocker lock(&m_progressLock);
        guess = std::exchange(m_fileProgress, {});
        touched = std::exchange(m_touchedWhileUnread, {});
        m_progressUnread = false;
    }
    loadProgress();
    // What transfers of this run reported stands over the stored progress.
    QMutexLocker lock(&m_progressLock);
    for (const QString &key : std::as_const(touched)) {
        if (const auto it = guess.constFind(key); it != guess.cend())
            m_fileProgress.insert(key, *it);
        else
            m_fileProgress.remove(key);
    }
}

// Without the progress map nothing tells a partial file from a complete one. Every file is
// taken as unfinished (Paused): resuming a complete one costs one request that the server
// answers with "nothing left", after which it reads Finished.
void XDownloadManager::recoverUnreadableProgress()
{
    QDirIterator it(m_downloadDir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.absolutePath() == QDir(m_downloadDir).absolutePath())
            continue; // the manager's own files
        const QString key = info.completeBaseName();
        if (DownloadStore::isUrlKey(key))
            m_fileProgress.insert(key, 0.0);
    }
}

std::optional<double> XDownloadManager::progressForUrl(const QUrl &url) const
{
    const QString key = keyForURL(url);
    QMutexLocker lock(&m_progressLock);
    const auto it = m_fileProgress.constFind(key);
    if (key.isEmpty() || it == m_fileProgress.cend())
        return std::nullopt;
    return *it;
}

void XDownloadManager::setProgress(double progress, const QUrl &url)
{
    const QString key = keyForURL(url);
    if (key.isEmpty() || !m_valid)
        return;
    bool entryAddedOrRemoved = false;
    bool changed = false;
    const bool keep = std::isfinite(progress) && progress < 1;
    {
        QMutexLocker lock(&m_progressLock);
        const auto it = m_fileProgress.find(key);
        if (keep) {
            if (it == m_fileProgress.end()) {
                m_fileProgress.insert(key, progress);
                entryAddedOrRemoved = true;
            } else if (*it != progress) {
                *it = progress;
                changed = true;
            }
        } else if (it != m_fileProgress.end()) {
            m_fileProgress.erase(it);
            entryAddedOrRemoved = true;
        }
        if (entryAddedOrRemoved || changed)
            m_unwrittenProgress.insert(key);
        if (m_progressUnread)
            m_touchedWhileUnread.insert(key);
    }
    // An entry's presence decides Paused against Finished, so it reaches the disk before the
    // first byte of a transfer and the moment the transfer ends. Value changes are coalesced,
    // but a busy transfer still writes within the delay: later reports never postpone it.
    if (entryAddedOrRemoved)
        writeProgress();
    else if (changed)
        scheduleProgressWrite();
}

void XDownloadManager::scheduleProgressWrite()
{
    if (m_progressWriteScheduled)
        return;
    m_progressWriteScheduled = true;
    const quint64 generation = m_progressWriteGeneration;
    Clock::singleShot(kProgressWriteDelay, this, [this, generation] {
        if (m_progressWriteScheduled && generation == m_progressWriteGeneration)
            writeProgress();
    });
}

void XDownloadManager::writeProgress()
{
    m_progressWriteScheduled = false;
    ++m_progressWriteGeneration;
    QList<std::pair<QString, std::optional<double>>> changes;
    {
        QMutexLocker lock(&m_progressLock);
        changes.reserve(m_unwrittenProgress.size());
        for (const QString &key : std::as_const(m_unwrittenProgress)) {
            const auto it = m_fileProgress.constFind(key);
            changes.append({key, it == m_fileProgress.cend() ? std::nullopt : std::optional(*it)});
        }
        m_unwrittenProgress.clear();
    }
    if (!changes.isEmpty() && !m_store->writeProgress(changes)) {
        qCWarning(lcZhitu, "progress not stored");
        // Written with the next change, once the store takes it again (a full disk freed).
        QMutexLocker lock(&m_progressLock);
        for (const auto &change : std::as_const(changes))
            m_unwrittenProgress.insert(change.first);
    }
}

// ---- listeners ----

void XDownloadManager::addListener(XDownloadManagerListener *listener)
{
    addListenerForKey(listener, kWildcardListener);
}

void XDownloadManager::addListener(XDownloadManagerListener *listener, const QUrl &url)
{
    addListenerForKey(listener, keyForURL(url));
}

void XDownloadManager::addListenerForKey(XDownloadManagerListener *listener, const QString &key)
{
    if (!listener || key.isEmpty())
        return;
    QMutexLocker lock(&m_listenersLock);
    QList<ListenerRef> &refs = m_listeners[key];
    refs.removeIf([](const ListenerRef &r) { return r.alive.expired(); });
    for (const ListenerRef &r : refs) {
        if (r.listener == listener)
            return;
    }
    refs.append({listener, listener->m_alive});
}

void XDownloadManager::removeListener(XDownloadManagerListener *listener)
{
    QMutexLocker lock(&m_listenersLock);
    for (auto it = m_listeners.begin(); it != m_listeners.end();) {
        it->removeIf([listener](const ListenerRef &r) {
            return r.listener == listener || r.alive.expired();
        });
        it = it->isEmpty() ? m_listeners.erase(it) : std::next(it);
    }
}

void XDownloadManager::removeListener(XDownloadManagerListener *listener, const QUrl &url)
{
    const QString key = keyForURL(url);
    QMutexLocker lock(&m_listenersLock);
    const auto it = m_listeners.find(key);
    if (it == m_listeners.end())
        return;
    it->removeIf(
        [listener](const ListenerRef &r) { return r.listener == listener || r.alive.expired(); });
    if (it->isEmpty())
        m_listeners.erase(it);
}

QList<XDownloadManagerListener *> XDownloadManager::listenersForUrl(const QUrl &url) const
{
    QList<XDownloadManagerListener *> result;
    QMutexLocker lock(&m_listenersLock);
    const QString key = keyForURL(url);
    for (const QString &k : {key, kWildcardListener}) {
        for (const ListenerRef &r : m_listeners.value(k)) {
            if (!r.alive.expired())
                result.append(r.listener);
        }
    }
    return result;
}

void XDownloadManager::notify(
    const QUrl &url, const std::function<void(XDownloadManagerListener *)> &call) const
{
    QList<ListenerRef> refs;
    {
        QMutexLocker lock(&m_listenersLock);
        refs = m_listeners.value(keyForURL(url)) + m_listeners.value(kWildcardListener);
    }
    for (const ListenerRef &r : refs) {
        // A listener destroyed meanwhile (even by an earlier call of this loop) is skipped.
        if (const auto alive = r.alive.lock())
            call(r.listener);
    }
}

// ---- transfers ----

QPointer<DownloadTask> XDownloadManager::takeTransfer(const QString &key)
{
    QMutexLocker lock(&m_downloadersLock);
    return m_downloaders.take(key);
}

XDownloadState XDownloadManager::dowloadState(const QUrl &url) const
{
    const QString key = keyForURL(url);
    if (!m_valid || key.isEmpty() || !QFileInfo::exists(filePath(url)))
        return XDownloadStateNone;
    {
        QMutexLocker lock(&m_downloadersLock);
        if (m_downloaders.contains(key))
            return XDownloadStateDownloading;
    }
    QMutexLocker lock(&m_progressLock);
    return m_fileProgress.contains(key) ? XDownloadStatePaused : XDownloadStateFinished;
}

void XDownloadManager::startDownload(const QUrl &url)
{
    const QString key = keyForURL(url);
    if (!m_valid || key.isEmpty())
        return;
    const XDownloadState state = dowloadState(url);
    if (state != XDownloadStateNone && state != XDownloadStatePaused)
        return;
    {
        // One transfer per URL: a start while one is registered (even one that has not yet
        // created its file) is refused.
        QMutexLocker lock(&m_downloadersLock);
        if (m_downloaders.contains(key))
            return;
        m_downloaders.insert(key, nullptr);
    }
    notify(
        url, [&url](XDownloadManagerListener *l) { l->x_downloaderStartDownload(nullptr, url); });
    setProgress(0, url);

    auto error = std::make_shared<std::optional<DownloadError>>();
    DownloadTask::Handlers handlers;
    handlers.progress = [this, url](DownloadTask *task, const DownloadProgress &p) {
        setProgress(p.progress, url);
        notify(url, [&](XDownloadManagerListener *l) {
            l->x_downloaderProgress(
                task, url, p.receivedLength, p.totalLength, p.remainingSeconds, p.progress);
        });
    };
    handlers.error = [error](DownloadTask *, const DownloadError &e) { *error = e; };
    handlers.completion = [this, url, key, error](DownloadTask *task, bool finished) {
        {
            QMutexLocker lock(&m_downloadersLock);
            const auto it = m_downloaders.find(key);
            if (it != m_downloaders.end() && *it == task)
                m_downloaders.erase(it);
        }
        const QString path = filePath(url);
        const std::optional<DownloadError> kept = *error;
        notify(url, [&](XDownloadManagerListener *l) {
            l->x_downloaderFinished(task, url, path, kept, finished);
        });
    };

    DownloadTask *task = m_downloader->startDownload(url, filePath(url), this, std::move(handlers));
    QMutexLocker lock(&m_downloadersLock);
    const auto it = m_downloaders.find(key);
    if (task && it != m_downloaders.end() && !*it) {
        *it = task;
        return;
    }
    // Refused by the downloader, or paused/cancelled by a listener while starting.
    if (it != m_downloaders.end() && !*it)
        m_downloaders.erase(it);
    lock.unlock();
    if (task)
        m_downloader->cancelDownload(task, false);
}

void XDownloadManager::pauseDownload(const QUrl &url)
{
    const QPointer<DownloadTask> task = takeTransfer(keyForURL(url));
    if (!task)
        return;
    notify(url, [&](XDownloadManagerListener *l) { l->x_downloaderPauseDownload(task, url); });
    m_downloader->cancelDownload(task, false);
}

void XDownloadManager::cancleDownload(const QUrl &url)
{
    // The handle leaves the map as well: a cancelled transfer never calls back, and a handle
    // left behind would refuse every later start of the URL.
    const QPointer<DownloadTask> task = takeTransfer(keyForURL(url));
    if (!task)
        return;
    notify(url, [&](XDownloadManagerListener *l) { l->x_downloaderCancleDownload(task, url); });
    m_downloader->cancelDownload(task, true);
}

void XDownloadManager::removeFile(const QUrl &url)
{
    const QString key = keyForURL(url);
    if (!m_valid || key.isEmpty())
        return;
    const QPointer<DownloadTask> task = takeTransfer(key);
    // Stopped before the file goes, so the old transfer can neither keep writing nor delete a
    // file that a listener starts anew below.
    if (task)
        m_downloader->cancelDownload(task, false);
    setProgress(1, url);
    ResumableDownloader::removeFile(filePath(url));
    notify(url, [&](XDownloadManagerListener *l) { l->x_downloadRemoveFile(url); });
}
