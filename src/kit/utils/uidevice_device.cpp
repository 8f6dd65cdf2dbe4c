/*
 * Derives device identifiers from the first usable network hardware address. macaddress picks that
 * address. uniqueDeviceIdentifier hashes it together with applicationIdentifier, so each
 * application gets its own value, and uniqueGlobalDeviceIdentifier hashes it alone. With no usable
 * address both identifiers are null rather than a hash of an empty text.
 */
#include "kit/utils/uidevice_device.h"

#include "kit/utils/stringvalids.h"
#include "platform/core/softassert.h"

#include <QCoreApplication>
#include <QNetworkInterface>

namespace UIDeviceDevice {

QString applicationIdentifier()
{
    const QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        return QStringLiteral("zhitu");
    const QString domain = QCoreApplication::organizationDomain();
    return domain.isEmpty() ? name : domain + u'.' + name;
}

QString macaddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    // Interfaces are checked in the order Qt lists them, and the first one that qualifies wins.
    for (const QNetworkInterface &iface : interfaces) {
        if (iface.flags().testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const QString address = iface.hardwareAddress().toUpper();
        // Six pairs only: tunnels and the like report no address or an all-zero one.
        if (address.size() == 17 && address != u"00:00:00:00:00:00")
            return address;
    }
    qCWarning(lcZhitu, "Error: no network interface with a hardware address");
    return {};
}

QString uniqueDeviceIdentifier()
{
    const QString address = macaddress();
    if (address.isEmpty())
        return {};
    // The application identifier goes after the address, so the same device gives different values
    // under different application names.
    return StringValids::stringFromMD5(address + applicationIdentifier());
}

QString uniqueGlobalDeviceIdentifier()
{
    const QString address = macaddress();
    if (address.isEmpty())
        return {};
    return StringValids::stringFromMD5(address);
}

} // namespace UIDeviceDevice
