#pragma once

#include "platform/ui/table/collectionview.h"

class QLabel;

// One tile of the home page's grid: a background picture, the tile's picture and its title
// under it, centred. Reuse identifier "cell".
class myCollectionViewCell final : public CollectionViewCell
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(myCollectionViewCell)
public:
    static constexpr char kReuseIdentifier[] = "cell";
    static constexpr int kPictureSide = 60;

    myCollectionViewCell();

    // Shows the bundled picture `imageName` (nothing when the app has none) and `title` as
    // plain text.
    void setContent(const QString &imageName, const QString &title);

    // The bundled picture `imageName` scaled to a tile's picture, made once per process and
    // shared; any thread may ask (start-up prepares the home page's pictures beside it).
    static QImage tilePicture(const QString &imageName);

    QLabel *backImgView() const { return m_backImgView; }
    QLabel *pictureImgView() const { return m_pictureImgView; }
    QLabel *titleLabel() const { return m_titleLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_backImgView;
    QLabel *m_pictureImgView;
    QLabel *m_titleLabel;
};
