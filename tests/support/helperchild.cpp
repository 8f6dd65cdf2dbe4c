#include "support/helperchild.h"

#include "support/waits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

QByteArray startHelperChild(QProcess &child, const QProcessEnvironment &env)
{
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {});
    if (!child.waitForStarted(TestWaits::kHangMs))
        return {};
    const QDeadlineTimer hung(TestWaits::kHangMs);
    while (!child.canReadLine() && child.state() != QProcess::NotRunning && !hung.hasExpired())
        child.waitForReadyRead(int(hung.remainingTime()));
    return child.readLine().trimmed();
}
