#pragma once

#include <QColor>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QWidget>

class KitButton;
class LumoChatBarMoreView;
class PageControl;
class PagingScrollView;

// What the chat screen does when an item of the more panel is tapped. Every operation may be
// left out.
class LumoChatBarMoreViewDelegate
{
public:
    virtual ~LumoChatBarMoreViewDelegate() = default;
    virtual void moreViewTakePicAction(LumoChatBarMoreView *) { }
    virtual void moreViewPhotoAction(LumoChatBarMoreView *) { }
    virtual void moreViewLocationAction(LumoChatBarMoreView *) { }
    virtual void moreViewAudioCallAction(LumoChatBarMoreView *) { }
    virtual void moreViewVideoCallAction(LumoChatBarMoreView *) { }
    // A custom item; `index` is its tag less 1000.
    virtual void moreView(LumoChatBarMoreView *, int) { }
};

// The panel the chat bar's more button shows in place of the keyboard: 50-point item buttons,
// four to a row and eight to a page on horizontally paged pages, with page dots when there is
// more than one page. It starts with the photo library item (index 0) and the camera item
// (index 2); custom items follow from index 3 on. Items carry the tag 1000 + index.
class LumoChatBarMoreView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoChatBarMoreView)
public:
    static constexpr int kItemTagBase = 1000;
    static constexpr double kItemSide = 50;

    // `type` 0 is a one-to-one chat (the panel is 150 points high), 1 any other conversation (80
    // points); another type keeps the frame's height.
    LumoChatBarMoreView(const QRect &frame, int type, QWidget *parent = nullptr);
    ~LumoChatBarMoreView() override;

    // Class-wide background colour (white unless a screen sets another), taken by panels made
    // afterwards.
    static QColor &appearanceMoreViewBackgroundColor();

    // The frame of item slot `index` in the scroller's content, for a panel `width` wide.
    static QRectF itemSlot(int index, double width);

    int type() const { return m_type; }
    int maxIndex() const { return m_maxIndex; }
    LumoChatBarMoreViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoChatBarMoreViewDelegate *delegate) { m_delegate = delegate; }
    QColor moreViewBackgroundColor() const { return m_backgroundColor; }
    void setMoreViewBackgroundColor(const QColor &color);

    PagingScrollView *scrollview() const { return m_scrollview; }
    PageControl *pageControl() const { return m_pageControl; }
    KitButton *photoButton() const { return m_photoButton; }
    KitButton *takePicButton() const { return m_takePicButton; }
    KitButton *videoCallButton() const { return m_videoCallButton; }
    // The item button tagged `tag`, or null.
    KitButton *buttonWithTag(int tag) const { return m_items.value(tag - kItemTagBase); }

    void insertItemWithImage(
        const QImage &image, const QImage &highlightedImage, const QString &title);
    void updateItemWithImage(
        const QImage &image, const QImage &highlightedImage, const QString &title, int index);
    void removeItematIndex(int index);

    void photoAction();
    void takePicAction();
    void locationAction();
    void takeAudioCallAction();
    void takeVideoCallAction();
    void moreAction(KitButton *button);

private:
    KitButton *makeItem(int index, const QString &imageName, const QString &highlightedName);
    void placeItem(KitButton *button, int index);
    void setPanelHeight(int height);
    void followSlot(int index);
    void trackPage();

    int m_type;
    int m_maxIndex = 0;
    LumoChatBarMoreViewDelegate *m_delegate = nullptr;
    QColor m_backgroundColor;
    PagingScrollView *m_scrollview;
    PageControl *m_pageControl;
    KitButton *m_photoButton = nullptr;
    KitButton *m_takePicButton = nullptr;
    KitButton *m_videoCallButton = nullptr;
    QMap<int, KitButton *> m_items; // by index
};
