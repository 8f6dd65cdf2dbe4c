#pragma once

#include <QImage>
#include <QList>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QPushButton;

// One tile of the editor's picture strip: a picture with its delete button, or (without a
// picture) the add tile.
class _QDPostViewPicItemView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDPostViewPicItemView)
public:
    static constexpr int kDeleteSide = 24;

    explicit _QDPostViewPicItemView(QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // The list position at creation; kept when tiles before it go.
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    // Tells this picture apart from every other one added to the strip, also after deletions.
    int key() const { return m_key; }
    void setKey(int key) { m_key = key; }

    QPushButton *bgImageButton() const { return m_bgImageButton; }
    QPushButton *delButton() const { return m_delButton; }

signals:
    void addTapped();
    void deleteTapped();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_image;
    int m_index = 0;
    int m_key = 0;
    QPushButton *m_bgImageButton;
    QPushButton *m_delButton;
};

// The editor's picture strip: up to eight pictures, the newest first, and the add tile last,
// three to a row. It keeps the pictures in the order they were added.
class _QDPostViewPicView final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(_QDPostViewPicView)
public:
    static constexpr int kMaxPictures = 8;
    static constexpr char kTooManyText[] = "最多只能添加8张照片";

    explicit _QDPostViewPicView(QWidget *parent = nullptr);

    // Adds a tile; past eight pictures it says so and adds nothing. A null picture adds nothing.
    void addImage(const QImage &image);
    // The pictures, oldest first.
    QList<QImage> images() const;
    // The pictures' keys, never reused within this strip, in the same order as images().
    QList<int> imageKeys() const;
    // Removes the tile at list position `index` (0 is the add tile and stays).
    void deleteImageByIndex(int index);

    const QList<_QDPostViewPicItemView *> &picItemsView() const { return m_picItemsView; }
    void setOnTapAddAction(std::function<void()> action) { m_onTapAddAction = std::move(action); }
    // The side of a tile at the strip's width.
    int tileSide() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutTiles();
    _QDPostViewPicItemView *makeTile(const QImage &image);

    QWidget *m_content;
    QList<_QDPostViewPicItemView *> m_picItemsView;
    int m_nextKey = 0; // the index repeats after a deletion; a key never does
    std::function<void()> m_onTapAddAction;
};
