/*
 * Turns the machine's hardware code into a display model name and makes random identifiers. The
 * no-argument getCurrentDeviceModel reads the code through LinuxMachineNameSource on its first
 * call and keeps the answer for the life of the process. The overload taking a source lets any
 * MachineNameSource supply the code. Both go through modelNameForCode, which looks the code up in
 * a fixed table and otherwise hands it back unchanged.
 */
#include "kit/utils/devicetype.h"

#include "kit/net/sxapp.h"

#include <QSysInfo>
#include <QUuid>

#include <utility>

QString LinuxMachineNameSource::machineName() const
{
    // Trimming makes a value of only whitespace count as empty, so it falls back to Qt's CPU
    // architecture.
    const QString machine = SXApp::hardwareModel().trimmed();
    return machine.isEmpty() ? QSysInfo::currentCpuArchitecture() : machine;
}

QString deviceType::modelNameForCode(const QString &code)
{
    // Codes are exact, case-sensitive keys, so "iphone7,2" or a code with a trailing space finds
    // nothing.
    static const std::pair<const char16_t *, const char16_t *> table[] = {
        {u"iPhone1,1", u"iPhone 2G (A1203)"},
        {u"iPhone1,2", u"iPhone 3G (A1241/A1324)"},
        {u"iPhone2,1", u"iPhone 3GS (A1303/A1325)"},
        {u"iPhone3,1", u"iPhone 4 (A1332)"},
        {u"iPhone3,2", u"iPhone 4 (A1332)"},
        {u"iPhone3,3", u"iPhone 4 (A1349)"},
        {u"iPhone4,1", u"iPhone 4S (A1387/A1431)"},
        {u"iPhone5,1", u"iPhone 5 (A1428)"},
        {u"iPhone5,2", u"iPhone 5 (A1429/A1442)"},
        {u"iPhone5,3", u"iPhone 5c (A1456/A1532)"},
        {u"iPhone5,4", u"iPhone 5c (A1507/A1516/A1526/A1529)"},
        {u"iPhone6,1", u"iPhone 5s (A1453/A1533)"},
        {u"iPhone6,2", u"iPhone 5s (A1457/A1518/A1528/A1530)"},
        {u"iPhone7,1", u"iPhone 6 Plus (A1522/A1524)"},
        {u"iPhone7,2", u"iPhone 6 (A1549/A1586)"},
        {u"iPod1,1", u"iPod Touch 1G (A1213)"},
        {u"iPod2,1", u"iPod Touch 2G (A1288)"},
        {u"iPod3,1", u"iPod Touch 3G (A1318)"},
        {u"iPod4,1", u"iPod Touch 4G (A1367)"},
        {u"iPod5,1", u"iPod Touch 5G (A1421/A1509)"},
        {u"iPad1,1", u"iPad 1G (A1219/A1337)"},
        {u"iPad2,1", u"iPad 2 (A1395)"},
        {u"iPad2,2", u"iPad 2 (A1396)"},
        {u"iPad2,3", u"iPad 2 (A1397)"},
        {u"iPad2,4", u"iPad 2 (A1395+New Chip)"},
        {u"iPad2,5", u"iPad Mini 1G (A1432)"},
        {u"iPad2,6", u"iPad Mini 1G (A1454)"},
        {u"iPad2,7", u"iPad Mini 1G (A1455)"},
        {u"iPad3,1", u"iPad 3 (A1416)"},
        {u"iPad3,2", u"iPad 3 (A1403)"},
        {u"iPad3,3", u"iPad 3 (A1430)"},
        {u"iPad3,4", u"iPad 4 (A1458)"},
        {u"iPad3,5", u"iPad 4 (A1459)"},
        {u"iPad3,6", u"iPad 4 (A1460)"},
        {u"iPad4,1", u"iPad Air (A1474)"},
        {u"iPad4,2", u"iPad Air (A1475)"},
        {u"iPad4,3", u"iPad Air (A1476)"},
        {u"iPad4,4", u"iPad Mini 2G (A1489)"},
        {u"iPad4,5", u"iPad Mini 2G (A1490)"},
        {u"iPad4,6", u"iPad Mini 2G (A1491)"},
        {u"i386", u"iPhone Simulator"},
        {u"x86_64", u"iPhone Simulator"},
    };
    // A linear scan that returns the first matching pair, so a code listed twice would only ever
    // give its first name.
    for (const auto &[machine, name] : table) {
        if (code == QStringView(machine))
            return QString::fromUtf16(name);
    }
    // An unknown code, an empty one included, is answered as it came in.
    return code;
}

QString deviceType::getCurrentDeviceModel(const MachineNameSource &source)
{
    return modelNameForCode(source.machineName());
}

QString deviceType::getCurrentDeviceModel()
{
    // Computed once, on the first call, and shared by every later call; a change of the machine
    // name while the app runs is not seen.
    static const QString model = getCurrentDeviceModel(LinuxMachineNameSource());
    return model;
}

QString deviceType::gen_uuid()
{
    // Shape of the result: 8-4-4-4-12 upper-case hex digits joined by hyphens, with no braces.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
