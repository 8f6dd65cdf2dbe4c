/*
 * Shows the rows of a fixed table. staticSections wraps each StaticRow in a cell object for
 * StaticTableCell, which takes its height, title, picture and chevron from the row. The cell
 * borrows the row's accessory and fill widgets by reparenting them into itself. giveBack hides
 * them and returns them to the row's owner whenever the cell takes new content, is reused or is
 * destroyed.
 */
#include "shell/screens/statictable.h"

#include "kit/cache/sximagecache.h"
#include "platform/ui/style.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
// kSideMargin is the right inset of the accessory and the chevron; kChevronWidth is the room kept
// left of the margin when a row has a chevron.
constexpr int kSideMargin = 15;
constexpr int kChevronWidth = 18;
} // namespace

StaticRow::StaticRow(QWidget *owner, const QString &title, qreal height)
    : owner(owner)
    , title(title)
    , height(height)
{ }

StaticTableCell::~StaticTableCell()
{
    // The borrowed widgets belong to the screen, which may outlive its table.
    giveBack();
}

qreal StaticTableCell::heightForContent(const SXContent &content, qreal, const QVariant &)
{
    // Content that is not a StaticRow gets the default height of 44.
    const auto *row = qobject_cast<const StaticRow *>(content.get());
    return row ? row->height : 44;
}

void StaticTableCell::setContent(const SXContent &content, const QVariant &ext)
{
    SXTableViewCell::setContent(content, ext);
    // The previous row's widgets go back before the new ones are taken, so a cell that changes
    // rows keeps nothing of the old one.
    giveBack();
    const auto *row = qobject_cast<const StaticRow *>(content.get());
    if (!row)
        return;
    setText(row->title);
    setImage(row->imageName.isEmpty()
            ? QPixmap()
            : QPixmap::fromImage(SXImageCache::imageNamed(row->imageName))
                  .scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setSelectEnable(row->selectable);
    m_disclosure = row->disclosure;
    m_owner = row->owner;
    m_accessory = row->accessory;
    m_fill = row->fill;
    // Reparenting makes the widget draw inside the row, and show() is needed because a widget
    // given a new parent is hidden.
    for (QWidget *widget : {m_fill.get(), m_accessory.get()}) {
        if (widget) {
            widget->setParent(this);
            widget->show();
        }
    }
    layoutBorrowed();
    update();
}

void StaticTableCell::prepareForReuse()
{
    giveBack();
    SXTableViewCell::prepareForReuse();
}

void StaticTableCell::giveBack()
{
    for (QWidget *widget : {m_fill.get(), m_accessory.get()}) {
        // Only a widget still parented here goes back: if its owner or another cell has taken it
        // since, it stays where it is.
        if (widget && widget->parentWidget() == this) {
            widget->hide();
            widget->setParent(m_owner);
        }
    }
    m_fill.clear();
    m_accessory.clear();
}

void StaticTableCell::resizeEvent(QResizeEvent *event)
{
    SXTableViewCell::resizeEvent(event);
    layoutBorrowed();
}

void StaticTableCell::layoutBorrowed()
{
    if (m_fill)
        m_fill->setGeometry(rect());
    if (!m_accessory)
        return;
    // Example: a 320-wide cell with a chevron gives right = 320 - 15 - 18 = 287; without a chevron
    // it gives 305.
    const int right = width() - kSideMargin - (m_disclosure ? kChevronWidth : 0);
    if (qobject_cast<QLabel *>(m_accessory.get())) {
        // A status text: the right part of the row, right-aligned, whatever its length.
        const int left = width() * 2 / 5;
        m_accessory->setGeometry(left, 0, std::max(0, right - left), height());
        return;
    }
    // A widget of fixed size keeps it; others take their size hint.
    const QSize fixed = m_accessory->minimumSize();
    // A widget whose minimum and maximum sizes are equal and not empty keeps that size. For
    // example, a 40x20 widget in a 44-high row is placed at top (44 - 20) / 2 = 12, ending at
    // `right`.
    const QSize size
        = fixed == m_accessory->maximumSize() && !fixed.isEmpty() ? fixed : m_accessory->sizeHint();
    m_accessory->setGeometry(
        right - size.width(), (height() - size.height()) / 2, size.width(), size.height());
}

void StaticTableCell::paintEvent(QPaintEvent *event)
{
    SXTableViewCell::paintEvent(event);
    if (!m_disclosure)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(::Style::placeholderColor(), 2));
    // The tip sits 6 px inside the side margin, and the arms reach 5 px left and 6 px above and
    // below the row's centre.
    const qreal x = width() - kSideMargin - 6;
    const qreal y = height() / 2.0;
    QPainterPath chevron;
    chevron.moveTo(x - 5, y - 6);
    chevron.lineTo(x, y);
    chevron.lineTo(x - 5, y + 6);
    p.drawPath(chevron);
}

SXCellSections staticSections(const QList<QList<StaticRowPtr>> &sections)
{
    SXCellSections out;
    out.reserve(sections.size());
    for (const auto &section : sections) {
        QList<SXCellObj> rows;
        rows.reserve(section.size());
        for (const auto &row : section)
            rows << SXCellObjMake<StaticTableCell>(row);
        out << rows;
    }
    return out;
}
