#include "platform/services/locationsource.h"

#include "platform/core/appdirs.h"
#include "platform/ui/alertview.h"

#include <QApplication>
#include <QFileInfo>
#include <QGeoPositionInfoSource>
#include <QLoggingCategory>
#include <QSettings>

#include <utility>

Q_LOGGING_CATEGORY(lcLocation, "zhitu.location", QtInfoMsg)

namespace {

// GeoClue answers over the system bus. Without one (containers, headless machines) its plugin
// still loads but stays silent until its own time-outs, so every caller would wait for nothing.
bool systemBusReachable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        return true;
    return QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"))
        || QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

QGeoPositionInfoSource *systemSource()
{
    QGeoPositionInfoSource *source = QGeoPositionInfoSource::createDefaultSource(nullptr);
    if (source && source->sourceName() == QLatin1String("geoclue2") && !systemBusReachable()) {
        delete source;
        return nullptr;
    }
    return source;
}

} // namespace

const QString QtLocationSource::AnswerKey = QStringLiteral("location/authorization");

QtLocationSource::QtLocationSource(QObject *parent)
    : LocationSource(parent)
    , m_systemSourcePending(true)
{ }

QtLocationSource::QtLocationSource(QGeoPositionInfoSource *source, QObject *parent)
    : LocationSource(parent)
{
    adopt(source);
}

void QtLocationSource::adopt(QGeoPositionInfoSource *source)
{
    m_source = source;
    if (!m_source) {
        qCInfo(lcLocation, "no position source on this system");
        return;
    }
    m_source->setParent(this);
    connect(
        m_source, &QGeoPositionInfoSource::positionUpdated, this, &QtLocationSource::onPosition);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
        [this](QGeoPositionInfoSource::Error error) { onError(int(error)); });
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
    return !m_asking && authorizationStatus() == Authorization::NotDetermined
        && qobject_cast<QApplication *>(QCoreApplication::instance());
}

void QtLocationSource::requestAuthorization()
{
    if (!canRequestAuthorization())
        return;
    m_asking = true;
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
    // The system's source (its plugins, a bus connection) is made when a position is first
    // wanted, not at start-up.
    if (std::exchange(m_systemSourcePending, false))
        adopt(systemSource());
    if (!m_source) {
        // Reported later, as a real source would.
        QMetaObject::invokeMethod(this, &LocationSource::failed, Qt::QueuedConnection);
        return;
    }
    m_running = true;
    m_source->startUpdates();
}

void QtLocationSource::stopUpdatingLocation()
{
    m_running = false;
    if (m_source)
        m_source->stopUpdates();
}

void QtLocationSource::onPosition(const QGeoPositionInfo &info)
{
    if (!m_running || !info.isValid() || authorizationStatus() != Authorization::Authorized)
        return;
    emit locationUpdated(info.coordinate());
}

void QtLocationSource::onError(int error)
{
    if (!m_running)
        return;
    m_running = false;
    if (error == QGeoPositionInfoSource::AccessError) {
        m_denied = true;
        emit authorizationChanged(Authorization::Denied);
        return;
    }
    qCInfo(lcLocation, "position source error %d", error);
    emit failed();
}
