#include "platform/messaging/imagethumbnail.h"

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
    QtConcurrent::run(writeThumbnail, source, target).then(context, std::move(done));
}
