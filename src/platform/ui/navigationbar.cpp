/*
 * Builds and lays out the navigation bar for one NavigationItem. setItem() connects to the item's
 * changed signal, and every change runs rebuild(), which clears both sides, creates a widget per
 * bar button item and calls layoutContents() to place them. Custom views are borrowed: they are
 * reparented onto the bar while shown and recorded in m_customViews, so that clearSide() and the
 * destructor hand them back instead of deleting them; buttons the bar creates are deleted. Colours
 * live in m_appearance and reach the title, the back button and the created buttons through
 * applyColors(); paintEvent() draws the bar colour, an optional image and a hairline.
 */
#include "platform/ui/navigationbar.h"

#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Bar items are found by name in tests and demo walks; a custom view keeps the name its screen
// gave it.
void nameIfUnnamed(QWidget *widget, const QString &name)
{
    if (widget->objectName().isEmpty())
        widget->setObjectName(name);
}

// The back button: a thin chevron drawn in the tint colour, then the title.
class BackButton final : public QToolButton
{
public:
    explicit BackButton(QWidget *parent)
        : QToolButton(parent)
    {
        setObjectName(u"navBackButton"_s);
        setCursor(Qt::PointingHandCursor);
        setAutoRaise(true);
        setFont(Style::font(Style::kBarButtonFontSize));
    }

    QSize sizeHint() const override
    {
        // The width is the arrow, a 6-point gap, the text and 4 points of slack. A 40-wide title
        // gives 12+6+40+4 = 62.
        const int textWidth = fontMetrics().horizontalAdvance(text());
        return {kArrowWidth + 6 + textWidth + 4, Style::kNavigationBarHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor color = palette().color(QPalette::ButtonText);
        // While pressed, the chevron and the title are drawn at 40% alpha.
        if (isDown())
            color.setAlphaF(0.4f);
        QPen pen(color, 2.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p.setPen(pen);
        // The tip sits at x=2, and the arms reach back to kArrowWidth, 10 points above and below
        // the vertical centre.
        const qreal cy = height() / 2.0;
        QPainterPath chevron;
        chevron.moveTo(kArrowWidth, cy - 10);
        chevron.lineTo(2, cy);
        chevron.lineTo(kArrowWidth, cy + 10);
        p.drawPath(chevron);
        p.setFont(font());
        // The text starts after the arrow and the same 6-point gap that sizeHint() counts.
        p.drawText(QRect(kArrowWidth + 6, 0, width() - kArrowWidth - 6, height()),
            Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    static constexpr int kArrowWidth = 12;
};

} // namespace

NavigationBarAppearance &NavigationBar::defaultAppearance()
{
    // A single function-static appearance. Each bar copies it in its constructor, so changing it
    // affects only bars created afterwards.
    static NavigationBarAppearance a {Style::navigationBarColor(), Style::navigationTintColor(),
        Style::navigationTintColor(), {}};
    return a;
}

NavigationBar::NavigationBar(QWidget *parent)
    : QWidget(parent)
    , m_appearance(defaultAppearance())
    , m_title(new QLabel(this))
    , m_back(new BackButton(this))
{
    setObjectName(u"navigationBar"_s);
    m_title->setObjectName(u"navTitle"_s);
    // Titles are often a server's text (a channel's name): never read as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setFont(Style::font(Style::kNavigationTitleFontSize, true));
    // Clicks on the title fall through to the bar beneath it.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_back->hide();
    connect(m_back, &QAbstractButton::clicked, this, &NavigationBar::backTapped);
    // Pushes the copied colours into the palettes of the title and the back button at once.
    applyColors();
}

NavigationBar::~NavigationBar()
{
    // Custom views belong to their items; hand them back before the bar's children go.
    clearSide(m_left);
    clearSide(m_right);
}

void NavigationBar::setBarTintColor(const QColor &color)
{
    // The bar colour is only painted, so a repaint is enough. The tint and the title colour live
    // in child palettes and go through applyColors().
    m_appearance.barTintColor = color;
    update();
}

void NavigationBar::setTintColor(const QColor &color)
{
    m_appearance.tintColor = color;
    applyColors();
}

void NavigationBar::setTitleTextColor(const QColor &color)
{
    m_appearance.titleTextColor = color;
    applyColors();
}

void NavigationBar::setBackgroundImage(const QImage &image)
{
    m_appearance.backgroundImage = image;
    update();
}

void NavigationBar::applyColors()
{
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, m_appearance.titleTextColor);
    m_title->setPalette(titlePalette);
    QPalette buttonPalette = palette();
    buttonPalette.setColor(QPalette::ButtonText, m_appearance.tintColor);
    m_back->setPalette(buttonPalette);
    for (const auto &list : {m_left, m_right}) {
        for (const auto &w : list) {
            // Custom views keep their own palette; only the buttons the bar creates take the tint.
            if (w && !m_customViews.contains(w))
                w->setPalette(buttonPalette);
        }
    }
    update();
}

void NavigationBar::setItem(NavigationItem *item, const QString &backTitle)
{
    // Disconnects the old item so its later changes no longer rebuild this bar.
    if (m_item)
        disconnect(m_item, nullptr, this, nullptr);
    m_item = item;
    m_backTitle = backTitle;
    if (m_item)
        connect(m_item, &NavigationItem::changed, this, &NavigationBar::rebuild);
    rebuild();
}

QString NavigationBar::titleText() const
{
    return m_title->text();
}

QAbstractButton *NavigationBar::backButton() const
{
    // A hidden back button is reported as null, so callers can tell whether one shows.
    return m_back->isHidden() ? nullptr : m_back;
}

QList<QWidget *> NavigationBar::leftWidgets() const
{
    QList<QWidget *> widgets;
    for (const auto &w : m_left) {
        if (w)
            widgets << w.data();
    }
    return widgets;
}

QList<QWidget *> NavigationBar::rightWidgets() const
{
    QList<QWidget *> widgets;
    for (const auto &w : m_right) {
        if (w)
            widgets << w.data();
    }
    return widgets;
}

QSize NavigationBar::sizeHint() const
{
    return {Style::kScreenWidth, Style::kTopBarHeight};
}

void NavigationBar::clearSide(QList<QPointer<QWidget>> &widgets)
{
    for (const auto &w : widgets) {
        if (!w)
            continue;
        // Borrowed views are detached and hidden but not destroyed; the item that supplied them
        // still holds them.
        if (m_customViews.contains(w)) {
            // Back to the item that owns it.
            w->hide();
            w->setParent(nullptr);
            m_customViews.removeAll(w);
        } else {
            // Created buttons are deleted through the event loop; hide() takes them off screen in
            // the meantime.
            w->deleteLater();
            w->hide();
        }
    }
    widgets.clear();
}

QWidget *NavigationBar::widgetFor(BarButtonItem *item)
{
    // A custom view is shown in place of a button and recorded as borrowed; the item's title and
    // image are not used then.
    if (QWidget *custom = item->customView()) {
        custom->setParent(this);
        m_customViews << custom;
        custom->show();
        return custom;
    }
    auto *button = new QToolButton(this);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(Style::font(Style::kBarButtonFontSize));
    button->setText(item->title());
    // With an image, the button shows the icon alone when there is no title and the icon beside
    // the text otherwise; without an image it shows text only.
    if (!item->image().isNull()) {
        button->setIcon(item->image());
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(
            item->title().isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    }
    button->setEnabled(item->isEnabled());
    button->setStyleSheet(u"QToolButton { border: none; background: transparent; }"_s);
    QPalette p = button->palette();
    p.setColor(QPalette::ButtonText, m_appearance.tintColor);
    button->setPalette(p);
    // A click calls the item's trigger(); Qt drops the connection when either side is destroyed.
    connect(button, &QToolButton::clicked, item, &BarButtonItem::trigger);
    button->show();
    return button;
}

void NavigationBar::rebuild()
{
    clearSide(m_left);
    clearSide(m_right);
    m_leftGaps.clear();
    m_rightGaps.clear();
    NavigationItem *item = m_item;
    m_title->setText(item ? item->title() : QString());

    const QList<BarButtonItem *> lefts
        = item ? item->leftBarButtonItems() : QList<BarButtonItem *> {};
    // The back button needs a back title, no left items of the screen's own, and no
    // hidesBackButton. A second screen on a stack with no left items therefore shows it.
    const bool showBack
        = !m_backTitle.isEmpty() && lefts.isEmpty() && !(item && item->hidesBackButton());
    m_back->setText(m_backTitle);
    m_back->setVisible(showBack);
    // Fixed spaces make no widget: they widen (or, negative, narrow) the gap before the next one.
    const auto place
        = [this](const QList<BarButtonItem *> &items, QList<QPointer<QWidget>> &widgets,
              QList<int> &gaps, const QString &name, bool numberFirst) {
              // gap adds up fixed-space widths until the next real widget, which takes the sum and
              // resets it to 0. A trailing fixed space therefore adds nothing.
              int gap = 0;
              int i = 0;
              for (BarButtonItem *barItem : items) {
                  if (barItem->isFixedSpace()) {
                      gap += barItem->width();
                      continue;
                  }
                  QWidget *w = widgetFor(barItem);
                  // Left names run navLeftItem, navLeftItem1, navLeftItem2; right names start from
                  // 0, as navRightItem0, navRightItem1. Names go up only for real widgets, not for
                  // fixed spaces.
                  nameIfUnnamed(w, i == 0 && !numberFirst ? name : name + QString::number(i));
                  ++i;
                  widgets << w;
                  gaps << std::exchange(gap, 0);
              }
          };
    place(lefts, m_left, m_leftGaps, u"navLeftItem"_s, false);
    // With no item there are no right items, and lefts is already empty.
    if (item)
        place(item->rightBarButtonItems(), m_right, m_rightGaps, u"navRightItem"_s, true);
    layoutContents();
}

QSize NavigationBar::itemSize(QWidget *w) const
{
    // A custom view keeps the size its screen gave it; buttons take what they need.
    QSize size = m_customViews.contains(w) && w->testAttribute(Qt::WA_Resized)
        ? w->size()
        : w->sizeHint().expandedTo(QSize(Style::kBarButtonMinWidth, 0));
    // A zero or negative hint height falls back to the full bar height, which layoutContents()
    // then caps at the space under the status bar.
    if (size.height() <= 0)
        size.setHeight(Style::kNavigationBarHeight);
    return size;
}

void NavigationBar::layoutContents()
{
    // Items sit under the status-bar strip that the bar reaches up behind; h is the height left
    // below it.
    const int top = Style::kStatusBarHeight;
    const int h = height() - top;
    int leftEdge = Style::kBarSideMargin;
    if (!m_back->isHidden()) {
        const QSize hint = m_back->sizeHint();
        m_back->setGeometry(leftEdge, top, hint.width(), h);
        leftEdge += hint.width();
    } else if (!m_left.isEmpty()) {
        leftEdge = Style::kBarItemMargin;
    }
    for (qsizetype i = 0; i < m_left.size(); ++i) {
        QWidget *w = m_left.at(i);
        if (!w)
            continue;
        // value(i) gives 0 past the end of the gap list, so a missing gap adds nothing.
        leftEdge += m_leftGaps.value(i);
        const QSize hint = itemSize(w);
        // Items are centred vertically: with h=44 and an item 30 high, y = top + 7.
        const int wh = qMin(hint.height(), h);
        w->setGeometry(leftEdge, top + (h - wh) / 2, hint.width(), wh);
        leftEdge += hint.width();
    }
    // The right side fills from the right edge leftwards, so the first right item is the rightmost
    // one.
    int rightEdge = width() - (m_right.isEmpty() ? Style::kBarSideMargin : Style::kBarItemMargin);
    for (qsizetype i = 0; i < m_right.size(); ++i) {
        QWidget *w = m_right.at(i);
        if (!w)
            continue;
        // The gap before a right item pushes it, and everything after it, further left.
        rightEdge -= m_rightGaps.value(i);
        const QSize hint = itemSize(w);
        const int wh = qMin(hint.height(), h);
        rightEdge -= hint.width();
        w->setGeometry(rightEdge, top + (h - wh) / 2, hint.width(), wh);
    }
    // The title stays centred on the bar, narrowed to stay clear of the side items.
    const int side = qMax(leftEdge, width() - rightEdge) + 4;
    // With width 375, left items ending at 80 and right items starting at 300, side = max(80, 75)
    // + 4 = 84. The title spans 84 to 291, equally inset on both sides.
    m_title->setGeometry(side, top, qMax(0, width() - 2 * side), h);
}

void NavigationBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Positions depend on width(), so every resize lays the items out again.
    layoutContents();
}

void NavigationBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The background image, when set, is stretched over the bar colour across the whole rect.
    p.fillRect(rect(), m_appearance.barTintColor);
    if (!m_appearance.backgroundImage.isNull())
        p.drawImage(rect(), m_appearance.backgroundImage);
    // The hairline under the bar.
    p.fillRect(QRectF(0, height() - 0.5, width(), 0.5), QColor(0, 0, 0, 60));
}
