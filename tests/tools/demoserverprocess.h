#pragma once

#include "support/waits.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

// The demo server program on a random port, as the tests of the tools start it. It prints
// "listening on ORIGIN" and then one "--option URL" line per server, which start() collects.
class DemoServerProcess final
{
public:
    DemoServerProcess() = default;
    ~DemoServerProcess() { stop(); }
    DemoServerProcess(const DemoServerProcess &) = delete;
    DemoServerProcess &operator=(const DemoServerProcess &) = delete;

    // Five servers, the chat uploads, the payment service, Weibo's three sign-in addresses and
    // QQ's four (its open id has a call of its own).
    static constexpr int kServerCount = 14;

    // Starts `program` serving `dataDir`; false when it did not come up with every server.
    bool start(const QString &program, const QString &dataDir)
    {
        m_process.setProgram(program);
        m_process.setArguments(
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--root"), dataDir});
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(TestWaits::kHangMs))
            return false;
        (void)QTest::qWaitFor(
            [this] {
                while (m_process.canReadLine()) {
                    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
                    if (line.startsWith(QStringLiteral("listening on ")))
                        m_origin = line.mid(13);
                    else if (line.startsWith(QStringLiteral("--")))
                        m_urls.insert(line.section(u' ', 0, 0), line.section(u' ', 1));
                }
                return m_urls.size() >= kServerCount || m_process.state() == QProcess::NotRunning;
            },
            TestWaits::kHangMs);
        return m_urls.size() == kServerCount;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    QString origin() const { return m_origin; } // "http://127.0.0.1:PORT"
    QHash<QString, QString> urls() const { return m_urls; } // option name -> URL
    // The server options as the app takes them: "--main-server URL ...".
    QStringList arguments() const
    {
        QStringList args;
        for (auto it = m_urls.cbegin(); it != m_urls.cend(); ++it)
            args << it.key() << it.value();
        return args;
    }
    QString errorString() const { return m_process.errorString(); }

private:
    QProcess m_process;
    QString m_origin;
    QHash<QString, QString> m_urls;
};
