#pragma once

#include "chat/kit/emotion/lumoemotion.h"

#include <QList>
#include <QRectF>
#include <QVariant>
#include <QWidget>

#include <optional>

class KitButton;
class PageControl;
class PagingScrollView;

// Where the keys of the emotion sets lie in the grid's horizontally scrolling content: one
// section per set, keys filling each column top to bottom and columns left to right, a set's
// last page padded to a whole page.
struct FacialGridLayout
{
    QList<QList<QRectF>> keys; // per set, per element
    QList<qreal> sectionStarts; // left edge of each set
    QList<QSizeF> footers; // padding after each set's keys
    qreal contentWidth = 0;

    static FacialGridLayout compute(const QList<LumoEmotionManager> &sets, QSizeF gridSize);
};

// The keyboard's reaction to a key; every operation may be left out.
class LumoFacialViewDelegate
{
public:
    virtual ~LumoFacialViewDelegate() = default;
    virtual void selectedFacialView(const QString &) { }
    virtual void deleteSelected(const QString &) { }
    virtual void sendFace() { }
    virtual void sendFace(const LumoEmotion &) { }
};

class LumoCollectionViewCellDelegate
{
public:
    virtual ~LumoCollectionViewCellDelegate() = default;
    // The key's emotion; none for the delete key.
    virtual void didSendEmotion(const std::optional<LumoEmotion> &) { }
};

// One key: a button filling the cell, showing an emoji, a picture (with its title under an
// animated one) or the delete key.
class LumoCollectionViewCell final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoCollectionViewCell)
public:
    explicit LumoCollectionViewCell(const QRect &frame, QWidget *parent = nullptr);

    KitButton *imageButton() const { return m_imageButton; }
    QVariant emotion() const { return m_emotion; }
    // A LumoEmotion, or anything else for the delete key.
    void setEmotion(const QVariant &emotion);
    LumoCollectionViewCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoCollectionViewCellDelegate *delegate) { m_delegate = delegate; }

    void sendEmotion();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    KitButton *m_imageButton;
    QVariant m_emotion;
    LumoCollectionViewCellDelegate *m_delegate = nullptr;
};

// A picture with its title in the bottom 20 points under it.
void setImageWithTitle(KitButton *button, const QImage &image, const QString &title);

// The emotion keyboard's paged grid of keys, one section per set.
class LumoFacialView final : public QWidget, public LumoCollectionViewCellDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoFacialView)
public:
    explicit LumoFacialView(const QRect &frame, QWidget *parent = nullptr);
    ~LumoFacialView() override;

    LumoFacialViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoFacialViewDelegate *delegate) { m_delegate = delegate; }
    QList<LumoEmotionManager> emotionManagers() const { return m_emotionManagers; }
    PagingScrollView *collectionView() const { return m_collectionView; }
    PageControl *pageControl() const { return m_pageControl; }
    // Emotions this view recognises as faces; none in the chat.
    QStringList faces() const { return {}; }

    // Takes the sets and lays their keys out (the size is not used).
    void loadFacialView(const QList<LumoEmotionManager> &sets, QSizeF size);
    // Shows the first page of set `index`.
    void loadFacialViewWithPage(int index);
    // The keys on screen for set `section`, in element order.
    QList<LumoCollectionViewCell *> cells(int section) const;
    const FacialGridLayout &gridLayout() const { return m_layout; }

    void didSendEmotion(const std::optional<LumoEmotion> &emotion) override;

private:
    void reloadData();

    LumoFacialViewDelegate *m_delegate = nullptr;
    PagingScrollView *m_collectionView;
    PageControl *m_pageControl;
    QList<LumoEmotionManager> m_emotionManagers;
    QList<QList<LumoCollectionViewCell *>> m_cells;
    FacialGridLayout m_layout;
};
