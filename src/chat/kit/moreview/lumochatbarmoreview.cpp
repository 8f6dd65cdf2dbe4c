/*
 * Lays out the chat bar's extra-actions panel: buttons in a grid of four columns and two rows per
 * page, with pages side by side in a paging scroller and page dots below. Photo and camera buttons
 * are made at construction. Each inserted item takes the next index, and removing an item shifts
 * every later one down a slot. `followSlot` grows the scroller and dots to the last item's page,
 * and `setPanelHeight` resizes the panel, scroller and dots together. Fixed buttons call their own
 * delegate actions, while inserted ones report their current index through `moreView`.
 */
#include "chat/kit/moreview/lumochatbarmoreview.h"

#include "chat/kit/kitresources.h"
#include "chat/kit/views/kitbutton.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/pagingscrollview.h"

#include <cmath>

namespace {

constexpr int kColumns = 4;
// Two rows of `kColumns` items fill one page.
constexpr int kPerPage = 8;
constexpr double kTop = 10;
constexpr double kRowStep = 70;
constexpr int kOneToOneHeight = 150;
constexpr int kGroupHeight = 80;
constexpr int kDotsHeight = 20;
// Past this many items the panel needs its second row.
constexpr int kOneRowMaxIndex = 4;

} // namespace

// A shared, writable default; a panel reads it only when it is constructed, so a change affects
// panels made afterwards.
QColor &LumoChatBarMoreView::appearanceMoreViewBackgroundColor()
{
    static QColor color(Qt::white);
    return color;
}

// With panel width W and item side s, gap = (W - 4s) / 5. Index 5 is column 1, row 1 of page 0, so
// x = s + 2gap and y = 80. Index 9 is column 1, row 0 of page 1, so it is shifted right by one
// full W.
QRectF LumoChatBarMoreView::itemSlot(int index, double width)
{
    const double gap = (width - kColumns * kItemSide) / (kColumns + 1);
    const int column = index % kColumns;
    const double x = column * kItemSide + gap * (column + 1) + (index / kPerPage) * width;
    const double y = kTop + kRowStep * ((index % kPerPage) / kColumns);
    return {x, y, kItemSide, kItemSide};
}

LumoChatBarMoreView::LumoChatBarMoreView(const QRect &frame, int type, QWidget *parent)
    : QWidget(parent)
    , m_type(type)
    , m_scrollview(new PagingScrollView(this))
    , m_pageControl(new PageControl(this))
{
    setGeometry(frame);
    setAutoFillBackground(true);
    setMoreViewBackgroundColor(appearanceMoreViewBackgroundColor());
    connect(
        m_scrollview, &PagingScrollView::didEndDecelerating, this, &LumoChatBarMoreView::trackPage);
    m_pageControl->setCurrentPage(0);
    m_pageControl->setNumberOfPages(1);

    // This is the same gap as in `itemSlot`, so the photo button sits exactly in slot 0.
    const double gap = (frame.width() - kColumns * kItemSide) / (kColumns + 1);
    m_photoButton = makeItem(0, QStringLiteral("LumoUIResource.bundle/chatBar_colorMore_photo"),
        QStringLiteral("LumoUIResource.bundle/chatBar_colorMore_photoSelected"));
    m_photoButton->setGeometry(QRectF(gap, kTop, kItemSide, kItemSide).toRect());
    connect(m_photoButton, &KitButton::clicked, this, &LumoChatBarMoreView::photoAction);
    // The camera item sits one column in from the photo item, not in slot 2 of the grid.
    m_takePicButton = makeItem(2, QStringLiteral("LumoUIResource.bundle/chatBar_colorMore_camera"),
        QStringLiteral("LumoUIResource.bundle/chatBar_colorMore_cameraSelected"));
    m_takePicButton->setGeometry(QRectF(gap + 100, kTop, kItemSide, kItemSide).toRect());
    connect(m_takePicButton, &KitButton::clicked, this, &LumoChatBarMoreView::takePicAction);
    // Indices 0 and 2 are taken, so the first inserted item gets index 3.
    m_maxIndex = 2;

    int height = frame.height();
    // Type 0 gets the two-row height and type 1 the one-row height; any other type keeps the
    // frame's height.
    if (type == 0) {
        height = kOneToOneHeight;
        // Kept for a video-call item; never shown.
        m_videoCallButton = new KitButton(this);
        m_videoCallButton->hide();
    } else if (type == 1) {
        height = kGroupHeight;
    }
    setPanelHeight(height);
}

LumoChatBarMoreView::~LumoChatBarMoreView() = default;

void LumoChatBarMoreView::setMoreViewBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    // An invalid colour is stored, but the palette keeps its current colour.
    if (!color.isValid())
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

KitButton *LumoChatBarMoreView::makeItem(
    int index, const QString &imageName, const QString &highlightedName)
{
    // Buttons are parented to the scroller's content view so they move with the pages.
    auto *button = new KitButton(m_scrollview->contentView());
    button->setImage(kitImage(imageName));
    button->setImage(kitImage(highlightedName), KitButton::State::Highlighted);
    m_items.insert(index, button);
    button->show();
    return button;
}

void LumoChatBarMoreView::placeItem(KitButton *button, int index)
{
    button->setGeometry(itemSlot(index, width()).toRect());
}

void LumoChatBarMoreView::setPanelHeight(int height)
{
    // Only the height changes; position and width stay as they are.
    setGeometry(x(), y(), width(), height);
    m_scrollview->setGeometry(0, 0, width(), height);
    m_pageControl->setGeometry(0, height - kDotsHeight, width(), kDotsHeight);
    // The dots only show once there are at least two pages.
    m_pageControl->setVisible(m_pageControl->numberOfPages() >= 2);
}

// The scroller and the dots grow to the page of slot `index`.
void LumoChatBarMoreView::followSlot(int index)
{
    // For example, index 7 needs 1 page and index 8 needs 2.
    const int pages = index / kPerPage + 1;
    m_scrollview->setContentWidth(pages * width());
    m_pageControl->setNumberOfPages(pages);
}

void LumoChatBarMoreView::insertItemWithImage(
    const QImage &image, const QImage &highlightedImage, const QString &)
{
    // Pre-increment: the index is taken after `m_maxIndex` grows.
    const int index = ++m_maxIndex;
    auto *button = new KitButton(m_scrollview->contentView());
    button->setImage(image);
    button->setImage(highlightedImage, KitButton::State::Highlighted);
    m_items.insert(index, button);
    placeItem(button, index);
    button->show();
    connect(button, &KitButton::clicked, this, [this, button] { moreAction(button); });
    followSlot(index);
    // More than four items need the second row; otherwise the current height is kept.
    setPanelHeight(m_maxIndex > kOneRowMaxIndex ? kOneToOneHeight : height());
}

void LumoChatBarMoreView::updateItemWithImage(
    const QImage &image, const QImage &highlightedImage, const QString &, int index)
{
    // An unknown index is ignored.
    if (KitButton *button = m_items.value(index)) {
        button->setImage(image);
        button->setImage(highlightedImage, KitButton::State::Highlighted);
    }
}

void LumoChatBarMoreView::removeItematIndex(int index)
{
    KitButton *removed = m_items.value(index);
    if (!removed)
        return;
    m_items.remove(index);
    // Each later item moves one slot down. Removing 3 with a maximum of 5 moves 4 to 3 and 5 to 4;
    // indices with no button are skipped.
    for (int i = index; i < m_maxIndex; ++i) {
        if (KitButton *next = m_items.take(i + 1)) {
            placeItem(next, i);
            m_items.insert(i, next);
        }
    }
    --m_maxIndex;
    followSlot(m_maxIndex);
    // Deleted only after the others have moved; deleting also detaches it from its parent.
    delete removed;
    setPanelHeight(m_maxIndex > kOneRowMaxIndex ? kOneToOneHeight : kGroupHeight);
}

void LumoChatBarMoreView::photoAction()
{
    if (m_delegate)
        m_delegate->moreViewPhotoAction(this);
}

void LumoChatBarMoreView::takePicAction()
{
    if (m_delegate)
        m_delegate->moreViewTakePicAction(this);
}

void LumoChatBarMoreView::locationAction()
{
    if (m_delegate)
        m_delegate->moreViewLocationAction(this);
}

void LumoChatBarMoreView::takeAudioCallAction()
{
    if (m_delegate)
        m_delegate->moreViewAudioCallAction(this);
}

void LumoChatBarMoreView::takeVideoCallAction()
{
    if (m_delegate)
        m_delegate->moreViewVideoCallAction(this);
}

void LumoChatBarMoreView::moreAction(KitButton *button)
{
    if (!button || !m_delegate)
        return;
    // The index is the button's current slot after any shifts, and -1 when it is no longer in the
    // panel.
    const int index = m_items.key(button, -1);
    if (index >= 0)
        m_delegate->moreView(this, index);
}

void LumoChatBarMoreView::trackPage()
{
    const qreal x = m_scrollview->contentOffsetX();
    // For example, an offset of 640 in a 320-wide scroller gives page 2.
    m_pageControl->setCurrentPage(x == 0 ? 0 : int(std::floor(x / m_scrollview->width())));
}
