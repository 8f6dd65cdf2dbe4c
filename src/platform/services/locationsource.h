#pragma once

#include <QGeoCoordinate>
#include <QGeoPositionInfoSource>
#include <QObject>
#include <QPointer>

// Where the device's position comes from. It answers whether the app may read the position,
// asks for that permission, and reports fixes and failures while updates run. Reports arrive
// on the main thread, never from inside the call that caused them.
class LocationSource : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LocationSource)
public:
    enum class Authorization { NotDetermined, Restricted, Denied, Authorized };
    Q_ENUM(Authorization)

    using QObject::QObject;

    virtual Authorization authorizationStatus() const = 0;
    // False when the source has no question to ask (the answer is already decided).
    virtual bool canRequestAuthorization() const = 0;
    virtual void requestAuthorization() = 0;
    virtual void startUpdatingLocation() = 0;
    virtual void stopUpdatingLocation() = 0;

signals:
    void authorizationChanged(LocationSource::Authorization status);
    void locationUpdated(const QGeoCoordinate &coordinate);
    void failed();
};

// The position from QtPositioning: the platform's default source (GeoClue on Linux), or one
// handed in (tests read an NMEA file). Linux asks no per-app question: the status is
// "authorized" until the source refuses access, then "denied". Without any source, every start
// reports a failure.
class QtLocationSource final : public LocationSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtLocationSource)
public:
    // Over the platform's default source, if the system has one.
    explicit QtLocationSource(QObject *parent = nullptr);
    // Over `source` (reparented to this); null stands for a system without a position service.
    QtLocationSource(QGeoPositionInfoSource *source, QObject *parent);
    ~QtLocationSource() override;

    Authorization authorizationStatus() const override;
    bool canRequestAuthorization() const override { return false; }
    void requestAuthorization() override { }
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;

    bool hasSource() const { return m_source != nullptr; }

private:
    void onPosition(const QGeoPositionInfo &info);
    void onError(int error);

    QPointer<QGeoPositionInfoSource> m_source;
    bool m_denied = false;
    bool m_running = false;
};
