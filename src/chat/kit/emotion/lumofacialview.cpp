/*
 * Lays out and builds the emotion grid and its keys. FacialGridLayout::compute places every
 * element of every set in one horizontally scrolling content. LumoFacialView::reloadData deletes
 * the old key cells and makes one LumoCollectionViewCell per element at those rectangles. A
 * pressed cell reports its emotion to the grid, or none for the delete key, and the grid sorts it
 * into a pick, a delete or a send for its own delegate.
 */
#include "chat/kit/emotion/lumofacialview.h"

#include "chat/kit/emotion/emojifont.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/views/kitbutton.h"
#include "platform/ui/pagecontrol.h"
#include "platform/ui/pagingscrollview.h"

#include <QResizeEvent>

#include <cmath>

namespace {

constexpr int kEmojiSize = 29;
constexpr int kTitleHeight = 20;
constexpr int kTitleFontSize = 10;

} // namespace

FacialGridLayout FacialGridLayout::compute(const QList<LumoEmotionManager> &sets, QSizeF gridSize)
{
    FacialGridLayout layout;
    qreal x = 0;
    for (const LumoEmotionManager &set : sets) {
        layout.sectionStarts.append(x);
        QList<QRectF> keys;
        const int rows = std::max(1, set.emotionRow);
        const int columns = std::max(1, set.emotionCol);
        // Each key is one column's and one row's share of the grid size; a row or column count of
        // 0 counts as 1, so nothing divides by zero.
        const QSizeF key(gridSize.width() / columns, gridSize.height() / rows);
        const int count = int(set.emotions.size());
        for (int i = 0; i < count; ++i) {
            // Keys fill a column top to bottom before the next column starts: with 3 rows, element
            // 4 sits in column 1, row 1.
            const int column = i / rows;
            const int row = i % rows;
            keys.append(QRectF(QPointF(x + column * key.width(), row * key.height()), key));
        }
        // The set takes as many whole columns as its elements need: 37 elements in 3 rows take
        // ceil(37/3) = 13 columns.
        x += std::ceil(double(count) / rows) * key.width();
        const int page = rows * columns;
        const int remainder = page - count % page;
        QSizeF footer(0, 0);
        // Pads the last page to a whole page of columns. With 3 rows of 7 and 37 elements, 37 % 21
        // = 16 leaves 5 free slots, which is one whole column, so the set ends at 14 columns, or
        // two pages. With fewer free slots than rows, the rounded-up column already closes the
        // page, and a full last page needs no padding.
        if (remainder >= rows && count % page != 0)
            footer = QSizeF(key.width() * (remainder / rows), gridSize.height());
        layout.footers.append(footer);
        x += footer.width();
        layout.keys.append(keys);
    }
    layout.contentWidth = x;
    return layout;
}

void setImageWithTitle(KitButton *button, const QImage &image, const QString &title)
{
    button->setImageAspectFit(true);
    // The picture keeps the top of the button and the title takes its bottom 20 points; the title
    // inset reads the button's height at this moment, so the button must be sized first.
    button->setImageInsets(QMarginsF(0, 0, 0, kTitleHeight));
    button->setImage(image);
    QFont font = button->font();
    font.setPixelSize(kTitleFontSize);
    button->setFont(font);
    button->setTitleColor(Qt::black);
    button->setTitleInsets(QMarginsF(0, button->height() - kTitleHeight, 0, 0));
    button->setText(title);
}

LumoCollectionViewCell::LumoCollectionViewCell(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_imageButton(new KitButton(this))
{
    setGeometry(frame);
    m_imageButton->setGeometry(rect());
    connect(m_imageButton, &KitButton::clicked, this, &LumoCollectionViewCell::sendEmotion);
}

void LumoCollectionViewCell::setEmotion(const QVariant &emotion)
{
    m_emotion = emotion;
    KitButton *button = m_imageButton;
    // Everything an earlier emotion set is cleared first, so a cell given a new emotion keeps
    // nothing of the old look.
    button->setImageInsets({});
    button->setTitleInsets({});
    button->setText({});
    button->setImage({});
    button->setImage({}, KitButton::State::Highlighted);
    if (emotion.metaType() == QMetaType::fromType<LumoEmotion>()) {
        const auto value = emotion.value<LumoEmotion>();
        switch (value.emotionType) {
        case LumoEmotion::Animated:
            setImageWithTitle(button, kitImage(value.emotionThumbnail), value.emotionTitle);
            break;
        case LumoEmotion::Picture:
            button->setImageAspectFit(true);
            button->setImage(kitImage(value.emotionThumbnail));
            break;
        default:
            button->setFont(emojiFont(kEmojiSize));
            button->setTitleColor(Qt::black);
            button->setText(value.emotionThumbnail);
            break;
        }
        return;
    }
    // Anything that is not a LumoEmotion is drawn as the delete key, with its own picture for the
    // pressed state.
    button->setImageAspectFit(false);
    button->setImage(kitImage(QStringLiteral("LumoUIResource.bundle/faceDelete")));
    button->setImage(kitImage(QStringLiteral("LumoUIResource.bundle/faceDelete_select")),
        KitButton::State::Highlighted);
}

void LumoCollectionViewCell::sendEmotion()
{
    if (!m_delegate)
        return;
    if (m_emotion.metaType() == QMetaType::fromType<LumoEmotion>())
        m_delegate->didSendEmotion(m_emotion.value<LumoEmotion>());
    else
        m_delegate->didSendEmotion(std::nullopt);
}

void LumoCollectionViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_imageButton->setGeometry(rect());
}

LumoFacialView::LumoFacialView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_pageControl(new PageControl(this))
{
    setGeometry(frame);
    m_pageControl->setGeometry(0, 0, 0, 0);
    m_collectionView = new PagingScrollView(this);
    m_collectionView->setGeometry(rect());
    m_collectionView->setBounces(true);
}

LumoFacialView::~LumoFacialView() = default;

void LumoFacialView::loadFacialView(const QList<LumoEmotionManager> &sets, QSizeF)
{
    m_emotionManagers = sets;
    reloadData();
}

void LumoFacialView::reloadData()
{
    // Cells from the previous load are deleted before the new layout is built, so a reload never
    // leaves stale keys in the content.
    for (const QList<LumoCollectionViewCell *> &section : std::as_const(m_cells))
        qDeleteAll(section);
    m_cells.clear();
    m_layout = FacialGridLayout::compute(m_emotionManagers, QSizeF(size()));
    QWidget *content = m_collectionView->contentView();
    for (int s = 0; s < m_emotionManagers.size(); ++s) {
        QList<LumoCollectionViewCell *> section;
        const QVariantList &emotions = m_emotionManagers[s].emotions;
        for (int i = 0; i < emotions.size(); ++i) {
            // compute made one rectangle per element, so keys[s][i] belongs to element i of set s.
            auto *cell = new LumoCollectionViewCell(m_layout.keys[s][i].toRect(), content);
            cell->setEmotion(emotions[i]);
            cell->setDelegate(this);
            cell->show();
            section.append(cell);
        }
        m_cells.append(section);
    }
    m_collectionView->setContentWidth(int(std::ceil(m_layout.contentWidth)));
}

void LumoFacialView::loadFacialViewWithPage(int index)
{
    // An index out of range, including any index before the first load, leaves the scroll position
    // as it is.
    if (index < 0 || index >= m_layout.sectionStarts.size())
        return;
    m_collectionView->setContentOffsetX(m_layout.sectionStarts[index]);
}

QList<LumoCollectionViewCell *> LumoFacialView::cells(int section) const
{
    return m_cells.value(section);
}

void LumoFacialView::didSendEmotion(const std::optional<LumoEmotion> &emotion)
{
    if (!m_delegate)
        return;
    // The delete key becomes deleteSelected with an empty text. An emoji is picked by its
    // emotionId, and any other emotion is sent whole.
    if (!emotion)
        m_delegate->deleteSelected({});
    else if (emotion->emotionType == LumoEmotion::Emoji)
        m_delegate->selectedFacialView(emotion->emotionId);
    else
        m_delegate->sendFace(*emotion);
}
