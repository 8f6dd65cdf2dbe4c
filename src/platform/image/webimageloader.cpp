/*
 * Answers load requests through three tiers. The memory cache answers at once; otherwise an
 * Operation keyed by cacheKey collects waiters and runs lookUpDisk, then download, then
 * onDownloadFinished, ending in finish. finish removes the operation and calls each waiter whose
 * context still lives. A second load of a key already under way only appends a waiter, so one read
 * or transfer serves all of them. Disk reads and decoding run on QtConcurrent workers, and their
 * continuations come back to the loader through .then(this, ...). Each continuation checks
 * isCurrent, so an operation that was cancelled or finished is never answered twice. The decoder
 * hook is one static slot shared by every loader.
 */
#include "platform/image/webimageloader.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/image/imagedecoding.h"
#include "platform/storage/regularfile.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// The single process-wide slot that setDecoder writes and currentDecoder reads; as a
// function-local static it is built on first use.
WebImageLoader::Decoder &decoderSlot()
{
    static WebImageLoader::Decoder decoder;
    return decoder;
}

// An empty slot falls back to ImageDecoding::decodeStill. Each worker lambda captures its own copy
// of the decoder, so setDecoder does not affect jobs already started.
WebImageLoader::Decoder currentDecoder()
{
    const auto &decoder = decoderSlot();
    return decoder ? decoder : WebImageLoader::Decoder(&ImageDecoding::decodeStill);
}

// The picture of the disk tier's file for `key`, read and decoded on a worker; null when there
// is none.
QFuture<WebImage> readFromDisk(const ImageDiskCache &disk, const QString &key)
{
    // The disk cache is captured by value, so the worker reads through its own copy rather than
    // through the loader.
    return QtConcurrent::run([disk, key, decode = currentDecoder()] {
        const QByteArray bytes = disk.data(key);
        return bytes.isEmpty() ? WebImage {} : decode(bytes);
    });
}

bool isLoadable(const QUrl &url, WebImageLoader::LocalFiles localFiles)
{
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("file"))
        return localFiles == WebImageLoader::LocalFiles::Allowed && url.isLocalFile();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

// Error text shared by a file and a download whose bytes decode to a null image.
const QString kZeroPixels = QStringLiteral("Downloaded image has 0 pixels");

QString sharedDiskFolder()
{
    return AppDirs::cacheDir() + QStringLiteral("/WebImages");
}

} // namespace

// The QPointer lets a new loader be made if the previous one was destroyed; parenting to the
// application instance ties the loader's lifetime to it.
WebImageLoader *WebImageLoader::shared()
{
    static QPointer<WebImageLoader> loader;
    if (!loader)
        loader = new WebImageLoader(sharedDiskFolder(), QCoreApplication::instance());
    return loader;
}

// Uses a separate ImageDiskCache over the same folder, so the sweep does not need the shared
// loader to exist. The time is taken on the calling thread, before the pool job runs.
void WebImageLoader::sweepSharedDiskTier()
{
    QThreadPool::globalInstance()->start(
        [disk = ImageDiskCache(sharedDiskFolder()), now = Clock::now()] { disk.sweep(now); });
}

WebImageLoader::WebImageLoader(const QString &diskFolder, QObject *parent)
    : QObject(parent)
    , m_disk(diskFolder)
    , m_network(new QNetworkAccessManager(this))
{ }

// Aborts the transfers of operations still in the map.
WebImageLoader::~WebImageLoader()
{
    for (const OperationPtr &op : std::as_const(m_operations)) {
        if (op->reply)
            op->reply->abort();
    }
}

void WebImageLoader::setDecoder(Decoder decoder)
{
    decoderSlot() = std::move(decoder);
}

// This string is the key of the memory tier, the disk tier and m_operations alike.
QString WebImageLoader::cacheKey(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
}

WebImage WebImageLoader::imageFromMemory(const QUrl &url) const
{
    return m_memory.image(cacheKey(url));
}

// Unlike load, no Operation is made here, so two calls for the same missing key read the disk
// twice.
void WebImageLoader::cachedImage(
    const QString &key, QObject *context, std::function<void(const WebImage &)> done)
{
    const WebImage cached = m_memory.image(key);
    if (!cached.isNull()) {
        done(cached);
        return;
    }
    readFromDisk(m_disk, key)
        .then(this,
            [this, key, context = QPointer<QObject>(context), done = std::move(done)](
                const WebImage &image) {
                // The picture joins memory even when the context is gone, so later lookups find it
                // there.
                if (!image.isNull())
                    m_memory.insert(key, image);
                if (context)
                    done(image);
            });
}

quint64 WebImageLoader::load(const QUrl &url, QObject *context, Completion completion,
    Progress progress, LocalFiles localFiles)
{
    // The loader stands in for a missing context; no destroyed connection is made for it below.
    if (!context)
        context = this;
    // A refused URL is answered through the event loop, never inside load(), and gets ticket 0,
    // which cancel ignores.
    if (!isLoadable(url, localFiles)) {
        answerLater(url, context, std::move(completion), QStringLiteral("Invalid image URL"));
        return 0;
    }
    const QString key = cacheKey(url);
    const WebImage cached = m_memory.image(key);
    if (!cached.isNull()) {
        // A memory hit calls the completion before load returns and registers nothing, so the 0 it
        // returns cancels nothing.
        if (completion)
            completion(Result {cached, {}, Source::Memory, url});
        return 0;
    }

    // Pre-increment makes the first ticket 1, keeping 0 free to mean "nothing to cancel".
    const quint64 ticket = ++m_nextTicket;
    OperationPtr op = m_operations.value(key);
    // Only the first caller for a key starts the disk lookup; later callers join its waiter list
    // and share its progress and result.
    const bool start = !op;
    if (start) {
        op = std::make_shared<Operation>();
        op->key = key;
        op->url = url;
        m_operations.insert(key, op);
    }
    Waiter waiter {ticket, context, std::move(completion), std::move(progress), {}};
    // The connection cancels this waiter alone; finish and cancel disconnect it, so it cannot fire
    // for a waiter already gone.
    if (context != this) {
        waiter.contextGone
            = connect(context, &QObject::destroyed, this, [this, ticket] { cancel(ticket); });
    }
    op->waiters.append(std::move(waiter));
    if (start)
        lookUpDisk(op);
    return ticket;
}

// A linear search over every operation's waiters; an unknown ticket does nothing.
void WebImageLoader::cancel(quint64 ticket)
{
    if (ticket == 0)
        return;
    for (auto it = m_operations.begin(); it != m_operations.end(); ++it) {
        OperationPtr op = it.value();
        const auto found = std::find_if(op->waiters.begin(), op->waiters.end(),
            [ticket](const Waiter &w) { return w.ticket == ticket; });
        if (found == op->waiters.end())
            continue;
        disconnect(found->contextGone);
        op->waiters.erase(found);
        // With the last waiter gone the operation leaves the map, so pending worker continuations
        // see isCurrent false. The reply is disconnected before abort, so its finished handler
        // never reaches onDownloadFinished.
        if (op->waiters.isEmpty()) {
            m_operations.erase(it);
            if (op->reply) {
                op->reply->disconnect(this);
                op->reply->abort();
                op->reply->deleteLater();
            }
        }
        return;
    }
}

// Compares identity, not the key: a later load of the same key makes a new Operation, so a stale
// continuation still compares unequal.
bool WebImageLoader::isCurrent(const OperationPtr &op) const
{
    return m_operations.value(op->key) == op;
}

void WebImageLoader::lookUpDisk(const OperationPtr &op)
{
    // A picture found on disk enters memory even if nobody waits any more; a null result moves on
    // to the download.
    readFromDisk(m_disk, op->key).then(this, [this, op](const WebImage &image) {
        if (!image.isNull())
            m_memory.insert(op->key, image);
        if (!isCurrent(op))
            return;
        if (image.isNull())
            download(op);
        else
            finish(op, Result {image, {}, Source::Disk, op->url});
    });
}

void WebImageLoader::download(const OperationPtr &op)
{
    // The worker builds error results without a URL; the continuation fills in op->url on the
    // loader's thread.
    if (op->url.isLocalFile()) {
        // A local file goes through the same bounded read and decoding as a download.
        const QString path = op->url.toLocalFile();
        QtConcurrent::run([path, decode = currentDecoder()] {
            const std::optional<QByteArray> bytes
                = RegularFile::read(path, ImageDiskCache::kMaxFileBytes);
            if (!bytes)
                return Result {
                    {}, QStringLiteral("Image file could not be read"), Source::Disk, {}};
            const WebImage image = decode(*bytes);
            return image.isNull() ? Result {{}, kZeroPixels, Source::Disk, {}}
                                  : Result {image, {}, Source::Disk, {}};
        }).then(this, [this, op](Result result) {
            result.url = op->url;
            if (!result.image.isNull())
                m_memory.insert(op->key, result.image);
            if (isCurrent(op))
                finish(op, result);
        });
        return;
    }

    QNetworkRequest request(op->url);
    // The 60 000 ms bound is handed to Qt as an int of milliseconds.
    request.setTransferTimeout(int(kTransferTimeout.count()));
    QNetworkReply *reply = m_network->get(request);
    op->reply = reply;
    // Past the bound the transfer ends at once. Qt spaces its progress signals out, while the
    // body piles up in the reply's buffer: the buffer is checked as each piece arrives.
    const auto tooLarge = [this, op, reply](qint64 received, qint64 expected) {
        if (received <= ImageDiskCache::kMaxFileBytes && expected <= ImageDiskCache::kMaxFileBytes)
            return false;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
        finish(op,
            Result {{}, QStringLiteral("Downloaded image is too large"), Source::Network, op->url});
        return true;
    };
    // A reply without a Content-Length header gives toLongLong() 0, which passes the expected-size
    // check.
    const auto checkBuffer = [this, op, reply, tooLarge] {
        if (isCurrent(op)) {
            tooLarge(reply->bytesAvailable(),
                reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, checkBuffer);
    connect(reply, &QNetworkReply::readyRead, this, checkBuffer);
    connect(reply, &QNetworkReply::downloadProgress, this,
        [this, op, tooLarge](qint64 received, qint64 expected) {
            if (!isCurrent(op) || tooLarge(received, expected))
                return;
            // Iterates over a copy, so a progress callback that cancels a waiter does not disturb
            // the loop.
            const QList<Waiter> waiters = op->waiters;
            for (const Waiter &w : waiters) {
                if (w.context && w.progress)
                    w.progress(received, expected);
            }
        });
    connect(reply, &QNetworkReply::finished, this,
        [this, op, reply] { onDownloadFinished(op, reply); });
}

void WebImageLoader::onDownloadFinished(const OperationPtr &op, QNetworkReply *reply)
{
    // Queued before any early return, so the reply is freed on every path, including a stale
    // operation.
    reply->deleteLater();
    if (!isCurrent(op))
        return;
    if (reply->error() != QNetworkReply::NoError) {
        finish(op, Result {{}, reply->errorString(), Source::Network, op->url});
        return;
    }
    // The bytes are decoded before they are stored, so only data that decodes is written to the
    // disk tier.
    const QByteArray bytes = reply->readAll();
    const ImageDiskCache disk = m_disk;
    QtConcurrent::run([disk, bytes, key = op->key, decode = currentDecoder()] {
        const WebImage image = decode(bytes);
        // Stored before the answer, so a loader started after it finds the picture on disk.
        if (!image.isNull())
            disk.store(key, bytes);
        return image;
    }).then(this, [this, op](const WebImage &image) {
        if (image.isNull()) {
            if (isCurrent(op))
                finish(op, Result {{}, kZeroPixels, Source::Network, op->url});
            return;
        }
        // Cached even when nobody waits any more.
        m_memory.insert(op->key, image);
        if (isCurrent(op))
            finish(op, Result {image, {}, Source::Network, op->url});
    });
}

void WebImageLoader::finish(const OperationPtr &op, const Result &result)
{
    // Leaving the map first makes isCurrent false for late continuations. Moving the waiters out
    // means a completion that calls load for the same key starts a new operation instead of
    // joining this one.
    m_operations.remove(op->key);
    const QList<Waiter> waiters = std::exchange(op->waiters, {});
    for (const Waiter &w : waiters) {
        // Disconnected for every waiter, including one whose context is already gone.
        disconnect(w.contextGone);
        if (w.context && w.completion)
            w.completion(result);
    }
}

void WebImageLoader::answerLater(
    const QUrl &url, QObject *context, Completion completion, QString error)
{
    if (!completion)
        return;
    // Using context as the timer's receiver drops the answer if the context dies before the event
    // loop runs it.
    QTimer::singleShot(
        0, context, [url, completion = std::move(completion), error = std::move(error)] {
            completion(Result {{}, error, Source::None, url});
        });
}
