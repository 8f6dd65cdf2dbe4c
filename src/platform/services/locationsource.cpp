/*
 * Gives positions from a feed of PositionLibrary's module, gated by the learner's answer to an
 * in-app question, which is kept in the app settings. The default constructor leaves the system
 * source unmade until startUpdatingLocation first runs with Authorized status; the other
 * constructor opens a feed over the given source at once. Positions and failures from the feed
 * pass through onPosition and onFailure, which drop them while not running. A feed reporting
 * access denied marks this object denied, over any stored answer.
 */
#include "platform/services/locationsource.h"

#include "platform/core/appdirs.h"
#include "platform/services/positionlibrary.h"
#include "platform/ui/alertview.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSettings>

#include <utility>

Q_LOGGING_CATEGORY(lcLocation, "zhitu.location", QtInfoMsg)

const QString QtLocationSource::AnswerKey = QStringLiteral("location/authorization");

QtLocationSource::QtLocationSource(QObject *parent)
    : LocationSource(parent)
    , m_systemSourcePending(true)
{ }

QtLocationSource::QtLocationSource(QObject *source, QObject *parent)
    : LocationSource(parent)
{
    // Parented here so that the source still has an owner when no module adopts it.
    if (source)
        source->setParent(this); // until the feed takes it over
    open(source);
}

// Over the system's source when `source` is null.
void QtLocationSource::open(QObject *source)
{
    PositionFeedSetup setup;
    setup.position = [this](double latitude, double longitude) { onPosition(latitude, longitude); };
    setup.failed = [this](bool accessDenied) { onFailure(accessDenied); };
    // With no module m_feed is not set, and each later start reports failed.
    if (PositionModule *module = PositionLibrary::module())
        m_feed = source ? module->adopt(source, setup) : module->openSystemSource(setup);
    if (!m_feed)
        qCInfo(lcLocation, "no position source on this system");
}

QtLocationSource::~QtLocationSource() = default;

void QtLocationSource::storeAnswer(bool allowed)
{
    const auto settings = AppDirs::settings();
    settings->setValue(AnswerKey, allowed ? QStringLiteral("allowed") : QStringLiteral("denied"));
    settings->sync();
}

LocationSource::Authorization QtLocationSource::authorizationStatus() const
{
    // A denial reported by the feed during this object's life wins over the stored answer.
    if (m_denied)
        return Authorization::Denied;
    const QString answer = AppDirs::settings()->value(AnswerKey).toString();
    if (answer == u"allowed")
        return Authorization::Authorized;
    if (answer == u"denied")
        return Authorization::Denied;
    return Authorization::NotDetermined;
}

bool QtLocationSource::canRequestAuthorization() const
{
    // Only while unanswered, with no question already on screen, and with a widgets application to
    // show the alert.
    return !m_asking && authorizationStatus() == Authorization::NotDetermined
        && qobject_cast<QApplication *>(QCoreApplication::instance());
}

void QtLocationSource::requestAuthorization()
{
    if (!canRequestAuthorization())
        return;
    m_asking = true;
    // Only index 1 counts as allowed; any other index stores denied.
    AlertView::showAlert(QString::fromUtf8(kQuestion), QString::fromUtf8(kQuestionDetail),
        QString::fromUtf8(kDenyButton), {QString::fromUtf8(kAllowButton)}, this,
        [this](int index) { onAnswer(index == 1); });
}

void QtLocationSource::onAnswer(bool allowed)
{
    m_asking = false;
    storeAnswer(allowed);
    emit authorizationChanged(allowed ? Authorization::Authorized : Authorization::Denied);
}

void QtLocationSource::startUpdatingLocation()
{
    // Only with the learner's yes; a caller that asks before the answer gets nothing.
    if (authorizationStatus() != Authorization::Authorized) {
        qCInfo(lcLocation, "position not started: not allowed");
        return;
    }
    // The system's source (the module, its plugins, a bus connection) is made when a position is
    // first wanted, not at start-up.
    if (std::exchange(m_systemSourcePending, false))
        open(nullptr);
    if (!m_feed) {
        // Reported later, as a real source would.
        QMetaObject::invokeMethod(this, &LocationSource::failed, Qt::QueuedConnection);
        return;
    }
    m_running = true;
    m_feed->start();
}

void QtLocationSource::stopUpdatingLocation()
{
    m_running = false;
    if (m_feed)
        m_feed->stop();
}

void QtLocationSource::onPosition(double latitude, double longitude)
{
    // The status is read again at each position, so a denial recorded while the feed runs stops
    // the updates.
    if (!m_running || authorizationStatus() != Authorization::Authorized)
        return;
    emit locationUpdated(GeoCoordinate(latitude, longitude));
}

void QtLocationSource::onFailure(bool accessDenied)
{
    // A failure after stopUpdatingLocation, or after an earlier failure, is dropped, since
    // m_running is cleared before signalling.
    if (!m_running)
        return;
    m_running = false;
    if (accessDenied) {
        // Kept only for this object's life; the answer in the settings is left as it was.
        m_denied = true;
        emit authorizationChanged(Authorization::Denied);
        return;
    }
    qCInfo(lcLocation, "the position source failed");
    emit failed();
}
