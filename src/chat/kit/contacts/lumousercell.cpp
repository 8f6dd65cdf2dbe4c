/*
 * Shows one contact row: an avatar and a wrapping name label, laid out in `layoutContent` on each
 * resize. To catch a long press, the cell watches its parent widget, since presses land on the
 * table's viewport. Each press, move past the allowed distance, release or reuse bumps a counter,
 * and the single-shot timer fires `headerLongPress` only if the counter still matches. That method
 * cancels the scroll view's touch and tells the delegate.
 */
#include "chat/kit/contacts/lumousercell.h"

#include "chat/kit/cells/classstyle.h"
#include "chat/kit/views/avatarpicture.h"
#include "chat/kit/views/lumoimageview.h"
#include "platform/core/clock.h"
#include "platform/ui/table/scrollview.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr int kMargin = 10;

// Class defaults are registered once. Each cell reads them only in its constructor, so later
// changes reach only cells made afterwards.
const QMetaObject *styleClass()
{
    const QMetaObject *cls = &LumoUserCell::staticMetaObject;
    ClassStyle::initialiseOnce(cls, [cls] {
        QFont font;
        font.setPixelSize(18);
        ClassStyle::set(cls, "titleLabelFont", font);
        ClassStyle::set(cls, "titleLabelColor", QColor(Qt::black));
    });
    return cls;
}

} // namespace

LumoUserCell::LumoUserCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(TableViewCell::Style::Default, reuseIdentifier, parent)
    , m_avatarView(new LumoImageView(this))
    , m_titleLabel(new QLabel(this))
{
    // Contact names come from the chat server: never read as markup.
    m_titleLabel->setTextFormat(Qt::PlainText);
    // Wrapping lets a long name take a second line within the full row height.
    m_titleLabel->setWordWrap(true);
    m_titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_titleLabel->setAttribute(Qt::WA_TranslucentBackground);
    const QMetaObject *cls = styleClass();
    setTitleLabelFont(ClassStyle::value(cls, "titleLabelFont").value<QFont>());
    setTitleLabelColor(ClassStyle::value(cls, "titleLabelColor").value<QColor>());
}

LumoUserCell::~LumoUserCell() = default;

QString LumoUserCell::cellIdentifierWithModel(const IUserModel *)
{
    return QStringLiteral("LumoUserCell");
}

qreal LumoUserCell::cellHeightWithModel(const IUserModel *)
{
    return kRowHeight;
}

void LumoUserCell::setModel(const UserModelPtr &model)
{
    m_model = model;
    if (!model)
        return;
    const QString nickname = model->nickname();
    // An empty nickname falls back to the user name, so a plain LumoUserModel shows its buddy.
    m_titleLabel->setText(nickname.isEmpty() ? model->buddy() : nickname);
    fillAvatar(m_avatarView, model->avatarURLPath(), model->avatarImage());
}

void LumoUserCell::setShowAvatar(bool show)
{
    // Skipping an unchanged value avoids a needless relayout.
    if (show == m_showAvatar)
        return;
    m_showAvatar = show;
    m_avatarView->setVisible(show);
    layoutContent();
}

void LumoUserCell::setTitleLabelFont(const QFont &font)
{
    m_titleLabelFont = font;
    m_titleLabel->setFont(font);
}

void LumoUserCell::setTitleLabelColor(const QColor &color)
{
    m_titleLabelColor = color;
    // HexArgb keeps the colour's alpha in the style sheet.
    m_titleLabel->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
}

void LumoUserCell::setSelected(bool selected)
{
    TableViewCell::setSelected(selected);
    if (m_avatarView->badge() != 0)
        m_avatarView->setBadgeBackgroudColor(Qt::red);
}

void LumoUserCell::setHighlighted(bool highlighted)
{
    TableViewCell::setHighlighted(highlighted);
    if (m_avatarView->badge() != 0)
        m_avatarView->setBadgeBackgroudColor(Qt::red);
}

void LumoUserCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Bumping the counter voids any pending long-press timer, so a reused cell never reports a
    // press that began on its previous row.
    ++m_press;
}

void LumoUserCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    layoutContent();
}

void LumoUserCell::layoutContent()
{
    const int h = height();
    // For a 50-point row: 50 - 2*10 = 30-point avatar square.
    const int side = h - 2 * kMargin;
    m_avatarView->setGeometry(kMargin, kMargin, side, side);
    // With the avatar shown the name starts at 10 + 30 + 10 = 50; without it, at 10.
    const int left = m_showAvatar ? kMargin + side + kMargin : kMargin;
    // Two lines of an 18-point name need more than the avatar's 30 points: the name may use the
    // row's whole height, centred on the avatar.
    m_titleLabel->setGeometry(left, 0, std::max(0, width() - kMargin - left), h);
}

void LumoUserCell::showEvent(QShowEvent *event)
{
    TableViewCell::showEvent(event);
    // The filter moves with the cell: it is taken off the old parent and put on the new one, and
    // nothing is done when the parent is unchanged.
    QWidget *parent = parentWidget();
    if (parent == m_watched)
        return;
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = parent;
    if (parent)
        parent->installEventFilter(this);
}

bool LumoUserCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watched)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        const QPoint pos = e->position().toPoint();
        // `pos` is in the parent's coordinates, the same ones `geometry()` uses, so the check
        // picks only presses inside this row.
        if (e->button() != Qt::LeftButton || !isVisible() || !geometry().contains(pos))
            break;
        m_pressPos = pos;
        // Each press gets its own token. The timer fires only if no move, release, reuse or later
        // press has changed `m_press` by then.
        const quint64 press = ++m_press;
        Clock::singleShot(kLongPressDuration, this, [this, press] {
            if (press == m_press)
                headerLongPress();
        });
        break;
    }
    case QEvent::MouseMove: {
        const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
        // A drift of more than 10 points (say 6 right and 5 down, 11 in all) cancels the long
        // press.
        if ((pos - m_pressPos).manhattanLength() > kLongPressMovement)
            ++m_press;
        break;
    }
    case QEvent::MouseButtonRelease:
        ++m_press;
        break;
    default:
        break;
    }
    // Returning false passes every event on, so the table still scrolls and selects as usual.
    return false;
}

void LumoUserCell::headerLongPress()
{
    ++m_press; // reported once, as it begins
    // The press is the long press's now: its release selects no row.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<ScrollView *>(w)) {
            scroll->cancelTouch();
            break;
        }
    }
    // Both must be set by the host, or the long press is swallowed without a report.
    if (m_delegate && m_indexPath)
        m_delegate->cellLongPressAtIndexPath(*m_indexPath);
}
