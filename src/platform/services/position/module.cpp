/*
 * Implements the position module. A Feed owns one QGeoPositionInfoSource and turns its update and
 * error signals into the setup's position and failed callbacks. Module builds feeds over the
 * platform's default source or over a source the caller made. The exported entry function returns
 * one Module that lives for the rest of the process.
 */
#include "platform/services/positionmodule.h"

#include <QFileInfo>
#include <QGeoPositionInfoSource>

namespace {

// GeoClue answers over the system bus. Without one (containers, headless machines) its plugin
// still loads but stays silent until its own time-outs, so every caller would wait for nothing.
bool systemBusReachable()
{
    // An explicitly set bus address counts as reachable without a check; otherwise either of the
    // usual socket paths must exist.
    if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS"))
        return true;
    return QFileInfo::exists(QStringLiteral("/run/dbus/system_bus_socket"))
        || QFileInfo::exists(QStringLiteral("/var/run/dbus/system_bus_socket"));
}

class Feed final : public PositionFeed
{
public:
    Feed(QGeoPositionInfoSource *source, const PositionFeedSetup &setup)
        : m_source(source)
    {
        // Cleared so that the unique_ptr is the sole owner; otherwise an adopted source that had a
        // parent would also be deleted by that parent.
        m_source->setParent(nullptr);
        // Both connections use the source as their context, so they end when the feed deletes it.
        QObject::connect(m_source.get(), &QGeoPositionInfoSource::positionUpdated, m_source.get(),
            [position = setup.position](const QGeoPositionInfo &info) {
                // Invalid fixes are dropped without any report.
                if (info.isValid())
                    position(info.coordinate().latitude(), info.coordinate().longitude());
            });
        QObject::connect(m_source.get(), &QGeoPositionInfoSource::errorOccurred, m_source.get(),
            [failed = setup.failed](QGeoPositionInfoSource::Error error) {
                failed(error == QGeoPositionInfoSource::AccessError);
            });
    }

    void start() override { m_source->startUpdates(); }
    void stop() override { m_source->stopUpdates(); }

private:
    std::unique_ptr<QGeoPositionInfoSource> m_source;
};

class Module final : public PositionModule
{
public:
    std::unique_ptr<PositionFeed> openSystemSource(const PositionFeedSetup &setup) override
    {
        std::unique_ptr<QGeoPositionInfoSource> source(
            QGeoPositionInfoSource::createDefaultSource(nullptr));
        // Only the geoclue2 source is checked against the system bus; any other default source is
        // used as created.
        if (!source || (source->sourceName() == QLatin1String("geoclue2") && !systemBusReachable()))
            return nullptr;
        return std::make_unique<Feed>(source.release(), setup);
    }

    std::unique_ptr<PositionFeed> adopt(QObject *source, const PositionFeedSetup &setup) override
    {
        auto *positions = qobject_cast<QGeoPositionInfoSource *>(source);
        if (!positions)
            return nullptr;
        return std::make_unique<Feed>(positions, setup);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT PositionModule *zhituPositionModule()
{
    // Built on the first call and kept until the process ends, so every caller receives the same
    // object.
    static Module module;
    return &module;
}
