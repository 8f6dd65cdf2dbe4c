#pragma once

#include <QMetaType>
#include <QtNumeric>

#include <cmath>

// A place on the earth in degrees. Made empty, or with one of its two values set, it is not
// valid. Our own type, so that passing a position around does not load Qt Positioning.
class GeoCoordinate
{
public:
    GeoCoordinate() = default;
    GeoCoordinate(double latitude, double longitude)
        : m_latitude(latitude)
        , m_longitude(longitude)
    { }

    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    void setLatitude(double latitude) { m_latitude = latitude; }
    void setLongitude(double longitude) { m_longitude = longitude; }

    // Both values set, within ±90° latitude and ±180° longitude (NaN compares false).
    bool isValid() const { return std::abs(m_latitude) <= 90 && std::abs(m_longitude) <= 180; }

private:
    double m_latitude = qQNaN();
    double m_longitude = qQNaN();
};

Q_DECLARE_METATYPE(GeoCoordinate)
