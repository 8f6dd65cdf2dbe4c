#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>

class QFileInfo;
struct MessageBody;

// The small pictures that chat rows show. A row learns the size of its picture from the file's
// header (cheap), shows a placeholder, and gets the picture decoded at that size on a pool
// thread; a small shared cache spares the decode when rows are built again (a status change,
// a page load, the app becoming active). The full photo is never held for a row.
class PictureThumbnails final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureThumbnails)
public:
    // A row's picture covers at most this many square points.
    static constexpr double kLargestArea = 40'000;
    // Files and pictures past these are not decoded for a row (the row shows its fail image).
    static constexpr qint64 kLargestFileBytes = 64 * 1024 * 1024;
    static constexpr qint64 kLargestPixels = 100'000'000;

    using Done = std::function<void(const QImage &picture)>;

    static PictureThumbnails &shared();

    // The file a row's picture is read from: the message's own small picture when it has one,
    // else the picture itself (pictures and videos; empty for other kinds).
    static QString rowSource(const MessageBody &body);
    // The size the picture at `path` takes in a row, upright, from its header alone: its own
    // size scaled down to kLargestArea. Empty when the file is missing, too large or no picture.
    static QSizeF rowSize(const QString &path);
    // `size` scaled down to at most kLargestArea, keeping its shape.
    static QSizeF cappedSize(const QSizeF &size);

    // The decoded picture of `path` if it is at hand (null otherwise).
    QImage cached(const QString &path) const;
    // Decodes `path` at `size` (rounded) off the main thread and hands the picture (null when it
    // cannot be read) to `done` on the main thread, unless `receiver` went first. Asks for the same
    // file at once share one decode.
    void load(const QString &path, const QSizeF &size, QObject *receiver, Done done);
    // Forgets every decoded picture and size (tests and benchmarks start cold with it).
    void clear();

private:
    PictureThumbnails() = default;
    static QString keyOf(const QFileInfo &file);
    void finished(const QString &key, const QImage &picture);

    struct Waiter
    {
        QPointer<QObject> receiver;
        Done done;
    };
    QCache<QString, QImage> m_cache {16 * 1024}; // cost in KB
    QHash<QString, QList<Waiter>> m_waiting;
    QCache<QString, QSizeF> m_sizes {4096};
};
