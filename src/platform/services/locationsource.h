#pragma once

#include "platform/services/geocoordinate.h"

#include <QObject>

#include <memory>

class PositionFeed;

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
    void locationUpdated(const GeoCoordinate &coordinate);
    void failed();
};

// The position from Qt Positioning, through the position module loaded when a position is first
// wanted: the platform's default source (GeoClue on Linux), or one handed in (tests read an NMEA
// file).
//
// Linux asks no per-app question, so this source asks it as the phone's system would: the
// authorisation starts "not determined"; the first request puts a question over the window
// ("allow while using the app" or "don't allow"), without blocking, and the answer is kept in
// the user defaults (AnswerKey) and never asked again. Tests and the demo answer it
// beforehand with storeAnswer(). A source that refuses access makes the status "denied".
// Without any source (the system has none, or the module cannot be loaded), every start reports
// a failure.
class QtLocationSource final : public LocationSource
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QtLocationSource)
public:
    // User defaults: "allowed" or "denied", absent until the learner has answered.
    static const QString AnswerKey;
    // The question's texts.
    static constexpr char kQuestion[] = "允许“知途”在您使用该应用时访问您的位置吗？";
    static constexpr char kQuestionDetail[] = "您的位置随首页内容的同步和意见反馈一起发送。";
    static constexpr char kAllowButton[] = "使用应用时允许";
    static constexpr char kDenyButton[] = "不允许";

    // Over the platform's default source, if the system has one, made at the first start.
    explicit QtLocationSource(QObject *parent = nullptr);
    // Over `source`, a QGeoPositionInfoSource (taken over); null stands for a system without a
    // position service.
    QtLocationSource(QObject *source, QObject *parent);
    ~QtLocationSource() override;

    // Stores the learner's answer as if the question had been answered.
    static void storeAnswer(bool allowed);

    Authorization authorizationStatus() const override;
    // While not determined, and no question is up (nor can be: no window system).
    bool canRequestAuthorization() const override;
    void requestAuthorization() override;
    // Does nothing unless the learner has allowed it.
    void startUpdatingLocation() override;
    void stopUpdatingLocation() override;

    // Whether a position source was handed in or made (false before the first start).
    bool hasSource() const { return m_feed != nullptr; }

private:
    void onPosition(double latitude, double longitude);
    void onFailure(bool accessDenied);
    void onAnswer(bool allowed);
    void open(QObject *source);

    std::unique_ptr<PositionFeed> m_feed;
    bool m_systemSourcePending = false; // the system's source is made at the first start
    bool m_denied = false; // the source refused access
    bool m_asking = false; // the question is up
    bool m_running = false;
};
