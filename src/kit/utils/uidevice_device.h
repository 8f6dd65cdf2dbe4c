#pragma once

#include <QString>

// Identifiers of this device derived from its network hardware address.
namespace UIDeviceDevice {

// The application's identifier in the identifiers below: "<organization domain>.<application
// name>" when a domain is set, else the application name, else "zhitu".
QString applicationIdentifier();

// The hardware address of the first network interface that is not the loopback one and has
// one, as six upper-case hex pairs joined by ":"; a null string (and a warning in the log) when
// there is none.
QString macaddress();

// The MD5 (32 lower-case hex digits) of the hardware address followed by the application's
// identifier; null without a hardware address.
QString uniqueDeviceIdentifier();
// The MD5 of the hardware address alone; null without a hardware address.
QString uniqueGlobalDeviceIdentifier();

} // namespace UIDeviceDevice
