#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <vector>

class LocationSource;
class GeoCoordinate;

// The shared location object: asked for the device's position, it makes sure the app may read
// it, takes one fix, remembers it in the user defaults ("CLLocation") and answers with a status
// and a text.
//
//   QDCLoation::shareManager()->myLocation(this, [](int status, const QString &text) {
//       // status LocationObtained: text is "longitude/latitude", each with six decimals
//   });
//
// Every caller gets exactly one answer, on the main thread, dropped when its context dies
// first. Callers that ask while a fix is under way share its answer. While the learner has not
// answered the permission question, nobody is answered; once it is answered, a refusal answers
// LocationDenied at once (and the question is never asked again). When the position service
// gives no fix within AnswerTimeout of starting, the answer is a failure.
class QDCLoation final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDCLoation)
public:
    enum Status {
        LocationFailed = 0, // text empty
        LocationDenied = 1, // denied or restricted; text empty
        LocationObtained = 2, // text "%f/%f" of the longitude and the latitude
    };
    using LocationBlock = std::function<void(int status, const QString &text)>;

    static constexpr std::chrono::seconds AnswerTimeout {5};
    static const QString LocationKey; // "CLLocation"

    // The one instance, over Services::location().
    static QDCLoation *shareManager();

    // Over `source`, which must outlive this object or be destroyed with a log of failures.
    explicit QDCLoation(LocationSource *source, QObject *parent = nullptr);
    ~QDCLoation() override;

    void myLocation(QObject *context, LocationBlock block);
    // The last fix as stored: {"longitude": "%f" text, "latitude": "%f" text}, or empty.
    QVariantMap loadLocation() const;

    // "%f/%f" of a coordinate's longitude and latitude (six decimals, C locale).
    static QString locationText(double longitude, double latitude);

private:
    struct Waiting
    {
        QPointer<QObject> context;
        bool bound = false;
        LocationBlock block;
    };

    void locationAuthorizationJudge();
    void onAuthorizationChanged(int status);
    void onLocation(const GeoCoordinate &coordinate);
    void onFailed();
    void startUpdates();
    void stopUpdates();
    void armTimeout();
    void answer(int status, const QString &text);

    QPointer<LocationSource> m_source;
    std::vector<Waiting> m_waiting;
    quint64 m_round = 0; // advanced by every answer, so an older time-out finds nothing to do
    bool m_timeoutArmed = false;
    bool m_updating = false;
};
