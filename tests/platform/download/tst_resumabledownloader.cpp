/*
 * Drives ResumableDownloader against a local RangeFileServer that can stall at an offset, ignore
 * ranges or If-Range, drop Content-Length, send more than it declares, or change a file and its
 * validators between runs. Each test starts transfers with startDownload, a QObject context and
 * Recorder handlers, polls with QTRY until a completion arrives, and then checks the bytes on
 * disk, the Range and If-Range headers the server recorded, and the kind, text and order of the
 * reported events. Lowered process limits (open files, file size) and a fake disk-space provider
 * produce the failures. Every test uses the same file path, which init clears.
 */
#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"
#include "support/processusage.h"
#include "support/waits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to empty
// content.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // Truncate makes the file hold exactly the given bytes even when a longer file was already
    // there.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A port on which nothing listens: taken and given back at once.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The server closes when it goes out of scope on
    // return, so a connection to that port is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Below this number every descriptor is taken: a limit there lets the process open nothing more.
int lowestFreeDescriptor()
{
    // open() hands out the lowest free descriptor number. That number is freed again right away,
    // so it can serve as the open-file limit below which no new descriptor fits.
    const int fd = ::open("/dev/null", O_RDONLY);
    ::close(fd);
    return fd;
}

// What stands in a transfer's way before it starts.
enum Obstacle {
    None,
    FileInTheFolderPlace, // a file where the transfer's folder belongs
    NoDescriptorLeft, // the process may open no further file
};

// Everything one transfer reported, in order.
struct Recorder
{
    // One entry per progress call, in the order they came.
    QList<DownloadProgress> progress;
    QList<DownloadError> errors;
    int completions = 0;
    // Holds only the result of the most recent completion, while completions counts every call, so
    // a test can tell one completion from several.
    bool finished = false;
    QStringList order; // "progress", "error", "completion"

    // Each lambda captures this, so the Recorder must outlive the transfer, or at least its last
    // callback.
    DownloadTask::Handlers handlers()
    {
        DownloadTask::Handlers h;
        h.progress = [this](DownloadTask *, const DownloadProgress &p) {
            progress << p;
            order << QStringLiteral("progress");
        };
        h.error = [this](DownloadTask *, const DownloadError &e) {
            errors << e;
            order << QStringLiteral("error");
        };
        h.completion = [this](DownloadTask *, bool ok) {
            ++completions;
            finished = ok;
            order << QStringLiteral("completion");
        };
        return h;
    }
};

// Files of this process may not grow past `bytes` while it lives: a write beyond fails (EFBIG)
// instead of raising SIGXFSZ. Works for root as well, no mount needed.
class FileSizeLimit
{
public:
    // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
    // instead of killing the process. Only the soft limit changes and the hard limit is kept, so
    // the destructor may raise it again.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit first and then the saved signal handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldSignal);
    }
    // Copying is deleted so that no two objects restore the same saved limit and handler.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
    void (*m_oldSignal)(int) = SIG_DFL;
};

} // namespace

// Each test makes its own downloader, and init makes a new server, but m_dir and m_path stay the
// same for all tests, so init must remove what an earlier test left at that path.
class TestResumableDownloader : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_server = std::make_unique<RangeFileServer>();
        QVERIFY(m_server->start() != 0);
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("sub/folder/video.mp4"));
        // What a failed test may have left: the file, a folder in its place, a file in the
        // folder's place.
        QFile::remove(m_path);
        // Removes a folder that a cancel test may have left where the file belongs.
        QDir(m_path).removeRecursively();
        // QFile::remove deletes only a plain file, so this clears a file standing where the folder
        // belongs and leaves a real folder alone.
        QFile::remove(QFileInfo(m_path).absolutePath());
    }
    // A new server per test keeps stalled connections and recorded requests from carrying over
    // into the next test.
    void cleanup() { m_server.reset(); }

    void resumeAfterCancelAppendsTheRestAndGivesIdenticalBytes()
    {
        const QByteArray source = RangeFileServer::generate(3 * 1024 * 1024 + 17);
        m_server->addFile(QStringLiteral("/v/a.mp4"), source);
        // The server sends the first MiB and then holds the connection until release(), so the
        // file on disk stops at exactly 1048576 bytes.
        m_server->stallAt(1024 * 1024);
        ResumableDownloader downloader;
        QObject context;

        Recorder first;
        DownloadTask *task = downloader.startDownload(
            m_server->url(QStringLiteral("/v/a.mp4")), m_path, &context, first.handlers());
        QVERIFY(task);
        QVERIFY(QFile::exists(m_path)); // created at once: the manager reads it as running
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(m_path).size(), 1024 * 1024, TestWaits::kTryMs);
        // The bytes before the stall are reported even though no more data follows.
        QTRY_VERIFY_WITH_TIMEOUT(
            !first.progress.isEmpty() && first.progress.last().receivedLength == 1024 * 1024,
            TestWaits::kTryMs);
        QCOMPARE(first.progress.last().totalLength, quint64(source.size()));
        // false keeps the partial file on disk, and isDownloading must go false at once.
        downloader.cancelDownload(task, false);
        QCOMPARE(first.completions, 0); // a cancelled transfer stays silent
        QVERIFY(!downloader.isDownloading(m_path));

        m_server->release();
        Recorder second;
        // A second start on the same path is accepted because the cancel already removed the first
        // task.
        QVERIFY(downloader.startDownload(
            m_server->url(QStringLiteral("/v/a.mp4")), m_path, &context, second.handlers()));
        QTRY_COMPARE_WITH_TIMEOUT(second.completions, 1, TestWaits::kTryMs);
        QVERIFY(second.finished);
        QVERIFY(second.errors.isEmpty());
        // The resume asks from the size on disk: 1024 * 1024 = 1048576.
        QCOMPARE(m_server->requests().last().range, QByteArray("bytes=1048576-"));
        // Of the version the partial bytes came from.
        QCOMPARE(m_server->requests().last().ifRange, m_server->etag(QStringLiteral("/v/a.mp4")));
        QCOMPARE(RangeFileServer::sha256(readAll(m_path)), RangeFileServer::sha256(source));
        QCOMPARE(second.progress.last().progress, 1.0);
        QCOMPARE(second.order.last(), QStringLiteral("completion"));
        // The first report of the second run already counts the 1 MiB that was on disk before it.
        QCOMPARE(second.progress.first().receivedLength >= 1024 * 1024, true);
    }

    void serverAnsweringARangeWithTheWholeBodyRestartsTheFile_data()
    {
        QTest::addColumn<int>("mode");
        // Both rows answer a range request with status 200 and the whole body: the first ignores
        // the range, the second also sends no Content-Length.
        QTest::newRow("200 instead of 206") << int(RangeFileServer::Mode::IgnoreRanges);
        QTest::newRow("200 without length") << int(RangeFileServer::Mode::NoContentLength);
    }
    void serverAnsweringARangeWithTheWholeBodyRestartsTheFile()
    {
        QFETCH(int, mode);
        const QByteArray source = RangeFileServer::generate(600 * 1024, 3);
        m_server->addFile(QStringLiteral("/v/b.mp4"), source, RangeFileServer::Mode(mode));
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        // A 1000-byte partial file, with a validator matching the server's ETag, makes the
        // downloader ask for bytes=1000-.
        writeFile(m_path, source.left(1000)); // a partial file from an earlier run
        QVERIFY(ResumeValidator::write(m_path,
            ResumeValidator {
                ResumeValidator::Kind::ETag, m_server->etag(QStringLiteral("/v/b.mp4"))}));

        ResumableDownloader downloader;
        QObject context;
        Recorder rec;
        downloader.startDownload(
            m_server->url(QStringLiteral("/v/b.mp4")), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        QVERIFY(rec.finished);
        QCOMPARE(m_server->requests().last().range, QByteArray("bytes=1000-"));
        // An appended body would make the file 1000 + 614400 = 615400 bytes, so 614400 shows the
        // file was truncated before the whole body was written.
        QCOMPARE(QFileInfo(m_path).size(), source.size()); // not 1000 + size
        QCOMPARE(readAll(m_path), source);
        QCOMPARE(rec.progress.last().progress, 1.0);
        QCOMPARE(rec.progress.last().totalLength, quint64(source.size()));
    }

    // A cancel that deletes the file stays silent; when the file cannot go (here a folder took
    // its place), the error and then a failed completion say so.
    void cancelWithRemovalReportsOnlyWhatFails_data()
    {
        QTest::addColumn<bool>("blocked");
        QTest::newRow("file removed") << false;
        QTest::newRow("file cannot be removed") << true;
    }
    void cancelWithRemovalReportsOnlyWhatFails()
    {
        QFETCH(bool, blocked);
        m_server->addFile(QStringLiteral("/v/d.mp4"), RangeFileServer::generate(64 * 1024, 5));
        m_server->stallAt(1024);
        ResumableDownloader downloader;
        QObject context;
        Recorder rec;
        DownloadTask *task = downloader.startDownload(
            m_server->url(QStringLiteral("/v/d.mp4")), m_path, &context, rec.handlers());
        QVERIFY(task);
        // Waiting for the stalled 1024 bytes makes sure the file exists and the transfer is
        // running before the cancel.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(m_path).size(), 1024, TestWaits::kTryMs);
        if (blocked) {
            QVERIFY(QFile::remove(m_path));
            // Creates a folder with a subfolder at the file's own path, so the delete that the
            // cancel asks for cannot succeed.
            QVERIFY(QDir().mkpath(m_path + QStringLiteral("/inside")));
        }
        downloader.cancelDownload(task, true);
        // The path is gone after the cancel only when nothing stood in the way.
        QCOMPARE(QFileInfo::exists(m_path), blocked);
        if (!blocked) {
            // The validator file that lives beside the download is removed together with it.
            QVERIFY(!QFileInfo::exists(ResumeValidator::pathFor(m_path)));
            QCOMPARE(rec.completions, 0);
            QVERIFY(rec.errors.isEmpty());
            return;
        }
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(rec.errors.first().kind, DownloadError::Kind::File);
        QCOMPARE(rec.errors.first().localizedDescription, QStringLiteral("下载文件无法删除"));
        QCOMPARE(rec.completions, 1);
        QVERIFY(!rec.finished);
        // The last two events must be the error and then the failed completion, in that order.
        QCOMPARE(rec.order.mid(rec.order.size() - 2),
            (QStringList {QStringLiteral("error"), QStringLiteral("completion")}));
        // Removes the blocking folder so that the path is free again.
        QVERIFY(QDir(m_path).removeRecursively());
    }

    // A server that sends more than it declared fills no disk: the transfer fails, the bytes
    // of that reply are dropped and the partial file stays as it was for a later resume. A
    // partial reply declares its range, even when it names no total and no length.
    void replyBeyondItsDeclaredLengthFailsAndKeepsNothingOfIt_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("partial");
        QTest::addColumn<qint64>("overfill");
        using M = RangeFileServer::Mode;
        QTest::newRow("no length, ends when closed")
            << int(M::Overfill) << qint64(64 * 1024) << qint64(16 * 1024) << qint64(1 << 20);
        QTest::newRow("length beyond the range") << int(M::OverfillWithLength) << qint64(64 * 1024)
                                                 << qint64(16 * 1024) << qint64(1 << 20);
        QTest::newRow("bytes 100-999/*, no length, 50 MB")
            << int(M::OverfillUnknownTotal) << qint64(1000) << qint64(100) << qint64(50'000'000);
    }
    void replyBeyondItsDeclaredLengthFailsAndKeepsNothingOfIt()
    {
        QFETCH(int, mode);
        QFETCH(qint64, size);
        QFETCH(qint64, partial);
        QFETCH(qint64, overfill);
        const QString path = QStringLiteral("/v/over.mp4");
        const QByteArray source = RangeFileServer::generate(size, 11);
        m_server->addFile(path, source);
        m_server->setOverfill(overfill);
        m_server->stallAt(partial);
        ResumableDownloader downloader;
        QObject context;
        Recorder first;
        DownloadTask *task
            = downloader.startDownload(m_server->url(path), m_path, &context, first.handlers());
        // The first run fills exactly partial bytes and is cancelled with the file kept, so that
        // the second run resumes from there.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(m_path).size(), partial, TestWaits::kTryMs);
        downloader.cancelDownload(task, false);

        // Only the resume meets the overfilling mode; the first run was served normally.
        m_server->setMode(path, RangeFileServer::Mode(mode));
        m_server->release();
        Recorder rec;
        downloader.startDownload(m_server->url(path), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        // The resume asks from the bytes already on disk, for example "bytes=16384-" for the 16
        // KiB rows.
        QCOMPARE(m_server->requests().last().range, "bytes=" + QByteArray::number(partial) + '-');
        QVERIFY(!rec.finished);
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(rec.errors.first().kind, DownloadError::Kind::Oversized);
        // The file still holds only the first run's bytes, so no byte of the oversized reply
        // stayed on disk.
        QCOMPARE(readAll(m_path), source.left(partial));
        // No report may claim more bytes than the real file has, not even while the reply runs
        // over.
        for (const DownloadProgress &p : std::as_const(rec.progress))
            QVERIFY(p.receivedLength <= quint64(source.size()));
    }

    // A partial file is continued only with bytes of its own version: a file that changed on
    // the server is fetched anew, whether the server honours "If-Range" or not, also when its
    // partial reply names no version at all, and a partial file whose version is unknown starts
    // over.
    void resumeOfAChangedFileFetchesItAnew_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("validators");
        QTest::addColumn<int>("changedValidators");
        QTest::addColumn<bool>("asksForTheRest");
        using M = RangeFileServer::Mode;
        using V = RangeFileServer::Validators;
        QTest::newRow("ETag, If-Range honoured")
            << int(M::Ranges) << int(V::ETag) << int(V::ETag) << true;
        QTest::newRow("ETag, If-Range ignored")
            << int(M::IgnoreIfRange) << int(V::ETag) << int(V::ETag) << true;
        QTest::newRow("Last-Modified only")
            << int(M::Ranges) << int(V::LastModified) << int(V::LastModified) << true;
        QTest::newRow("Last-Modified, If-Range ignored")
            << int(M::IgnoreIfRange) << int(V::LastModified) << int(V::LastModified) << true;
        QTest::newRow("ETag, If-Range ignored, 206 names no version")
            << int(M::IgnoreIfRange) << int(V::ETag) << int(V::None) << true;
        QTest::newRow("Last-Modified, If-Range ignored, 206 names no version")
            << int(M::IgnoreIfRange) << int(V::LastModified) << int(V::None) << true;
        QTest::newRow("no validator") << int(M::Ranges) << int(V::None) << int(V::None) << false;
    }
    void resumeOfAChangedFileFetchesItAnew()
    {
        QFETCH(int, mode);
        QFETCH(int, validators);
        QFETCH(int, changedValidators);
        QFETCH(bool, asksForTheRest);
        const QString path = QStringLiteral("/v/changing.mp4");
        const auto v = RangeFileServer::Validators(validators);
        m_server->addFile(
            path, RangeFileServer::generate(256 * 1024, 12), RangeFileServer::Mode(mode), v);
        // The validator the first reply named; the resume must send it back as If-Range.
        const QByteArray oldValidator = v == RangeFileServer::Validators::ETag
            ? m_server->etag(path)
            : m_server->lastModified(path);
        m_server->stallAt(64 * 1024);
        ResumableDownloader downloader;
        QObject context;
        Recorder first;
        DownloadTask *task
            = downloader.startDownload(m_server->url(path), m_path, &context, first.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(m_path).size(), 64 * 1024, TestWaits::kTryMs);
        downloader.cancelDownload(task, false);

        // A different size and seed, so appending to the old 64 KiB would give neither the new
        // bytes nor the new length.
        const QByteArray changed = RangeFileServer::generate(300 * 1024, 13);
        m_server->addFile(path, changed, RangeFileServer::Mode(mode),
            RangeFileServer::Validators(changedValidators));
        m_server->release();
        Recorder rec;
        downloader.startDownload(m_server->url(path), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        QVERIFY(rec.finished);
        QCOMPARE(RangeFileServer::sha256(readAll(m_path)), RangeFileServer::sha256(changed));
        // Request 0 is the first run and request 1 is the resume.
        const auto resume = m_server->requests().at(1);
        // With a validator on record the resume asks from 65536 = 64 * 1024. With none it sends no
        // Range at all and fetches the file from the start.
        QCOMPARE(resume.range, asksForTheRest ? QByteArray("bytes=65536-") : QByteArray());
        QCOMPARE(resume.ifRange, asksForTheRest ? oldValidator : QByteArray());
        QCOMPARE(rec.progress.last().totalLength, quint64(changed.size()));
    }

    void downloadWithoutContentLengthFinishes()
    {
        const QByteArray source = RangeFileServer::generate(2 * 1024 * 1024 + 5, 4);
        m_server->addFile(
            QStringLiteral("/v/c.mp4"), source, RangeFileServer::Mode::NoContentLength);
        ResumableDownloader downloader;
        QObject context;
        Recorder rec;
        downloader.startDownload(
            m_server->url(QStringLiteral("/v/c.mp4")), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        QVERIFY(rec.finished);
        QCOMPARE(readAll(m_path), source);
        // All reports except the last must show progress 0.0.
        for (qsizetype i = 0; i + 1 < rec.progress.size(); ++i)
            QCOMPARE(rec.progress.at(i).progress, 0.0); // nothing to divide by yet
        QCOMPARE(rec.progress.last().progress, 1.0);
        QCOMPARE(rec.progress.last().receivedLength, quint64(source.size()));
    }

    void wholeFileOnDiskFinishesWhenTheServerHasNothingLeft()
    {
        const QByteArray source = RangeFileServer::generate(4096, 5);
        m_server->addFile(QStringLiteral("/v/d.mp4"), source);
        // A complete copy on disk, with a validator matching the ETag, so the only request
        // possible is for bytes=4096-, past the end.
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        writeFile(m_path, source);
        QVERIFY(ResumeValidator::write(m_path,
            ResumeValidator {
                ResumeValidator::Kind::ETag, m_server->etag(QStringLiteral("/v/d.mp4"))}));
        ResumableDownloader downloader;
        QObject context;
        Recorder rec;
        downloader.startDownload(
            m_server->url(QStringLiteral("/v/d.mp4")), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        QVERIFY(rec.finished);
        QCOMPARE(m_server->requests().last().range, QByteArray("bytes=4096-"));
        // Exactly one report, the final one at 1.0, and the file must be left as it was.
        QCOMPARE(rec.progress.size(), 1);
        QCOMPARE(rec.progress.last().progress, 1.0);
        QCOMPARE(readAll(m_path), source);
    }

    // What a failed transfer tells the learner is Chinese, whatever failed: the server, the
    // network, the address, the disk or the process's open files.
    void failuresCarryTheirTexts_data()
    {
        QTest::addColumn<QString>("url"); // "%1" is the server's root
        QTest::addColumn<qint64>("freeSpace");
        QTest::addColumn<int>("obstacle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fileKept");
        const QString noRoom
            = QStringLiteral("手机存储空间不足，下载已停止，请清理空间后再继续下载");
        const QString badUrl = QStringLiteral("下载地址无效，无法下载");
        const QString noFile = QStringLiteral("无法创建下载文件，请稍后再试");
        // freeSpace -1 is passed on rows that are not about free space; only the "no space" row
        // gives 100 bytes.
        QTest::newRow("404") << QStringLiteral("%1/missing.mp4") << qint64(-1) << int(None)
                             << QStringLiteral("下载失败，服务器返回 404（未找到）") << true;
        QTest::newRow("no space") << QStringLiteral("%1/v/e.mp4") << qint64(100) << int(None)
                                  << noRoom << true;
        QTest::newRow("not http") << QStringLiteral("ftp://example.com/a.mp4") << qint64(-1)
                                  << int(None) << badUrl << false;
        QTest::newRow("no host") << QStringLiteral("http:///a.mp4") << qint64(-1) << int(None)
                                 << badUrl << false;
        QTest::newRow("connection refused")
            << QStringLiteral("http://127.0.0.1:%1/v/e.mp4").arg(closedPort()) << qint64(-1)
            << int(None) << QStringLiteral("无法连接服务器，请检查网络后重试") << true;
        QTest::newRow("folder cannot be made") << QStringLiteral("%1/v/e.mp4") << qint64(-1)
                                               << int(FileInTheFolderPlace) << noFile << false;
        QTest::newRow("too many open files") << QStringLiteral("%1/v/e.mp4") << qint64(-1)
                                             << int(NoDescriptorLeft) << noFile << false;
    }
    void failuresCarryTheirTexts()
    {
        QFETCH(QString, url);
        QFETCH(qint64, freeSpace);
        QFETCH(int, obstacle);
        QFETCH(QString, text);
        QFETCH(bool, fileKept);
        m_server->addFile(QStringLiteral("/v/e.mp4"), RangeFileServer::generate(4096, 6));
        ResumableDownloader downloader;
        // Both fields of DiskSpace get the row's freeSpace value.
        downloader.setDiskSpaceProvider([freeSpace](const QString &) {
            return DiskSpace {freeSpace, freeSpace};
        });
        const QString folder = QFileInfo(m_path).absolutePath();
        if (obstacle == FileInTheFolderPlace) {
            QVERIFY(QDir(folder).removeRecursively());
            // A plain file where the folder belongs makes creating the folder fail.
            writeFile(folder, "not a folder");
            QVERIFY(QFileInfo(folder).isFile());
        }
        QObject context;
        Recorder rec;
        const QString root = m_server->url(QString()).toString();
        {
            // The limit lives only around the start call, so the descriptor failure can only come
            // from work done inside startDownload; any file opened after it returns would succeed.
            std::optional<ProcessUsage::OpenFileLimit> limit;
            if (obstacle == NoDescriptorLeft)
                limit.emplace(rlim_t(lowestFreeDescriptor()));
            QVERIFY(
                downloader.startDownload(QUrl(url.arg(root)), m_path, &context, rec.handlers()));
        }
        QCOMPARE(rec.completions, 0); // never before the start call returns
        // The failure still arrives later, as exactly one completion.
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        QVERIFY(!rec.finished);
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(rec.errors.first().localizedDescription, text);
        // The order must be exactly one error followed by one completion, with no progress report
        // before them.
        QCOMPARE(rec.order, QStringList({QStringLiteral("error"), QStringLiteral("completion")}));
        QCOMPARE(QFile::exists(m_path), fileKept);
        // An error response leaves an empty file, and a file that was never created also reads as
        // size 0.
        QCOMPARE(QFileInfo(m_path).size(), 0); // an error page never lands in the file
    }

    // Whatever a reply declares, a transfer stops before the volume's free space would fall
    // below the reserve (the larger of 200 MB and 2 % of the volume): a known length is checked
    // up front, a reply of unknown length as its bytes arrive, with the free space read again
    // every few megabytes, not for every chunk. The fake volume loses what the file gains.
    void transferStopsBeforeTheDiskFallsBelowItsReserve_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("volume");
        QTest::addColumn<qint64>("available"); // before the transfer
        QTest::addColumn<bool>("finished");
        constexpr qint64 MiB = 1024 * 1024;
        constexpr qint64 GB = 1'000'000'000;
        constexpr qint64 floor = 200'000'000;
        using M = RangeFileServer::Mode;
        // Rows use a 40 MiB file and a 1 GB volume: 2 % is 20 MB, so the reserve is 200 MB and
        // only 10 MiB fits. The 100 GB rows have a 2 GB reserve, so 1 GB available allows nothing
        // while 3 GB leaves 1 GB.
        QTest::newRow("no length, 10 MiB above the reserve")
            << int(M::NoContentLength) << GB << floor + 10 * MiB << false;
        QTest::newRow("no length, room enough")
            << int(M::NoContentLength) << GB << floor + 100 * MiB << true;
        QTest::newRow("known length, 10 MiB above the reserve")
            << int(M::Ranges) << GB << floor + 10 * MiB << false;
        QTest::newRow("known length, below 2 % of a large volume")
            << int(M::Ranges) << 100 * GB << GB << false;
        QTest::newRow("known length, room enough") << int(M::Ranges) << 100 * GB << 3 * GB << true;
    }
    void transferStopsBeforeTheDiskFallsBelowItsReserve()
    {
        QFETCH(int, mode);
        QFETCH(qint64, volume);
        QFETCH(qint64, available);
        QFETCH(bool, finished);
        const qint64 size = 40 * 1024 * 1024;
        const QByteArray source = RangeFileServer::generate(size, 14);
        m_server->addFile(QStringLiteral("/v/big.mp4"), source, RangeFileServer::Mode(mode));
        ResumableDownloader downloader;
        int readings = 0;
        const QString path = m_path;
        // Reported free space is the starting amount minus the current file size, so the fake
        // volume shrinks as the download grows; readings counts how often the downloader asks.
        downloader.setDiskSpaceProvider([&readings, path, volume, available](const QString &) {
            ++readings;
            return DiskSpace {available - QFileInfo(path).size(), volume};
        });
        QObject context;
        Recorder rec;
        downloader.startDownload(
            m_server->url(QStringLiteral("/v/big.mp4")), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        QCOMPARE(rec.finished, finished);
        // Example: with volume 100 GB the reserve is max(200 MB, 2 GB) = 2 GB, so with 1 GB
        // available the file may hold at most max(0, 1 GB - 2 GB) = 0 bytes.
        const qint64 reserve = std::max<qint64>(200'000'000, volume / 50);
        // Never a byte into the reserve.
        QVERIFY(QFileInfo(m_path).size() <= std::max<qint64>(0, available - reserve));
        if (finished) {
            QCOMPARE(readAll(m_path), source);
            // For 40 MiB this allows at most 40 / 4 + 2 = 12 readings, about one per 4 MiB plus
            // two.
            QVERIFY2(
                readings <= size / (4 * 1024 * 1024) + 2, qPrintable(QString::number(readings)));
            return;
        }
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(rec.errors.first().kind, DownloadError::Kind::NoDiskSpace);
        QCOMPARE(rec.errors.first().localizedDescription,
            QStringLiteral("手机存储空间不足，下载已停止，请清理空间后再继续下载"));
        // Only the known-length rows are refused before any byte; a reply of unknown length may
        // have written up to the room it had.
        if (RangeFileServer::Mode(mode) == RangeFileServer::Mode::Ranges)
            QCOMPARE(QFileInfo(m_path).size(), 0); // refused before the first byte
    }

    // A file that refuses a write (here the process may not make files longer than 300 KB) fails
    // the transfer with a text that says so; it is never reported finished.
    void failedWriteFailsTheTransfer_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("known length") << int(RangeFileServer::Mode::Ranges);
        QTest::newRow("no length") << int(RangeFileServer::Mode::NoContentLength);
    }
    void failedWriteFailsTheTransfer()
    {
        QFETCH(int, mode);
        // 1 MiB against a 300 KiB size limit, so every write past 307200 bytes fails.
        m_server->addFile(QStringLiteral("/v/w.mp4"), RangeFileServer::generate(1024 * 1024, 15),
            RangeFileServer::Mode(mode));
        ResumableDownloader downloader;
        QObject context;
        Recorder rec;
        {
            // The limit stays in place until the completion has arrived, so it covers every write
            // of the transfer.
            const FileSizeLimit limit(300 * 1024);
            downloader.startDownload(
                m_server->url(QStringLiteral("/v/w.mp4")), m_path, &context, rec.handlers());
            QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        }
        QVERIFY(!rec.finished);
        QCOMPARE(rec.errors.size(), 1);
        QCOMPARE(rec.errors.first().kind, DownloadError::Kind::File);
        QCOMPARE(rec.errors.first().localizedDescription,
            QStringLiteral("下载文件写入失败，请检查手机存储后重试"));
        // The file ends at exactly 307200 bytes: writes succeed right up to the limit and the
        // first one past it fails.
        QCOMPARE(QFileInfo(m_path).size(), 300 * 1024);
        // Every report stays below 1, so the failed transfer never looks complete.
        for (const DownloadProgress &p : std::as_const(rec.progress))
            QVERIFY(p.progress < 1);
    }

    void secondTransferIntoTheSameFileIsRefused()
    {
        const QByteArray source = RangeFileServer::generate(512 * 1024, 8);
        m_server->addFile(QStringLiteral("/v/f.mp4"), source);
        m_server->stallAt(1000);
        ResumableDownloader downloader;
        QObject context;
        Recorder a, b;
        QVERIFY(downloader.startDownload(
            m_server->url(QStringLiteral("/v/f.mp4")), m_path, &context, a.handlers()));
        // The ".." path names the same file as m_path, and it must be refused while the first
        // transfer runs.
        QVERIFY(!downloader.startDownload(m_server->url(QStringLiteral("/v/f.mp4")),
            m_dir.filePath(QStringLiteral("sub/folder/../folder/video.mp4")), &context,
            b.handlers()));
        m_server->release();
        QTRY_COMPARE_WITH_TIMEOUT(a.completions, 1, TestWaits::kTryMs);
        // The refused start gets no callbacks at all, not even a failed completion.
        QCOMPARE(b.completions, 0);
        // The first transfer still writes the whole file, so the refusal did not disturb it.
        QCOMPARE(readAll(m_path), source);
    }

    void destroyedContextStopsTheTransferAndDropsItsCallbacks()
    {
        m_server->addFile(QStringLiteral("/v/g.mp4"), RangeFileServer::generate(512 * 1024, 9));
        m_server->stallAt(4096);
        ResumableDownloader downloader;
        auto context = std::make_unique<QObject>();
        Recorder rec;
        downloader.startDownload(
            m_server->url(QStringLiteral("/v/g.mp4")), m_path, context.get(), rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(m_path).size(), 4096, TestWaits::kTryMs);
        // Destroying the context must stop the transfer at once, so isDownloading is already false
        // on the next line.
        context.reset();
        QVERIFY(!downloader.isDownloading(m_path));
        m_server->release();
        // Gives a stray callback or a late write time to show up after the release.
        QTest::qWait(50);
        QCOMPARE(rec.completions, 0);
        QCOMPARE(QFileInfo(m_path).size(), 4096); // kept for a later resume
    }

    void progressReportsAreThrottled()
    {
        // 32 MiB from a local server arrives in many chunks, so a report per chunk would break the
        // bound below.
        const QByteArray source = RangeFileServer::generate(32 * 1024 * 1024, 10);
        m_server->addFile(QStringLiteral("/v/h.mp4"), source);
        ResumableDownloader downloader;
        QObject context;
        Recorder rec;
        QElapsedTimer elapsed;
        elapsed.start();
        downloader.startDownload(
            m_server->url(QStringLiteral("/v/h.mp4")), m_path, &context, rec.handlers());
        QTRY_COMPARE_WITH_TIMEOUT(rec.completions, 1, TestWaits::kTryMs);
        // At most one report per 100 ms, plus the first and the final one.
        QVERIFY2(rec.progress.size() <= elapsed.elapsed() / 100 + 2,
            qPrintable(QStringLiteral("%1 reports in %2 ms")
                           .arg(rec.progress.size())
                           .arg(elapsed.elapsed())));
        // Throttling must drop only reports, never bytes.
        QCOMPARE(readAll(m_path), source);
    }

private:
    std::unique_ptr<RangeFileServer> m_server;
    QTemporaryDir m_dir;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestResumableDownloader)
#include "tst_resumabledownloader.moc"
