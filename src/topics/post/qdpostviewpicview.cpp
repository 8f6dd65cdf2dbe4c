/*
 * Implements the picture strip under the editor: a scroll area of square tiles in three columns,
 * whose list entry 0 is the add tile. Each tile is one button showing either its picture or the
 * add image, plus a corner delete button that is visible only when the tile has a picture. Add and
 * delete taps go out as signals, which the strip routes to the editor's callback or to
 * deleteImageByIndex. Tiles are drawn newest first, and images() and imageKeys() skip the add
 * tile.
 */
#include "topics/post/qdpostviewpicview.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/progresshud.h"

#include <QPushButton>

namespace {

constexpr int kEdge = 8;
constexpr int kSpacing = 4;
constexpr int kColumns = 3;
constexpr int kInitialTileSide = 80;

QIcon iconOf(const QImage &image)
{
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

_QDPostViewPicItemView::_QDPostViewPicItemView(QWidget *parent)
    : QWidget(parent)
    , m_bgImageButton(new QPushButton(this))
    , m_delButton(new QPushButton(this))
{
    resize(kInitialTileSide, kInitialTileSide);
    m_bgImageButton->setFlat(true);
    m_delButton->setFlat(true);
    m_delButton->setIcon(iconOf(SXImageCache::imageNamed(QStringLiteral("delete_pic_normal"))));
    m_delButton->setIconSize(QSize(kDeleteSide, kDeleteSide));
    connect(m_bgImageButton, &QPushButton::clicked, this, [this] {
        // Only a tile with no picture, the add tile, emits addTapped.
        if (m_image.isNull())
            emit addTapped();
    });
    connect(m_delButton, &QPushButton::clicked, this, &_QDPostViewPicItemView::deleteTapped);
    // Every tile starts as an add tile; makeTile sets its real image afterwards.
    setImage({});
}

void _QDPostViewPicItemView::setImage(const QImage &image)
{
    m_image = image;
    const bool picture = !image.isNull();
    m_bgImageButton->setIcon(
        iconOf(picture ? image : SXImageCache::imageNamed(QStringLiteral("post_add_pic_b"))));
    m_bgImageButton->setEnabled(!picture); // a picture does not react; the add tile does
    m_delButton->setVisible(picture);
    // Raised so the delete button stays above the picture button that shares its corner.
    m_delButton->raise();
}

void _QDPostViewPicItemView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_bgImageButton->setGeometry(rect());
    m_bgImageButton->setIconSize(size());
    m_delButton->setGeometry(width() - 26, 2, kDeleteSide, kDeleteSide);
}

_QDPostViewPicView::_QDPostViewPicView(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidget(m_content);
    // Created before any picture, so it holds list position 0 from then on.
    m_picItemsView.append(makeTile({})); // the add tile
    layoutTiles();
}

_QDPostViewPicItemView *_QDPostViewPicView::makeTile(const QImage &image)
{
    auto *tile = new _QDPostViewPicItemView(m_content);
    tile->setImage(image);
    tile->setIndex(int(m_picItemsView.size()));
    // Keys only grow, so each tile's key is different from every other key given out in this
    // strip, even after deletions.
    tile->setKey(m_nextKey++);
    connect(tile, &_QDPostViewPicItemView::addTapped, this, [this] {
        if (m_onTapAddAction)
            m_onTapAddAction();
    });
    connect(tile, &_QDPostViewPicItemView::deleteTapped, this,
        [this, tile] { deleteImageByIndex(int(m_picItemsView.indexOf(tile))); });
    tile->show();
    return tile;
}

void _QDPostViewPicView::addImage(const QImage &image)
{
    // size() counts the add tile, so the refusal starts once kMaxPictures pictures are in. Because
    // it comes before the null test, a cancelled pick at the limit also shows the message.
    if (m_picItemsView.size() > kMaxPictures) {
        ProgressHUD::showInfoWithStatus(QString::fromUtf8(kTooManyText));
        return;
    }
    if (image.isNull())
        return;
    m_picItemsView.append(makeTile(image));
    layoutTiles();
}

QList<QImage> _QDPostViewPicView::images() const
{
    QList<QImage> pictures;
    for (qsizetype i = 1; i < m_picItemsView.size(); ++i)
        pictures.append(m_picItemsView.at(i)->image());
    return pictures;
}

QList<int> _QDPostViewPicView::imageKeys() const
{
    QList<int> keys;
    for (qsizetype i = 1; i < m_picItemsView.size(); ++i)
        keys.append(m_picItemsView.at(i)->key());
    return keys;
}

void _QDPostViewPicView::deleteImageByIndex(int index)
{
    // Index 0 is the add tile and is never deleted; the -1 that indexOf gives for an unknown tile
    // is rejected here as well.
    if (index <= 0 || index >= m_picItemsView.size())
        return;
    // takeAt removes the tile from the list before delete destroys it, so layoutTiles sees only
    // live tiles.
    delete m_picItemsView.takeAt(index);
    layoutTiles();
}

int _QDPostViewPicView::tileSide() const
{
    // A 320 px viewport gives (320 - 24) / 3 = 98 px tiles; a very narrow one still gives 1 px.
    return std::max(1, (viewport()->width() - 3 * kEdge) / kColumns);
}

void _QDPostViewPicView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    layoutTiles();
}

void _QDPostViewPicView::layoutTiles()
{
    // Newest first: the tiles go in reverse list order, so the add tile comes last.
    const int side = tileSide();
    int bottom = 0;
    const int count = int(m_picItemsView.size());
    for (int place = 0; place < count; ++place) {
        // With two pictures, places 0 and 1 get the pictures and place 2 (column 2, row 0) gets
        // the add tile; a fourth tile would start row 1.
        _QDPostViewPicItemView *tile = m_picItemsView.at(count - 1 - place);
        const int column = place % kColumns;
        const int row = place / kColumns;
        tile->setGeometry(
            kEdge + column * (side + kSpacing), kEdge + row * (side + kSpacing), side, side);
        bottom = tile->geometry().top() + side + 12;
    }
    // The content widget is as tall as the last tile's bottom plus 12 px, so the scroll area can
    // scroll vertically. Its width follows the viewport, since horizontal scrolling is off.
    m_content->resize(viewport()->width(), bottom);
}
