/*
 * Answers position requests through one shared LocationSource. myLocation queues a block, then
 * locationAuthorizationJudge answers at once on denial, asks for permission when undecided, or
 * starts updates. onAuthorizationChanged carries on after the learner decides. The first fix, a
 * failure or the time-out ends the round, and answer calls each queued block once and empties the
 * queue. A fix is also stored in settings under LocationKey. m_round numbers the rounds, so a late
 * time-out of an earlier round does nothing.
 */
#include "shell/location/qdcloation.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/locationsource.h"
#include "platform/services/services.h"

#include <QSettings>

const QString QDCLoation::LocationKey = QStringLiteral("CLLocation");

namespace {
// Six fixed decimals: 116.4 gives "116.400000".
QString degrees(double value)
{
    return QString::number(value, 'f', 6);
}
} // namespace

QDCLoation *QDCLoation::shareManager()
{
    // The instance is built on first use and never deleted.
    static QDCLoation *const instance = new QDCLoation(&Services::location());
    return instance;
}

QDCLoation::QDCLoation(LocationSource *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    if (!m_source)
        return;
    connect(m_source, &LocationSource::authorizationChanged, this,
        [this](LocationSource::Authorization status) { onAuthorizationChanged(int(status)); });
    connect(m_source, &LocationSource::locationUpdated, this, &QDCLoation::onLocation);
    connect(m_source, &LocationSource::failed, this, &QDCLoation::onFailed);
}

QDCLoation::~QDCLoation() = default;

void QDCLoation::myLocation(QObject *context, LocationBlock block)
{
    if (!block)
        return;
    // bound marks a block given a context, which answer skips once that context reads null; a
    // block with no context is always called.
    m_waiting.push_back({context, context != nullptr, std::move(block)});
    locationAuthorizationJudge();
}

QVariantMap QDCLoation::loadLocation() const
{
    return AppDirs::settings()->value(LocationKey).toMap();
}

// For example, (116.4, 39.9) gives "116.400000/39.900000", the same form that onLocation hands to
// the blocks.
QString QDCLoation::locationText(double longitude, double latitude)
{
    return degrees(longitude) + u'/' + degrees(latitude);
}

void QDCLoation::locationAuthorizationJudge()
{
    if (!m_source) {
        // Without a source, every waiting block fails at once.
        answer(LocationFailed, {});
        return;
    }
    using A = LocationSource::Authorization;
    switch (m_source->authorizationStatus()) {
    case A::Denied:
    case A::Restricted:
        answer(LocationDenied, {});
        return;
    case A::NotDetermined:
        // No answer until the learner has answered the question (a caller that cannot wait
        // that long bounds its own wait).
        if (m_source->canRequestAuthorization())
            m_source->requestAuthorization();
        return;
    case A::Authorized:
        // When a round is already updating, startUpdates does nothing and the new block joins that
        // round's answer.
        startUpdates();
        return;
    }
}

void QDCLoation::onAuthorizationChanged(int status)
{
    using A = LocationSource::Authorization;
    switch (A(status)) {
    case A::Denied:
    case A::Restricted:
        stopUpdates();
        answer(LocationDenied, {});
        return;
    case A::NotDetermined:
        // Permission is asked again only while a block is waiting.
        if (!m_waiting.empty() && m_source->canRequestAuthorization())
            m_source->requestAuthorization();
        return;
    case A::Authorized:
        // Only for someone waiting: a fix nobody asked for would answer nobody.
        if (!m_waiting.empty())
            startUpdates();
        return;
    }
}

void QDCLoation::onLocation(const GeoCoordinate &coordinate)
{
    // Fixes that arrive outside a round, or after the round that asked for them, are ignored.
    if (!m_updating)
        return;
    stopUpdates();
    const QString longitude = degrees(coordinate.longitude());
    const QString latitude = degrees(coordinate.latitude());
    {
        const auto settings = AppDirs::settings();
        settings->setValue(LocationKey,
            QVariantMap {
                {QStringLiteral("longitude"), longitude}, {QStringLiteral("latitude"), latitude}});
        // The write is synced before the blocks run, so loadLocation already returns the new fix
        // inside a block.
        settings->sync();
    }
    answer(LocationObtained, longitude + u'/' + latitude);
}

void QDCLoation::onFailed()
{
    if (!m_updating)
        return;
    stopUpdates();
    answer(LocationFailed, {});
}

void QDCLoation::startUpdates()
{
    if (m_updating || !m_source)
        return;
    m_updating = true;
    // A position service may stay silent: the time-out answers for it.
    armTimeout();
    m_source->startUpdatingLocation();
}

void QDCLoation::stopUpdates()
{
    if (!m_updating)
        return;
    m_updating = false;
    if (m_source)
        m_source->stopUpdatingLocation();
}

void QDCLoation::armTimeout()
{
    // Only one time-out runs per round; answer clears the flag for the next round.
    if (m_timeoutArmed)
        return;
    m_timeoutArmed = true;
    const quint64 round = m_round;
    Clock::singleShot(AnswerTimeout, this, [this, round] {
        // answer advances m_round, so a time-out from a round that has already been answered
        // returns here.
        if (round != m_round)
            return;
        stopUpdates();
        answer(LocationFailed, {});
    });
}

void QDCLoation::answer(int status, const QString &text)
{
    ++m_round;
    m_timeoutArmed = false;
    // Taken first: a block may ask again, which starts a new round.
    const std::vector<Waiting> waiting = std::exchange(m_waiting, {});
    for (const Waiting &w : waiting) {
        // A block whose context is gone is dropped without a call.
        if (w.bound && !w.context)
            continue;
        w.block(status, text);
    }
}
