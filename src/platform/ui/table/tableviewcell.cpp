/*
 * Paints table cells and section title views. A cell fills its background, draws an optional image
 * fitted to the row height, and then draws either one elided line of text or, in Subtitle style
 * with detail text, a title line above a smaller detail line. The text setters repaint only on a
 * real change, whereas setImage always repaints. A title view fills its background colour and
 * draws its text between the side margins.
 */
#include "platform/ui/table/tableviewcell.h"

#include <QPainter>

namespace {
constexpr int kMargin = 15;
constexpr int kImageGap = 10;
const QColor kTextColor(0x33, 0x33, 0x33);
const QColor kDetailColor(0x99, 0x99, 0x99);
const QColor kHeaderTextColor(0x6d, 0x6d, 0x72);
const QColor kHeaderBackground(0xef, 0xef, 0xf4);
} // namespace

TableViewCell::TableViewCell(Style style, const QString &reuseIdentifier, QWidget *parent)
    : ReusableView(reuseIdentifier, parent)
    , m_style(style)
{ }

void TableViewCell::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TableViewCell::setDetailText(const QString &text)
{
    if (text == m_detailText)
        return;
    m_detailText = text;
    update();
}

void TableViewCell::setImage(const QPixmap &image)
{
    m_image = image;
    update();
}

void TableViewCell::prepareForReuse()
{
    ReusableView::prepareForReuse();
    // The repaint shows the state that the base reset left behind.
    update();
}

void TableViewCell::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentBackground());
    paintContent(painter);
}

void TableViewCell::paintContent(QPainter &painter)
{
    int x = kMargin;
    if (!m_image.isNull()) {
        // boundedTo caps each side at the row height less 8. A 64×64 image in a 44-high row is
        // drawn 36×36 at y 4, and text then starts at 15 + 36 + 10 = 61.
        const QSize size
            = m_image.deviceIndependentSize().toSize().boundedTo(QSize(height() - 8, height() - 8));
        painter.drawPixmap(QRect(QPoint(x, (height() - size.height()) / 2), size), m_image);
        x += size.width() + kImageGap;
    }
    const QRect area(x, 0, width() - x - kMargin, height());
    // The image is still drawn for a cell with no text at all.
    if (m_text.isEmpty() && m_detailText.isEmpty())
        return;
    QFont title = font();
    title.setPixelSize(16);
    // Subtitle style without detail text falls back to one vertically centred line.
    const bool twoLines = m_style == Style::Subtitle && !m_detailText.isEmpty();
    if (!twoLines) {
        painter.setFont(title);
        painter.setPen(kTextColor);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
        return;
    }
    QFont detail = font();
    detail.setPixelSize(12);
    // The title sits at the bottom of the upper half and the detail 3 px below the middle. In a
    // 44-high cell, mid is 22, the title rect covers y 0 to 22 and the detail rect starts at 25
    // and is 21 high.
    const int mid = area.top() + area.height() / 2;
    painter.setFont(title);
    painter.setPen(kTextColor);
    painter.drawText(QRect(area.left(), area.top(), area.width(), mid - area.top() + 1),
        Qt::AlignLeft | Qt::AlignBottom,
        painter.fontMetrics().elidedText(m_text, Qt::ElideRight, area.width()));
    painter.setFont(detail);
    painter.setPen(kDetailColor);
    painter.drawText(QRect(area.left(), mid + 3, area.width(), area.bottom() - mid),
        Qt::AlignLeft | Qt::AlignTop,
        painter.fontMetrics().elidedText(m_detailText, Qt::ElideRight, area.width()));
}

TableViewHeaderFooterView::TableViewHeaderFooterView(QWidget *parent)
    : ReusableView(QStringLiteral("TableViewHeaderFooterView"), parent)
{
    // This is only the default background; grouped tables set their own colour when they hand the
    // view out.
    setBackgroundColor(kHeaderBackground);
}

void TableViewHeaderFooterView::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void TableViewHeaderFooterView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor());
    if (m_text.isEmpty())
        return;
    QFont f = font();
    f.setPixelSize(13);
    painter.setFont(f);
    painter.setPen(kHeaderTextColor);
    painter.drawText(
        rect().adjusted(kMargin, 0, -kMargin, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}
