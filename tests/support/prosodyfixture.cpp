#include "support/prosodyfixture.h"

#include "support/waits.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

ProsodyFixture::ProsodyFixture(bool tls)
    : m_tls(tls)
{ }

ProsodyFixture::~ProsodyFixture()
{
    stop();
}

quint16 ProsodyFixture::freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool ProsodyFixture::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    m_port = freePort();
    const QString root = m_dir.path();
    // For a look at the server's files after a failure.
    if (qEnvironmentVariableIsSet("ZHITU_KEEP_PROSODY")) {
        m_dir.setAutoRemove(false);
        qInfo("prosody's folder: %s", qPrintable(root));
    }
    QDir().mkpath(root + QStringLiteral("/data"));
    QDir().mkpath(root + QStringLiteral("/certs"));
    if (m_tls && !makeCertificate())
        return false;
    const QString config = root + QStringLiteral("/prosody.cfg.lua");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }
    // Plain connections and plain passwords are acceptable here because nothing leaves
    // 127.0.0.1; the app itself insists on TLS for any other host.
    file.write(QStringLiteral(R"(run_as_root = true
daemonize = false
pidfile = "%1/prosody.pid"
data_path = "%1/data"
certificates = "%1/certs"
plugin_paths = {}
interfaces = { "127.0.0.1" }
c2s_ports = { %2 }
s2s_ports = {}
http_ports = {}
https_ports = {}
allow_unencrypted_plain_auth = true
authentication = "internal_plain"
storage = "internal"
log = { warn = "*console" }
modules_enabled = { "roster"; "saslauth"; "disco"; "ping"; "offline"; "blocklist"; "csi_simple";
    "mam"; "smacks"%6 }
%5
%7
VirtualHost "%3"
Component "%4" "muc"
    muc_room_locking = false
)")
                   .arg(root)
                   .arg(m_port)
                   .arg(domain(), roomDomain())
                   .arg(m_tls ? QStringLiteral("c2s_require_encryption = true\n"
                                               "modules_disabled = { \"s2s\" }\n"
                                               "ssl = { certificate = \"%1/certs/server.crt\"; "
                                               "key = \"%1/certs/server.key\" }")
                                    .arg(root)
                              : QStringLiteral("c2s_require_encryption = false\n"
                                               "modules_disabled = { \"s2s\"; \"tls\" }"))
                   .arg(m_tls ? QStringLiteral("; \"tls\"") : QString(), m_extraSettings)
                   .toUtf8());
    file.close();

    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(
        QStringLiteral("prosody"), {QStringLiteral("-F"), QStringLiteral("--config"), config});
    if (!m_process.waitForStarted(TestWaits::kHangMs)) {
        m_error = QStringLiteral("prosody did not start: ") + m_process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(TestWaits::kHangMs);
    while (!deadline.hasExpired()) {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, m_port);
        if (probe.waitForConnected(200))
            return true;
        if (m_process.state() != QProcess::Running)
            break;
        QThread::msleep(20);
    }
    m_error = QStringLiteral("prosody did not listen: ")
        + QString::fromLocal8Bit(m_process.readAll()).right(2000);
    stop();
    return false;
}

bool ProsodyFixture::makeCertificate()
{
    const QString certs = m_dir.path() + QStringLiteral("/certs/");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
            QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
            QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=") + domain(),
            QStringLiteral("-keyout"), certs + QStringLiteral("server.key"), QStringLiteral("-out"),
            certs + QStringLiteral("server.crt")});
    if (!openssl.waitForFinished(20'000) || openssl.exitCode() != 0) {
        m_error = QStringLiteral("no certificate: ")
            + QString::fromLocal8Bit(openssl.readAllStandardError()).right(500);
        return false;
    }
    return true;
}

void ProsodyFixture::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

namespace {
// prosody's store names files by host and user with every character but letters and digits
// written as "%xx".
QString encodeName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        if (c.isLetterOrNumber() && c.unicode() < 128)
            out += c;
        else
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0');
    }
    return out;
}

bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}
} // namespace

bool ProsodyFixture::setContacts(const QString &user, const QStringList &contacts)
{
    const QString folder = m_dir.path() + QStringLiteral("/data/") + encodeName(domain())
        + QStringLiteral("/roster");
    QDir().mkpath(folder);
    QString text = QStringLiteral("return {\n\t[false] = { [\"version\"] = 1; };\n");
    for (const QString &contact : contacts) {
        if (!isPlainName(contact))
            return false;
        text += QStringLiteral(
            "\t[\"%1@%2\"] = { [\"subscription\"] = \"both\"; [\"groups\"] = {}; };\n")
                    .arg(contact.toLower(), domain());
    }
    text += QStringLiteral("};\n");
    QFile file(folder + u'/' + encodeName(user.toLower()) + QStringLiteral(".dat"));
    return isPlainName(user) && file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) > 0;
}

bool ProsodyFixture::addAccount(const QString &user, const QString &password)
{
    if (!isPlainName(user) || password.contains(u'"') || password.contains(u'\\'))
        return false;
    auto encode = encodeName;
    const QString folder
        = m_dir.path() + QStringLiteral("/data/") + encode(domain()) + QStringLiteral("/accounts");
    QDir().mkpath(folder);
    QFile file(folder + u'/' + encode(user.toLower()) + QStringLiteral(".dat"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("return {\n\t[\"password\"] = \"%1\";\n};\n").arg(password).toUtf8());
    return true;
}

StropheSession::Config ProsodyFixture::sessionConfig(quint16 port, bool quickToNotice) const
{
    StropheSession::Config config;
    config.host = host();
    config.port = port ? port : m_port;
    config.domain = domain();
    config.roomDomain = roomDomain();
    config.requireTls = m_tls;
    // A loaded machine can take seconds to bring the server's answer to enabling stream
    // management; a stream begun without it is not resumed, which many tests rely on. Here the
    // answer has the connection's whole time, as the login has.
    config.countAnswerWait = std::chrono::milliseconds(TestWaits::kHangMs);
    if (quickToNotice) {
        config.keepAliveIdle = std::chrono::milliseconds(300);
        config.keepAliveAnswer = std::chrono::milliseconds(5000);
    }
    return config;
}
