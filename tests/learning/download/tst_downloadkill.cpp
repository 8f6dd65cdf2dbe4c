// A transfer killed with SIGKILL in the middle resumes after a restart and ends with the
// server's exact bytes. The program is its own helper: started with ZHITU_DL_CHILD_DIR and
// ZHITU_DL_CHILD_URL set, it only runs one download through the manager until it is killed.

#include "learning/download/downloadstore.h"
#include "learning/download/xdownloadmanager.h"
#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"

#include "downloadtesthelpers.h"
#include "support/waits.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The child side: a manager over the folder from the environment starts the one download and runs
// the event loop, which does not return before the parent kills the process.
int runChild()
{
    XDownloadManager manager(qEnvironmentVariable("ZHITU_DL_CHILD_DIR"));
    const QUrl url(qEnvironmentVariable("ZHITU_DL_CHILD_URL"));
    manager.startDownload(url);
    return QCoreApplication::exec(); // until killed
}

} // namespace

class TestDownloadKill : public QObject
{
    Q_OBJECT
private slots:
    void killedTransferResumesToIdenticalBytes()
    {
        // The odd sizes keep the kill point and the end off any whole mebibyte.
        constexpr qint64 kSize = 24 * 1024 * 1024 + 321;
        constexpr qint64 kKillAt = 10 * 1024 * 1024 + 7;
        const QByteArray source = RangeFileServer::generate(kSize, 42);
        RangeFileServer server;
        QVERIFY(server.start());
        server.addFile(QStringLiteral("/v/kill.mp4"), source);
        // The server stops sending at kKillAt, so the child holds exactly that many bytes when
        // killed.
        server.stallAt(kKillAt);
        const QUrl url = server.url(QStringLiteral("/v/kill.mp4"));

        QTemporaryDir dir;
        const QString downloadDir = dir.filePath(QStringLiteral("user_download"));
        // A throwaway manager over the same folder gives the path the child writes to.
        const QString key = XDownloadManager::keyForURL(url);
        const QString filePath = XDownloadManager(downloadDir).filePath(url);

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZHITU_DL_CHILD_DIR"), downloadDir);
        env.insert(QStringLiteral("ZHITU_DL_CHILD_URL"), url.toString());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        // Runs this same program; the URL variable sends its main() to runChild().
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted(TestWaits::kHangMs));

        // Mid-transfer, the progress on disk follows the bytes within about a second.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(filePath).size(), kKillAt, TestWaits::kHangMs);
        // The stored progress must be the exact ratio, about 0.4167; until a value is stored,
        // value_or() yields an empty hash and the lookup gives 0.
        const double expected = double(kKillAt) / double(kSize);
        DownloadStore store(downloadDir);
        QTRY_VERIFY_WITH_TIMEOUT(
            qAbs(store.progress().value_or(QHash<QString, double>()).value(key) - expected) < 1e-9,
            TestWaits::kHangMs);

        child.kill(); // SIGKILL: no chance to tidy up
        QVERIFY(child.waitForFinished(TestWaits::kHangMs));
        // CrashExit confirms the child was killed rather than exiting on its own.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        ResumableDownloader downloader;
        XDownloadManager manager(downloadDir, &downloader);
        // A fresh manager reads the killed transfer back from disk as paused.
        QCOMPARE(manager.dowloadState(url), XDownloadStatePaused);
        server.release();
        RecordingListener listener;
        manager.addListener(&listener, url);
        manager.startDownload(url);
        QTRY_COMPARE_WITH_TIMEOUT(
            listener.count(QStringLiteral("finished")), 1, TestWaits::kHangMs);
        // The resume asked only for the bytes from kKillAt on, not the whole file again.
        QCOMPARE(server.requests().last().range, "bytes=" + QByteArray::number(kKillAt) + '-');
        QCOMPARE(manager.dowloadState(url), XDownloadStateFinished);
        QCOMPARE(RangeFileServer::sha256(fileBytes(filePath)), RangeFileServer::sha256(source));
    }
};

// The application is made before the branch, since the child's runChild() runs its event loop.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("ZHITU_DL_CHILD_URL"))
        return runChild();
    TestDownloadKill test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_downloadkill.moc"
