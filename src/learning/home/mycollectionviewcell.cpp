/*
 * Draws one tile of the home grid. setContent puts a pre-scaled picture and the title into the
 * cell, and resizeEvent centres them as one block over a background label that fills the cell.
 * Scaled pictures live in one table for the whole process behind a mutex, so tilePicture can fill
 * it from any thread before any cell asks.
 */
#include "learning/home/mycollectionviewcell.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"

#include <QHash>
#include <QLabel>
#include <QMutex>
#include <QPixmap>

namespace {
constexpr int kTitleGap = 10;
constexpr int kTitleHeight = 20;
} // namespace

QImage myCollectionViewCell::tilePicture(const QString &imageName)
{
    // The lock guards only the table. A picture the app lacks is stored too, as a null image, so
    // it is not looked up again.
    static QMutex mutex;
    static QHash<QString, QImage> scaled;
    {
        const QMutexLocker lock(&mutex);
        if (const auto found = scaled.constFind(imageName); found != scaled.constEnd())
            return *found;
    }
    // Made outside the lock: two threads asking at once both scale, and one result is kept.
    const QImage picture = SXImageCache::imageNamed(imageName);
    const QImage fitted = picture.isNull()
        ? QImage()
        : picture.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QMutexLocker lock(&mutex);
    // insert replaces anything another thread stored in the meantime, and the value returned is
    // the one just stored.
    return *scaled.insert(imageName, fitted);
}

myCollectionViewCell::myCollectionViewCell()
    : CollectionViewCell(QString::fromLatin1(kReuseIdentifier))
    , m_backImgView(new QLabel(this))
    , m_pictureImgView(new QLabel(this))
    , m_titleLabel(new QLabel(this))
{
    m_backImgView->setScaledContents(true);
    m_pictureImgView->setAlignment(Qt::AlignCenter);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(Style::font(Style::kBodyFontSize));
    setSelectedBackgroundColor(Style::groupedBackgroundColor());
}

void myCollectionViewCell::setContent(const QString &imageName, const QString &title)
{
    const QImage picture = tilePicture(imageName);
    // A null picture clears the label, so a reused cell does not keep its last picture.
    m_pictureImgView->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
    m_titleLabel->setText(title);
}

void myCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    CollectionViewCell::resizeEvent(event);
    m_backImgView->setGeometry(rect());
    // The picture and the title as one block in the middle of the tile.
    const int block = kPictureSide + kTitleGap + kTitleHeight;
    // A 60-point picture, a 10-point gap and a 20-point title make a block 90 high, so in a
    // 120-high tile the block starts at 15.
    const int top = (height() - block) / 2;
    m_pictureImgView->setGeometry((width() - kPictureSide) / 2, top, kPictureSide, kPictureSide);
    m_titleLabel->setGeometry(0, top + kPictureSide + kTitleGap, width(), kTitleHeight);
}
