#pragma once

#include "platform/image/imagediskcache.h"
#include "platform/image/imagememorycache.h"
#include "platform/image/webimage.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// Loads pictures by URL: first from its memory tier, then from its disk tier, then over the
// network, with one transfer per URL however many callers ask for it. Bytes are decoded on a
// worker thread by the decoder hook (frame 0 upright unless a higher layer installs its own),
// and every answer comes back on the main thread, bound to the caller's context object.
//
//   WebImageLoader::shared()->load(url, this, [this](const WebImageLoader::Result &r) {
//       if (!r.error.isEmpty()) ... else show(r.image);
//   });
//
// Screens mostly use WebImageView::setImageWithURL(), which binds a load to a view.
class WebImageLoader final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WebImageLoader)
public:
    enum class Source { None, Memory, Disk, Network };
    struct Result
    {
        WebImage image; // null on error
        QString error; // empty on success
        Source source = Source::None;
        QUrl url;
    };
    using Completion = std::function<void(const Result &)>;
    // Bytes received and expected so far; expected is -1 while the server has not said.
    using Progress = std::function<void(qint64 received, qint64 expected)>;
    // Turns bytes into a picture; runs on worker threads, so it must not touch shared state.
    using Decoder = std::function<WebImage(const QByteArray &)>;

    static constexpr std::chrono::milliseconds kTransferTimeout {60'000};

    // The app's loader, its disk tier under the caches folder ("WebImages").
    static WebImageLoader *shared();
    // Sweeps the shared loader's disk tier (ImageDiskCache::sweep) on a pool thread, by the
    // app's clock at the call: done once at start-up.
    static void sweepSharedDiskTier();

    explicit WebImageLoader(const QString &diskFolder, QObject *parent = nullptr);
    ~WebImageLoader() override;

    // The decoding of every loader, set once at start-up before any load; an empty decoder
    // restores the plain one.
    static void setDecoder(Decoder decoder);

    // Whether a load may read a file: URL. Addresses from servers and peers reach the loader,
    // so only a caller that made the address itself (a file of its own) allows it.
    enum class LocalFiles { Refused, Allowed };

    // Starts or joins the load of `url`. A picture in the memory tier is answered before this
    // returns (and 0 is returned); otherwise the answer arrives later, exactly once, unless
    // `context` is destroyed first or the load is cancelled. Answers a ticket for cancel().
    // A file: URL is read (a regular file within kMaxFileBytes) only when `localFiles` allows.
    quint64 load(const QUrl &url, QObject *context, Completion completion, Progress progress = {},
        LocalFiles localFiles = LocalFiles::Refused);
    // Drops the callbacks of one load; the transfer stops when nobody else waits for it.
    void cancel(quint64 ticket);

    static QString cacheKey(const QUrl &url);
    // The picture stored under `key` (by a caller's own key or by cacheKey()): the memory tier
    // answers before this returns, else the disk tier, read and decoded on a worker; a picture
    // found on disk joins the memory tier. The answer (null when neither tier has it) arrives
    // once, unless `context` is destroyed first.
    void cachedImage(
        const QString &key, QObject *context, std::function<void(const WebImage &)> done);
    // The picture of `url` when it is in the memory tier, else a null one.
    WebImage imageFromMemory(const QUrl &url) const;

    ImageMemoryCache &memoryCache() { return m_memory; }
    const ImageDiskCache &diskCache() const { return m_disk; }
    // Loads that are under way (tests check that finished ones leave nothing behind).
    int pendingCount() const { return int(m_operations.size()); }

private:
    struct Waiter
    {
        quint64 ticket = 0;
        QPointer<QObject> context;
        Completion completion;
        Progress progress;
        QMetaObject::Connection contextGone;
    };
    struct Operation
    {
        QString key;
        QUrl url;
        QList<Waiter> waiters;
        QPointer<QNetworkReply> reply;
    };
    using OperationPtr = std::shared_ptr<Operation>;

    void lookUpDisk(const OperationPtr &op);
    void download(const OperationPtr &op);
    void onDownloadFinished(const OperationPtr &op, QNetworkReply *reply);
    void finish(const OperationPtr &op, const Result &result);
    bool isCurrent(const OperationPtr &op) const;
    void answerLater(const QUrl &url, QObject *context, Completion completion, QString error);

    ImageMemoryCache m_memory;
    ImageDiskCache m_disk;
    QNetworkAccessManager *m_network;
    QHash<QString, OperationPtr> m_operations;
    quint64 m_nextTicket = 0;
};
