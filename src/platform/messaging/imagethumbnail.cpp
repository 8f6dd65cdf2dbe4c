#include "platform/messaging/imagethumbnail.h"

#include <QImage>
#include <QImageReader>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <cmath>

namespace {
constexpr double kThumbnailArea = 40'000;

bool writeThumbnail(const QString &source, const QString &target)
{
    QImageReader reader(source);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return false;
    const double area = double(size.width()) * size.height();
    if (area > kThumbnailArea) {
        const double scale = std::sqrt(kThumbnailArea / area);
        reader.setScaledSize(
            QSize(std::max(1, int(size.width() * scale)), std::max(1, int(size.height() * scale))));
    }
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    QSaveFile file(target);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG", 80) && file.commit();
}
} // namespace

void makeImageThumbnail(const QString &source, const QString &target, QObject *context,
    std::function<void(bool made)> done)
{
    QtConcurrent::run(writeThumbnail, source, target).then(context, std::move(done));
}
