/*
 * Reachability holds one handler and reports the current status to it while monitoring is on:
 * once, queued, after each start, and again on every change. NetworkInformationReachability takes
 * its changes from QNetworkInformation and folds reachability and transport medium into the app's
 * statuses through statusFor.
 */
#include "platform/services/reachability.h"

#include <QNetworkInformation>

void Reachability::setStatusHandler(QObject *context, Handler handler)
{
    m_context = context;
    // Recorded apart from the pointer, so a handler installed with a context that is later gone is
    // skipped, while one installed with no context always runs.
    m_hasContext = context != nullptr;
    m_handler = std::move(handler);
}

void Reachability::startMonitoring()
{
    m_monitoring = true;
    // Each start bumps the generation, so only the latest queued report is delivered: two starts
    // in a row give one report, and a stop before the loop turns gives none.
    const quint64 generation = ++m_startGeneration;
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (m_monitoring && generation == m_startGeneration)
                deliver();
        },
        Qt::QueuedConnection);
}

void Reachability::stopMonitoring()
{
    m_monitoring = false;
}

void Reachability::notifyStatus()
{
    // statusChanged is emitted even while monitoring is off; the handler is called only while it
    // is on.
    emit statusChanged(status());
    if (m_monitoring)
        deliver();
}

void Reachability::deliver()
{
    if (!m_handler || (m_hasContext && !m_context))
        return;
    // A copy: the handler may install another one while it runs.
    const Handler handler = m_handler;
    handler(status());
}

NetworkInformationReachability::NetworkInformationReachability(QObject *parent)
    : Reachability(parent)
{
    m_hasBackend
        = QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    // Without a backend offering reachability, no signals are connected and status() always
    // reports ReachableViaOther.
    if (!m_hasBackend)
        return;
    auto *info = QNetworkInformation::instance();
    connect(info, &QNetworkInformation::reachabilityChanged, this,
        &NetworkInformationReachability::notifyStatus);
    connect(info, &QNetworkInformation::transportMediumChanged, this,
        &NetworkInformationReachability::notifyStatus);
}

Reachability::Status NetworkInformationReachability::status() const
{
    if (!m_hasBackend)
        return Status::ReachableViaOther;
    const auto *info = QNetworkInformation::instance();
    return statusFor(int(info->reachability()), int(info->transportMedium()));
}

Reachability::Status NetworkInformationReachability::statusFor(
    int reachability, int transportMedium)
{
    using R = QNetworkInformation::Reachability;
    using M = QNetworkInformation::TransportMedium;
    switch (R(reachability)) {
    case R::Unknown:
        return Status::Unknown;
    case R::Disconnected:
    case R::Local: // only this machine or its link: the product's servers are out of reach
        return Status::NotReachable;
    case R::Site:
    case R::Online:
        break;
    }
    // Site and Online are decided by the medium, e.g. Online over Cellular gives ReachableViaWWAN
    // and over Ethernet gives ReachableViaWiFi; Bluetooth, an unknown medium or a value outside
    // either enum give ReachableViaOther.
    switch (M(transportMedium)) {
    case M::Cellular:
        return Status::ReachableViaWWAN;
    case M::WiFi:
    case M::Ethernet:
        return Status::ReachableViaWiFi;
    case M::Unknown:
    case M::Bluetooth:
        break;
    }
    return Status::ReachableViaOther;
}
