#include "chat/kit/location/locationpanel.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// kPinHead is the diameter of the pin's round head. kPinHeight runs from the tip up to the top of
// the head, so the head's lowest point sits 14 px above the tip.
constexpr qreal kPinHead = 22;
constexpr qreal kPinHeight = 36;
constexpr int kGridStep = 40;
constexpr int kTextMargin = 16;
constexpr int kTextFontSize = 14;

QColor panelColor()
{
    return QColor(0xee, 0xeb, 0xe3);
}

} // namespace

LocationPanel::LocationPanel(QWidget *parent)
    : QWidget(parent)
{ }

bool LocationPanel::isValidCoordinate(double latitude, double longitude)
{
    // NaN and infinities fail std::isfinite, so they get no pin. The bounds are inclusive, so
    // exactly ±90 and ±180 still count as valid.
    return std::isfinite(latitude) && std::isfinite(longitude) && std::abs(latitude) <= 90
        && std::abs(longitude) <= 180;
}

QString LocationPanel::describeCoordinate(double latitude, double longitude)
{
    // Only negative values take the south and west words; zero, and also -0.0 because it is not <
    // 0, read as north and east. For example, -33.5 gives "南纬 33.50000°".
    const QString lat = (latitude < 0 ? QStringLiteral("南纬 ") : QStringLiteral("北纬 "))
        + QString::number(std::abs(latitude), 'f', 5) + QChar(u'°');
    const QString lon = (longitude < 0 ? QStringLiteral("西经 ") : QStringLiteral("东经 "))
        + QString::number(std::abs(longitude), 'f', 5) + QChar(u'°');
    return lat + QStringLiteral("，") + lon;
}

void LocationPanel::showPlace(double latitude, double longitude, const QString &address)
{
    m_latitude = latitude;
    m_longitude = longitude;
    m_address = address;
    m_hasPlace = true;
    // An invalid coordinate still counts as a place (m_hasPlace is true), so coordinateText
    // reports it as invalid instead of returning nothing.
    m_hasPin = isValidCoordinate(latitude, longitude);
    update();
}

void LocationPanel::clearPlace()
{
    m_address.clear();
    m_hasPlace = false;
    m_hasPin = false;
    update();
}

QString LocationPanel::coordinateText() const
{
    if (!m_hasPlace)
        return {};
    if (!m_hasPin)
        return QStringLiteral("位置无效");
    return describeCoordinate(m_latitude, m_longitude);
}

void LocationPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), panelColor());
    // A faint grid, so the panel reads as a map.
    painter.setPen(QPen(QColor(0xdd, 0xd9, 0xcf), 1));
    for (int x = kGridStep; x < width(); x += kGridStep)
        painter.drawLine(x, 0, x, height());
    for (int y = kGridStep; y < height(); y += kGridStep)
        painter.drawLine(0, y, width(), y);

    const QPointF tip(width() / 2.0, height() / 2.0);
    if (m_hasPin) {
        QPainterPath pin;
        const QRectF head(tip.x() - kPinHead / 2, tip.y() - kPinHeight, kPinHead, kPinHead);
        pin.moveTo(tip);
        // The arc starts at the head's lower left (225°) and turns 270° clockwise to its lower
        // right. Together with the line from the tip and closeSubpath, this gives the teardrop
        // outline.
        pin.arcTo(head, 225, -270);
        pin.closeSubpath();
        painter.setPen(QPen(QColor(0xa3, 0x1d, 0x1d), 1));
        painter.setBrush(QColor(0xe5, 0x39, 0x35));
        painter.drawPath(pin);
        painter.setBrush(Qt::white);
        painter.drawEllipse(head.center(), 4, 4);
    }

    QFont font = this->font();
    font.setPixelSize(kTextFontSize);
    painter.setFont(font);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // With no place set, coordinateText is empty, so an empty address leaves the panel without
    // text.
    const QString text
        = m_address.isEmpty() ? coordinateText() : m_address + QChar(u'\n') + coordinateText();
    // The text box starts one margin below the pin tip and fills the lower half. For example, a
    // 400×300 panel gives x 16, y 166, width 368 and height 118.
    const QRectF box(kTextMargin, tip.y() + kTextMargin, width() - 2 * kTextMargin,
        height() / 2.0 - 2 * kTextMargin);
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}
