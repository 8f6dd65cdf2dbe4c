/*
 * Implements the kit's base list cell: set-up after construction, a selection colour gated by
 * selectEnable, weakly held content, and a bottom separator painted over the base paint. Line
 * setters store the value and repaint; selection setters re-apply the colour instead.
 */
#include "kit/list/sxtableviewcell.h"

#include <QPainter>

namespace {
const QColor kDefaultLineColor(0xdd, 0xdd, 0xdd);
} // namespace

SXTableViewCell::SXTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(TableViewCell::Style::Subtitle, reuseIdentifier, parent)
{ }

SXTableViewCell::~SXTableViewCell()
{
    m_delegate.clear();
}

// Runs from create() after construction, so a subclass's onInitialize override is reached; called
// from a constructor it would reach only this class's empty one.
void SXTableViewCell::initialize()
{
    setSelectBackgroundColor(QColor::fromRgbF(0.85f, 0.85f, 0.85f, 1.0f));
    setBackgroundColor(Qt::white);
    onInitialize();
    // Plain stores: the line is laid out at the next paint.
    m_bottomLineInset = QMarginsF(0, 0, 0, 0);
    m_bottomLinePadding = 0;
    m_bottomLineWeight = 0.5;
}

qreal SXTableViewCell::heightForContent(const SXContent &, qreal, const QVariant &)
{
    return 44;
}

void SXTableViewCell::setContent(const SXContent &content, const QVariant &)
{
    // Only a weak reference is kept, so content() answers null once the row's owners drop the
    // object.
    m_content = content;
}

void SXTableViewCell::setShowBottomLine(bool show)
{
    m_showBottomLine = show;
    update();
}

void SXTableViewCell::setSelectEnable(bool enable)
{
    m_selectEnable = enable;
    applySelectionColour();
}

void SXTableViewCell::setBottomLineColor(const QColor &color)
{
    m_bottomLineColor = color;
    update();
}

void SXTableViewCell::setBottomLinePadding(double padding)
{
    m_bottomLinePadding = padding;
    // Padding replaces the whole inset, dropping any top or bottom set earlier: padding 8 gives
    // margins (8, 0, 8, 0).
    m_bottomLineInset = QMarginsF(padding, 0, padding, 0);
    update();
}

void SXTableViewCell::setBottomLineInset(const QMarginsF &inset)
{
    m_bottomLineInset = inset;
    update();
}

void SXTableViewCell::setBottomLineWeight(double weight)
{
    m_bottomLineWeight = weight;
    update();
}

void SXTableViewCell::setSelectBackgroundColor(const QColor &color)
{
    m_selectBackgroundColor = color;
    applySelectionColour();
}

void SXTableViewCell::applySelectionColour()
{
    ReusableView::setSelectedBackgroundColor(m_selectEnable ? m_selectBackgroundColor : QColor());
}

QRectF SXTableViewCell::bottomLineRect() const
{
    if (!m_showBottomLine)
        return {};
    const QMarginsF &inset = m_bottomLineInset;
    // Example: a 320x44 cell with padding 8 and weight 0.5 gives x 8, y 43.5, width 304, height
    // 0.5.
    return QRectF(inset.left(), height() - inset.bottom() - m_bottomLineWeight,
        width() - inset.right() - inset.left(), m_bottomLineWeight);
}

void SXTableViewCell::prepareForReuse()
{
    TableViewCell::prepareForReuse();
    // Drops the old row's content so a reused cell answers none until setContent runs again.
    m_content.clear();
}

void SXTableViewCell::respond(const QByteArray &action, const QVariantList &objs)
{
    if (auto *delegate = m_delegate.get())
        delegate->sxCell(this, action, objs);
}

void SXTableViewCell::paintEvent(QPaintEvent *event)
{
    TableViewCell::paintEvent(event);
    if (!m_showBottomLine)
        return;
    // A hairline thinner than a device pixel still shows as one pixel at the cell's bottom.
    QRectF line = bottomLineRect();
    const qreal pixel = 1.0 / devicePixelRatio();
    // At device pixel ratio 2 a pixel is 0.5; a 0.3 line grows upward to 0.5, keeping its bottom
    // edge.
    if (line.height() < pixel)
        line.setTop(line.bottom() - pixel);
    QPainter painter(this);
    painter.fillRect(line, m_bottomLineColor.isValid() ? m_bottomLineColor : kDefaultLineColor);
}
