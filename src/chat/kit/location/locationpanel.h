#pragma once

#include <QString>
#include <QWidget>

// Stands where a map would: a plain panel with one pin in its middle for the shown place, its
// coordinates and its address below. A coordinate outside ±90° latitude or ±180° longitude
// gets no pin.
class LocationPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocationPanel)
public:
    explicit LocationPanel(QWidget *parent = nullptr);

    // Moves the pin (the panel holds at most one).
    void showPlace(double latitude, double longitude, const QString &address);
    // No place, no pin.
    void clearPlace();
    bool hasPin() const { return m_hasPin; }
    double latitude() const { return m_latitude; }
    double longitude() const { return m_longitude; }
    QString address() const { return m_address; }
    // The coordinates as the panel writes them.
    QString coordinateText() const;

    static bool isValidCoordinate(double latitude, double longitude);
    // "北纬 39.90469°，东经 116.40717°": the hemisphere in words, five decimals.
    static QString describeCoordinate(double latitude, double longitude);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_latitude = 0;
    double m_longitude = 0;
    QString m_address;
    bool m_hasPin = false;
    bool m_hasPlace = false;
};
