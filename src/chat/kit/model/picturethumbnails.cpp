/*
 * Serves chat rows their small pictures without blocking the main thread. `rowSize` reads only a
 * file's header, stores the upright, area-capped size in `m_sizes`, and the model uses it to size
 * the row before any pixels exist. `load` decodes at that size on a pool thread. Concurrent
 * requests for the same file queue in `m_waiting` behind one decode. `finished` runs back on this
 * object's thread, stores the picture in `m_cache` weighted by kilobytes, and hands it to each
 * waiter whose receiver still exists. Both caches are keyed by path, byte size and modification
 * time.
 */
#include "chat/kit/model/picturethumbnails.h"

#include "platform/messaging/chatmessage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageIOHandler>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {

// Any EXIF transform that includes the quarter turn swaps width and height.
bool rotatesQuarter(QImageIOHandler::Transformations transformation)
{
    return transformation.testFlag(QImageIOHandler::TransformationRotate90);
}

// Runs on a pool thread. The scaled size is asked of the decoder, so a JPEG is decoded at a
// fraction of its size and never whole.
QImage decode(const QString &path, QSize upright)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The scaled size applies to the stored pixels, before the auto-transform rotates them. An
    // upright 150x200 of a rotated photo is therefore asked for as 200x150.
    const QSize stored = rotatesQuarter(reader.transformation()) ? upright.transposed() : upright;
    reader.setScaledSize(stored);
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.size() != upright) // a decoder that cannot scale hands the picture as it is
        picture = picture.scaled(upright, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace

PictureThumbnails &PictureThumbnails::shared()
{
    // Made on the first call only; the lambda runs once.
    static PictureThumbnails *thumbnails = [] {
        auto *made = new PictureThumbnails;
        // Lives with the application, so deliveries never outlast the event loop.
        made->setParent(QCoreApplication::instance());
        return made;
    }();
    return *thumbnails;
}

QString PictureThumbnails::rowSource(const MessageBody &body)
{
    if (body.kind != BodyKind::Image && body.kind != BodyKind::Video)
        return {};
    if (!body.thumbnailLocalPath.isEmpty())
        return body.thumbnailLocalPath;
    // A video with no thumbnail file gets no row source; the video file itself is never decoded.
    return body.kind == BodyKind::Image ? body.localPath : QString();
}

QSizeF PictureThumbnails::cappedSize(const QSizeF &size)
{
    // `isEmpty` is true when either side is zero or negative.
    if (size.isEmpty())
        return {0, 0};
    const double area = size.width() * size.height();
    if (area <= kLargestArea)
        return size;
    // The scale is the square root of the area ratio, so the shape is kept. For example, 400x400
    // (160,000) scales by sqrt(0.25) = 0.5 to 200x200.
    return size * std::sqrt(kLargestArea / area);
}

QSizeF PictureThumbnails::rowSize(const QString &path)
{
    if (path.isEmpty())
        return {0, 0};
    const QFileInfo file(path);
    // Missing, empty or oversized files give an empty size, and this result is not cached.
    if (!file.isFile() || file.size() <= 0 || file.size() > kLargestFileBytes)
        return {0, 0};
    // Rows are made again on every status change: the header is read once.
    auto &sizes = shared().m_sizes;
    const QString key = keyOf(file);
    if (const QSizeF *known = sizes.object(key))
        return *known;
    QImageReader reader(path);
    QSize size = reader.size();
    QSizeF shown(0, 0);
    // Headers declaring more than `kLargestPixels` are refused before any decode is attempted.
    if (size.isValid() && !size.isEmpty()
        && double(size.width()) * size.height() <= kLargestPixels) {
        if (rotatesQuarter(reader.transformation()))
            size.transpose();
        shown = cappedSize(QSizeF(size));
    }
    // An empty size is cached too, so a file that is not a picture is not probed again until its
    // size or time changes.
    sizes.insert(key, new QSizeF(shown));
    return shown;
}

QString PictureThumbnails::keyOf(const QFileInfo &file)
{
    // A file written again under the same name is another picture.
    return file.filePath() + u'|' + QString::number(file.size()) + u'|'
        + QString::number(file.lastModified().toMSecsSinceEpoch());
}

QImage PictureThumbnails::cached(const QString &path) const
{
    if (path.isEmpty())
        return {};
    const QImage *picture = m_cache.object(keyOf(QFileInfo(path)));
    return picture ? *picture : QImage();
}

void PictureThumbnails::load(const QString &path, const QSizeF &size, QObject *receiver, Done done)
{
    const QString key = keyOf(QFileInfo(path));
    // Even a cache hit is delivered through the event loop, so `done` always runs after `load`
    // returns, never inside it.
    if (const QImage *picture = m_cache.object(key)) {
        const QImage copy = *picture;
        QMetaObject::invokeMethod(
            receiver, [done = std::move(done), copy] { done(copy); }, Qt::QueuedConnection);
        return;
    }
    auto it = m_waiting.find(key);
    // If a decode for this key is already running, this request only joins its waiters.
    const bool started = it != m_waiting.end();
    if (!started)
        it = m_waiting.insert(key, {});
    it->append({receiver, std::move(done)});
    if (started)
        return;
    // For example, 199.6x0.3 rounds to 200x1.
    const QSize pixels(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())));
    // The continuation is bound to `this`, so `finished` runs on this object's thread and not on
    // the pool thread.
    QtConcurrent::run(decode, path, pixels).then(this, [this, key](const QImage &picture) {
        finished(key, picture);
    });
}

void PictureThumbnails::finished(const QString &key, const QImage &picture)
{
    // Null results are not cached, so a later `load` tries again. The cost is in KB: a 200x200
    // ARGB picture is 160,000 bytes, costing 156 of the 16,384 available.
    if (!picture.isNull())
        m_cache.insert(
            key, new QImage(picture), std::max<qsizetype>(1, picture.sizeInBytes() / 1024));
    // Waiters are taken out before any `done` runs, so a callback that loads the same key again
    // starts a new entry.
    const QList<Waiter> waiters = m_waiting.take(key);
    for (const Waiter &waiter : waiters) {
        // The `QPointer` becomes null once the receiver is destroyed, and that callback is
        // skipped.
        if (waiter.receiver)
            waiter.done(picture);
    }
}

void PictureThumbnails::clear()
{
    // Pending decodes in `m_waiting` are left alone and still deliver when they finish.
    m_cache.clear();
    m_sizes.clear();
}
