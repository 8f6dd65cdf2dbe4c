/*
 * Builds the emotion keyboard: a 150-point grid on top, and below it a tab strip on four fifths of
 * the width beside a send button on the rest. setEmotionManagers pads each set with delete keys
 * and builds the tabs, which then hands the sets to the grid. A tab click scrolls the grid to its
 * set. Key presses come back from the grid through the LumoFacialViewDelegate overrides and go on
 * to the LMFaceDelegate, with a flag that tells a delete from a pick.
 */
#include "chat/kit/emotion/lumofaceview.h"

#include "chat/kit/emotion/lumoemoji.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/views/kitbutton.h"

#include <QEvent>
#include <QScrollArea>

namespace {

constexpr int kGridHeight = 150;
constexpr int kTabsPerStrip = 4;
const QSizeF kKeySize(30, 30);

} // namespace

LumoEmotionManager defaultEmojiEmotionSet()
{
    return LumoEmotionManager(LumoEmotion::Emoji, 3, 7, LumoEmoji::allEmoji());
}

LumoFaceView::LumoFaceView(const QRect &frame, QWidget *parent)
    : QWidget(parent)
    , m_facialView(new LumoFacialView(QRect(0, 0, frame.width(), kGridHeight), this))
    , m_bottomScrollView(new QScrollArea(this))
    , m_sendButton(new KitButton(this))
{
    setGeometry(frame);
    m_facialView->setDelegate(this);

    const int gridWidth = m_facialView->width();
    const int stripHeight = frame.height() - kGridHeight;
    // Integer split of the width: at 320 the strip gets 320*4/5 = 256, and the button starts at
    // 256 with 320/5 = 64.
    m_bottomScrollView->setGeometry(0, kGridHeight, gridWidth * 4 / 5, stripHeight);
    m_bottomScrollView->setFrameShape(QFrame::NoFrame);
    m_bottomScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_bottomScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tabs are laid on this bare content widget; with it and the viewport unpainted, the
    // keyboard's background shows through the strip.
    m_bottomScrollView->setWidget(new QWidget);
    m_bottomScrollView->widget()->setAttribute(Qt::WA_TranslucentBackground);
    m_bottomScrollView->viewport()->setAutoFillBackground(false);

    m_sendButton->setGeometry(gridWidth * 4 / 5, kGridHeight, gridWidth / 5, stripHeight);
    m_sendButton->setBackgroundColor(QColor(30, 167, 252));
    m_sendButton->setText(kitText("send"));
    // qOverload<> picks the sendFace that takes no arguments, which forwards to the delegate's
    // sendFace().
    connect(m_sendButton, &KitButton::clicked, this, qOverload<>(&LumoFaceView::sendFace));
}

LumoFaceView::~LumoFaceView() = default;

void LumoFaceView::setEmotionManagers(const QList<LumoEmotionManager> &sets)
{
    m_emotionManagers = sets;
    for (LumoEmotionManager &set : m_emotionManagers) {
        if (set.emotionType == LumoEmotion::Animated)
            continue;
        // An empty string in a set is the delete key. With a page of 21, 35 emotions get one at
        // index 20 and one appended at 36, which ends both pages. The loop re-reads the growing
        // size, so 41 is already past the 36 elements and the loop stops.
        const int page = set.pageSize();
        if (page > 0) {
            for (int at = page - 1; at < set.emotions.size(); at += page)
                set.emotions.insert(at, QString());
        }
        set.emotions.append(QString());
    }
    buildTabs();
}

void LumoFaceView::buildTabs()
{
    // With one set or none, no tabs are built and the grid is not reloaded here; it gets the sets
    // later from reloadEmotionData, as on a parent change.
    if (m_emotionManagers.size() < 2)
        return;
    qDeleteAll(m_tabs);
    m_tabs.clear();
    QWidget *strip = m_bottomScrollView->widget();
    const int w = m_bottomScrollView->width();
    const int h = m_bottomScrollView->height();
    for (int i = 0; i < m_emotionManagers.size(); ++i) {
        const LumoEmotionManager &set = m_emotionManagers[i];
        auto *tab = new KitButton(strip);
        // Four tabs span the strip's width: at 256 each is 64 wide, and six sets widen the content
        // to 384.
        tab->setGeometry(i * w / kTabsPerStrip, 0, w / kTabsPerStrip, h);
        if (set.emotionType == LumoEmotion::Emoji) {
            // An emoji tab shows its first emotion's glyph; when element 0 is the delete key, as
            // in an empty set, the tab stays blank.
            const QVariant first = set.emotions.value(0);
            if (first.metaType() == QMetaType::fromType<LumoEmotion>())
                tab->setText(first.value<LumoEmotion>().emotionThumbnail);
            tab->setTitleColor(Qt::black);
        } else {
            tab->setImage(set.tagImage);
            tab->setImageInsets(QMarginsF(5, 5, 5, 5));
            tab->setImageAspectFit(true);
        }
        tab->setBorder(0.5, Qt::white);
        connect(tab, &KitButton::clicked, this, [this, tab] { didSelect(tab); });
        tab->show();
        m_tabs.append(tab);
    }
    strip->resize(int(m_emotionManagers.size()) * w / kTabsPerStrip, h);
    reloadEmotionData();
}

void LumoFaceView::reloadEmotionData()
{
    // The selected tab is kept as kTabTagBase plus its index, so 1000 means set 0, and with no
    // sets nothing is loaded. The key size is passed but the grid ignores it.
    if (m_currentSelectIndex - kTabTagBase < m_emotionManagers.size())
        m_facialView->loadFacialView(m_emotionManagers, kKeySize);
}

bool LumoFaceView::stringIsFace(const QString &text) const
{
    // The grid's faces() list is empty, so this answers false for every text.
    return m_facialView->faces().contains(text);
}

void LumoFaceView::didSelect(KitButton *tab)
{
    const int index = int(m_tabs.indexOf(tab));
    if (index < 0)
        return;
    // value() gives nullptr when the stored index is past the tabs, and then nothing is
    // deselected.
    if (KitButton *current = m_tabs.value(m_currentSelectIndex - kTabTagBase))
        current->setSelected(false);
    m_currentSelectIndex = kTabTagBase + index;
    tab->setSelected(true);
    m_facialView->loadFacialViewWithPage(index);
}

void LumoFaceView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Placed under a new parent: the grid takes the sets.
    if (event->type() == QEvent::ParentChange && parentWidget())
        reloadEmotionData();
}

void LumoFaceView::selectedFacialView(const QString &text)
{
    if (m_delegate)
        m_delegate->selectedFacialView(text, false);
}

void LumoFaceView::deleteSelected(const QString &text)
{
    // The grid passes an empty text for the delete key; it reaches the same delegate call as a
    // pick, with the flag set.
    if (m_delegate)
        m_delegate->selectedFacialView(text, true);
}

void LumoFaceView::sendFace()
{
    if (m_delegate)
        m_delegate->sendFace();
}

void LumoFaceView::sendFace(const LumoEmotion &emotion)
{
    if (m_delegate)
        m_delegate->sendFaceWithEmotion(emotion);
}
