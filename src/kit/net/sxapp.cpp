#include "kit/net/sxapp.h"

#include "buildinfo.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSysInfo>
#include <QUuid>

#include <mutex>

#include <sys/utsname.h>

namespace {

const QString kUdidKey = QStringLiteral("SXUDID");

// Seconds from 1970-01-01 to 2001-01-01 (UTC): "sx_ts" counts from the later one.
constexpr qint64 kSecondsFrom1970To2001 = 978'307'200;

} // namespace

namespace SXApp {

QString loadOrStoreUdid(const QString &vendorIdentifier)
{
    const auto settings = AppDirs::settings();
    const QVariant stored = settings->value(kUdidKey);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    if (vendorIdentifier.isEmpty())
        return QString();
    settings->setValue(kUdidKey, vendorIdentifier);
    settings->sync();
    return vendorIdentifier;
}

QString vendorIdentifier()
{
    const QByteArray machine = QSysInfo::machineUniqueId();
    if (machine.isEmpty())
        return QString();
    static const QUuid kNamespace(QStringLiteral("{6f1f7c2e-59a4-4d0e-9a43-6b0f3c2d9e11}"));
    return QUuid::createUuidV5(
        kNamespace, machine + '/' + QCoreApplication::applicationName().toUtf8())
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

QString udid()
{
    static std::once_flag once;
    static QString value;
    std::call_once(once, [] { value = loadOrStoreUdid(vendorIdentifier()); });
    return value;
}

QString hardwareModel()
{
    static const QString model = [] {
        struct utsname name
        {
        };
        return uname(&name) == 0 ? QString::fromLocal8Bit(name.machine) : QString();
    }();
    return model;
}

QString resolution()
{
    static const QString text = [] {
        const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        const QScreen *screen = app ? QGuiApplication::primaryScreen() : nullptr;
        if (!screen)
            return QStringLiteral("0*0");
        const int scale = int(screen->devicePixelRatio()); // cut to a whole number
        const QSize size = screen->size();
        return QStringLiteral("%1*%2").arg(size.width() * scale).arg(size.height() * scale);
    }();
    return text;
}

void addCommonParams(QVariantMap &pars)
{
    pars.insert(QStringLiteral("sx_plat"), QStringLiteral("ios"));
    if (const QString model = hardwareModel(); !model.isEmpty())
        pars.insert(QStringLiteral("sx_platname"), model);
    if (const QString version = SXAppVersion(); !version.isEmpty())
        pars.insert(QStringLiteral("sx_appversion"), version);
    pars.insert(QStringLiteral("sx_osversion"), QSysInfo::productVersion());
    pars.insert(QStringLiteral("sx_udid"), udid());
    pars.insert(QStringLiteral("sx_resolution"), resolution());
    const qint64 ms = Clock::nowMSecs() - kSecondsFrom1970To2001 * 1000;
    pars.insert(QStringLiteral("sx_ts"), QString::number(double(ms) / 1000.0, 'f', 3));
}

} // namespace SXApp

QString SXAppVersion()
{
    static const QString version = QString::fromLatin1(zhitu::buildinfo::kBuildNumber);
    return version;
}

QString SXLocalizedText(const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    const QString translated = QCoreApplication::translate("SXLocalizedText", utf8.constData());
    if (!translated.isEmpty() && translated != key)
        return translated;
    const qsizetype arrow = key.lastIndexOf(u"->");
    return arrow < 0 ? key : key.mid(arrow + 2);
}

QString SXApp::oldApiServer()
{
    // "servers/old", beside the other server roots of the API layer (ServerRoots); the command
    // line and the demo set it.
    const QVariant stored = AppDirs::memorizedSetting(QStringLiteral("servers/old"));
    return stored.isValid() ? stored.toString() : QStringLiteral("http://old.kivanto.com/api/");
}
