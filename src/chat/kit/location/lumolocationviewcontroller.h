#pragma once

#include "chat/kit/base/lumoviewcontroller.h"
#include "platform/services/locationsource.h"

#include <QPointer>

class BarButtonItem;
class LocationPanel;
class QAbstractButton;

// Receives the place chosen on the location screen.
class LMLocationViewDelegate
{
public:
    virtual ~LMLocationViewDelegate() = default;
    virtual void sendLocationLatitude(double latitude, double longitude, const QString &address)
        = 0;
};

// The chat's location screen ("位置信息"). View mode shows the place of a location message with
// one pin; it is chosen by setting the coordinate (the latitude and longitude properties)
// before the screen shows. Otherwise the screen is in send mode: it follows the device's
// position, names the place by its coordinates (there is no geocoder here) and hands place and
// name to its delegate when "发送" is tapped.
class LumoLocationViewController final : public LumoViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoLocationViewController)
    Q_PROPERTY(double latitude READ latitude WRITE setLatitude)
    Q_PROPERTY(double longitude READ longitude WRITE setLongitude)
    Q_PROPERTY(QString address READ addressString WRITE setAddressString)
public:
    // Send mode.
    explicit LumoLocationViewController(QWidget *parent = nullptr);
    // View mode on `coordinate`.
    explicit LumoLocationViewController(const GeoCoordinate &coordinate, QWidget *parent = nullptr);
    ~LumoLocationViewController() override;

    bool isSendLocation() const { return m_isSendLocation; }
    double latitude() const { return m_coordinate.latitude(); }
    double longitude() const { return m_coordinate.longitude(); }
    // Setting either coordinate puts the screen in view mode.
    void setLatitude(double latitude);
    void setLongitude(double longitude);
    GeoCoordinate currentLocationCoordinate() const { return m_coordinate; }
    QString addressString() const { return m_addressString; }
    void setAddressString(const QString &address) { m_addressString = address; }

    LMLocationViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(LMLocationViewDelegate *delegate) { m_delegate = delegate; }
    // Where send mode reads the position (the platform's own unless set before the view loads).
    void setLocationSource(LocationSource *source);

    LocationPanel *mapView() const { return m_mapView; }
    // Send mode's "发送" button; null in view mode.
    QAbstractButton *sendButton() const { return m_sendButton; }

    void removeToLocation(const GeoCoordinate &coordinate);
    void sendLocation();

protected:
    void viewDidLoad() override;

private:
    void startLocation();
    void authorizationChanged(LocationSource::Authorization status);
    void positionUpdated(const GeoCoordinate &coordinate);
    void locationFailed();

    bool m_isSendLocation = true;
    GeoCoordinate m_coordinate;
    QString m_addressString;
    LMLocationViewDelegate *m_delegate = nullptr;
    QPointer<LocationSource> m_locationSource;
    LocationPanel *m_mapView = nullptr;
    QAbstractButton *m_sendButton = nullptr;
};
