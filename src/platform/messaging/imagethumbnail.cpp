#include "platform/messaging/imagethumbnail.h"

#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
constexpr double kThumbnailArea = 40'000;

// `size` shrunk, aspect kept, to at most the thumbnail's area.
QSize fitted(QSize size)
{
    const double area = double(size.width()) * size.height();
    if (area <= kThumbnailArea)
        return size;
    const double scale = std::sqrt(kThumbnailArea / area);
    return QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale)));
}

bool writeThumbnail(const QString &source, const QString &target)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    if (fitted(size) != size)
        reader.setScaledSize(fitted(size));
    QImage image = reader.read();
    if (image.isNull())
        return false;
    // What the header gave is not always what decodes: a GIF's frame is drawn on its larger
    // screen.
    if (fitted(image.size()) != image.size())
        image = image.scaled(fitted(image.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QSaveFile file(target);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG", 80) && file.commit();
}
} // namespace

void makeImageThumbnail(const QString &source, const QString &target, QObject *context,
    std::function<void(bool made)> done)
{
    // A watcher owned by the context, not then(context): Qt's then() decides on the worker
    // thread whether the context still lives and posts to it afterwards, so a context deleted in
    // between gets an event after its end. The watcher's end and the worker's report take the
    // future's lock, so a deleted context gets nothing.
    auto *watcher = new QFutureWatcher<bool>(context);
    QObject::connect(
        watcher, &QFutureWatcher<bool>::finished, watcher, [watcher, done = std::move(done)] {
            watcher->deleteLater();
            done(watcher->future().resultCount() > 0 && watcher->result());
        });
    watcher->setFuture(QtConcurrent::run(writeThumbnail, source, target));
}
