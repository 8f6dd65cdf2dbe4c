#pragma once

#include "platform/app/openurlreceiver.h"
#include "support/waits.h"

#include <QDir>
#include <QLocalSocket>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <unistd.h>

#include <functional>
#include <memory>

// The real zhitu binary (ZHITU_APP_BIN) started on a data folder, with its servers at a closed
// local port so nothing leaves the machine; keeps what it says on standard error.
class RunningApp final
{
public:
    // `inChild` runs in the new process before the program starts (the signals it is started
    // with, say).
    explicit RunningApp(const QString &dataDir, const QStringList &extra = {},
        const std::function<void()> &inChild = {})
        : m_process(std::make_unique<QProcess>())
    {
        if (inChild)
            m_process->setChildProcessModifier(inChild);
        m_process->start(QStringLiteral(ZHITU_APP_BIN),
            QStringList {QStringLiteral("--data-dir"), dataDir, QStringLiteral("--main-server"),
                QStringLiteral("http://127.0.0.1:9/api/"), QStringLiteral("--old-server"),
                QStringLiteral("http://127.0.0.1:9/api/")}
                + extra);
    }
    ~RunningApp()
    {
        if (m_process->state() != QProcess::NotRunning) {
            m_process->kill();
            m_process->waitForFinished();
        }
    }
    RunningApp(const RunningApp &) = delete;
    RunningApp &operator=(const RunningApp &) = delete;

    QProcess &process() { return *m_process; }
    bool isRunning() const { return m_process->state() == QProcess::Running; }
    // Everything said on standard error so far.
    QByteArray said()
    {
        m_said += m_process->readAllStandardError();
        return m_said;
    }
    bool ended(int timeoutMs = TestWaits::kHangMs)
    {
        return m_process->state() == QProcess::NotRunning || m_process->waitForFinished(timeoutMs);
    }

private:
    std::unique_ptr<QProcess> m_process;
    QByteArray m_said;
};

// The local socket on which the instance of `dataDir` takes links.
inline QString socketOf(const QString &dataDir)
{
    return OpenUrlReceiver::serverNameFor(
        QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), uint(::getuid()),
        QDir(dataDir).absolutePath());
}

// Whether an instance accepts links on `dataDir`'s socket (a connection that brings none is
// harmless to it).
inline bool isListening(const QString &dataDir)
{
    QLocalSocket socket;
    socket.connectToServer(socketOf(dataDir));
    return socket.waitForConnected(1000);
}

// Once `instance` listens, a later launch on `dataDir` with `link` on its command line hands it
// over and quits with success, and `instance` goes on running: it is the folder's instance.
inline bool handsOverTo(RunningApp &instance, const QString &dataDir, const QString &link,
    const QStringList &extra = {})
{
    const auto gone = [&instance] { return instance.process().state() == QProcess::NotRunning; };
    if (!QTest::qWaitFor([&] { return gone() || isListening(dataDir); }, TestWaits::kHangMs)
        || gone()) {
        qWarning("the instance does not listen: %s", instance.said().constData());
        return false;
    }
    RunningApp later(dataDir, extra + QStringList {link});
    if (!later.ended() || later.process().exitStatus() != QProcess::NormalExit
        || later.process().exitCode() != 0) {
        qWarning("the later launch did not hand its link over (status %d, code %d): %s",
            int(later.process().exitStatus()), later.process().exitCode(),
            later.said().constData());
        return false;
    }
    // The instance logs where a handed-over link came from.
    const QByteArray scheme = link.section(u'/', 0, 2).toUtf8();
    if (!QTest::qWaitFor([&] { return instance.said().contains(scheme); }, TestWaits::kHangMs)) {
        qWarning("the instance did not take %s", scheme.constData());
        return false;
    }
    return instance.isRunning();
}
