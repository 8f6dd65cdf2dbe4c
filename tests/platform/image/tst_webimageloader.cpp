/*
 * Tests for the web image loader and its parts: the byte-signature check for the content type,
 * decoding bounds, the memory and disk tiers, GIF playback limits, and the loader's handling of
 * shared, cancelled, refused and oversized loads. Each test slot gets a fresh TestServer and
 * WebImageLoader from init(), and both sit over one temporary folder that lives as long as the
 * test object. Loads answer through completions gathered in an Answers value, and most checks wait
 * on the event loop with QTRY_ until the expected number of answers has come. Views bound through
 * WebImageView show that a late picture for a URL the view has left never reaches it.
 */
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/image/imagedecoding.h"
#include "platform/image/webimageloader.h"
#include "platform/image/webimageview.h"
#include "platform/ui/imageview.h"
#include "support/holdingserver.h"
#include "support/testdatadir.h"
#include "support/testimages.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

// Lets TestServer::Reply be a data column in failuresAreAnsweredAsErrors_data; QFETCH and
// addColumn need the type registered.
Q_DECLARE_METATYPE(TestServer::Reply)

namespace {

// Builds a successful reply for the test server: status 200, and PNG as the content type unless
// another is passed.
TestServer::Reply picture(const QByteArray &bytes, const QByteArray &type = "image/png")
{
    return TestServer::Reply {200, type, bytes};
}

// Collects the answers of one or more loads.
struct Answers
{
    // Results arrive in the order the loader calls the completions, so index 0 is the first answer
    // for this caller.
    QList<WebImageLoader::Result> results;
    // The returned lambda keeps a pointer to this Answers, so the Answers must outlive every load
    // that may still answer through it.
    WebImageLoader::Completion completion()
    {
        return [this](const WebImageLoader::Result &r) { results.append(r); };
    }
};

} // namespace

class TestWebImageLoader : public QObject
{
    Q_OBJECT
private slots:
    // A new server and loader per slot keep request counts and pending loads from leaking between
    // tests, while m_dir itself is shared by all of them.
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_server = std::make_unique<TestServer>();
        m_loader = std::make_unique<WebImageLoader>(m_dir.filePath(u"images"_s));
    }
    void cleanup()
    {
        m_loader.reset();
        m_server.reset();
        // The disk tier lives in m_dir, which outlives each slot, so it is cleared here; without
        // this a later test would be served from disk and the server would never be asked.
        ImageDiskCache(m_dir.filePath(u"images"_s)).clear();
    }

    void signatureDecidesTheKind_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("png") << TestImages::png({2, 2}, Qt::red) << QByteArray("image/png");
        QTest::newRow("gif") << TestImages::makeGif(2, {4, 4}) << QByteArray("image/gif");
        QTest::newRow("jpeg") << TestImages::jpegWithExifOrientation(
            QImage(4, 4, QImage::Format_RGB32), 1)
                              << QByteArray("image/jpeg");
        // The length is given because the signature holds NUL bytes, which would end a plain C
        // string early.
        QTest::newRow("webp") << QByteArray("RIFF\0\0\0\0WEBPVP8 ", 16) << QByteArray("image/webp");
        // Bytes that match no image signature, and no bytes at all, both give an empty type.
        QTest::newRow("html") << QByteArray("<html>") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
    }
    void signatureDecidesTheKind()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, type);
        QCOMPARE(ImageDecoding::contentTypeForImageData(bytes), type);
    }

    void picturesBeyondTheAllocationBoundAreRefusedBeforeDecoding()
    {
        // A GIF whose header claims 65535 x 65535 pixels (4 billion) but holds one tiny frame.
        QByteArray gif = TestImages::makeGif(1, {4, 4});
        // The second call decodes the same GIF without this change, so the null result comes from
        // the edited header alone and not from a broken frame.
        gif[6] = gif[7] = gif[8] = gif[9] = char(0xFF);
        QVERIFY(ImageDecoding::readFirstFrame(gif).isNull());
        QVERIFY(!ImageDecoding::readFirstFrame(TestImages::makeGif(1, {4, 4})).isNull());
    }

    void manyCallersShareOneTransferAndEachIsAnsweredOnce()
    {
        m_server->setReply(u"/a.png"_s, picture(TestImages::png({30, 20}, Qt::blue)));
        const QUrl url(m_server->origin() + u"/a.png"_s);
        Answers first, second;
        QList<qint64> progress;
        QObject context;
        QVERIFY(m_loader->load(url, &context, first.completion(),
                    [&progress](qint64 received, qint64) { progress << received; })
            != 0);
        // The second caller joins the first one's transfer, which is why the server counts one
        // request for two answers.
        m_loader->load(url, &context, second.completion());
        QTRY_COMPARE_WITH_TIMEOUT(
            first.results.size() + second.results.size(), 2, TestWaits::kTryMs);
        QCOMPARE(m_server->count(), 1);
        QCOMPARE(first.results[0].source, WebImageLoader::Source::Network);
        QCOMPARE(first.results[0].image.image.size(), QSize(30, 20));
        QCOMPARE(second.results[0].image.image.pixelColor(0, 0), QColor(Qt::blue));
        QVERIFY(!progress.isEmpty());
        // Once both callers are answered, no load is left pending.
        QCOMPARE(m_loader->pendingCount(), 0);

        // Now from memory, answered before load() returns.
        Answers third;
        // The memory tier answers inside load(), so the result is already there with no wait.
        QCOMPARE(m_loader->load(url, &context, third.completion()), 0u);
        QCOMPARE(third.results.size(), 1);
        QCOMPARE(third.results[0].source, WebImageLoader::Source::Memory);

        // A new loader (the next launch) finds it on disk without asking the server.
        WebImageLoader restarted(m_dir.filePath(u"images"_s));
        Answers fourth;
        restarted.load(url, &context, fourth.completion());
        QTRY_COMPARE_WITH_TIMEOUT(fourth.results.size(), 1, TestWaits::kTryMs);
        QCOMPARE(fourth.results[0].source, WebImageLoader::Source::Disk);
        QCOMPARE(fourth.results[0].image.image.size(), QSize(30, 20));
        // Still one request in all: neither the memory hit nor the disk hit went to the server.
        QCOMPARE(m_server->count(), 1);
    }

    void failuresAreAnsweredAsErrors_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<TestServer::Reply>("reply");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a picture")
            << u"/text.png"_s << TestServer::Reply {200, "image/png", "hello"}
            << u"Downloaded image has 0 pixels"_s;
        QTest::newRow("empty body") << u"/empty.png"_s << TestServer::Reply {200, "image/png", {}}
                                    << u"Downloaded image has 0 pixels"_s;
        QTest::newRow("missing") << u"/none.png"_s << TestServer::Reply {404, "text/plain", "no"}
                                 << QString();
    }
    void failuresAreAnsweredAsErrors()
    {
        QFETCH(QString, path);
        QFETCH(TestServer::Reply, reply);
        QFETCH(QString, error);
        m_server->setReply(path, reply);
        Answers answers;
        QObject context;
        const QUrl url(m_server->origin() + path);
        m_loader->load(url, &context, answers.completion());
        QTRY_COMPARE_WITH_TIMEOUT(answers.results.size(), 1, TestWaits::kTryMs);
        QVERIFY(answers.results[0].image.isNull());
        QVERIFY(!answers.results[0].error.isEmpty());
        if (!error.isEmpty())
            QCOMPARE(answers.results[0].error, error);
        // A failed load leaves nothing in either tier, so the next request for the URL goes back
        // to the network.
        QVERIFY(!m_loader->diskCache().contains(WebImageLoader::cacheKey(url)));
        QCOMPARE(m_loader->memoryCache().count(), 0);
    }

    void badUrlsAreAnsweredLaterWithoutARequest()
    {
        Answers answers;
        QObject context;
        // Neither an ftp URL nor an empty URL is requested; both are still answered, never inside
        // load().
        m_loader->load(QUrl(u"ftp://example.com/a.png"_s), &context, answers.completion());
        m_loader->load(QUrl(), &context, answers.completion());
        // Nothing has been answered yet, because the answers come later through the event loop.
        QCOMPARE(answers.results.size(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(answers.results.size(), 2, TestWaits::kTryMs);
        QCOMPARE(m_server->count(), 0);
    }

    void cancelledOrOrphanedLoadsAnswerNobody()
    {
        m_server->setReply(u"/b.png"_s, picture(TestImages::png({8, 8}, Qt::green)));
        const QUrl url(m_server->origin() + u"/b.png"_s);
        Answers cancelled, orphaned, kept;
        QObject keptContext;
        auto gone = std::make_unique<QObject>();
        // All three callers share one transfer; the ticket names only the first one, so cancelling
        // it leaves the other two attached.
        const quint64 ticket = m_loader->load(url, &keptContext, cancelled.completion());
        m_loader->load(url, gone.get(), orphaned.completion());
        m_loader->load(url, &keptContext, kept.completion());
        m_loader->cancel(ticket);
        // Destroying a caller's context drops that caller just as cancel does, so "orphaned" is
        // never answered either.
        gone.reset();
        QTRY_COMPARE_WITH_TIMEOUT(kept.results.size(), 1, TestWaits::kTryMs);
        QCOMPARE(cancelled.results.size(), 0);
        QCOMPARE(orphaned.results.size(), 0);

        // When the last caller goes, the load goes too and leaves nothing pending.
        m_loader->memoryCache().clear();
        // With both tiers empty the next load has to go to the network again, rather than being
        // answered at once from memory.
        ImageDiskCache(m_dir.filePath(u"images"_s)).clear();
        // Cancelling the only caller ends the load itself, so nothing is pending right away, and
        // the wait then shows that no answer comes late.
        m_loader->cancel(m_loader->load(url, &keptContext, cancelled.completion()));
        QCOMPARE(m_loader->pendingCount(), 0);
        QTest::qWait(50);
        QCOMPARE(cancelled.results.size(), 0);
    }

    void aLatePictureNeverLandsInAViewBoundToAnotherUrl()
    {
        m_server->setReply(u"/old.png"_s, picture(TestImages::png({8, 8}, Qt::red)));
        m_server->setReply(u"/new.png"_s, picture(TestImages::png({8, 8}, Qt::blue)));
        QImage placeholder(4, 4, QImage::Format_RGB32);
        placeholder.fill(Qt::gray);
        ImageView view;
        QLabel label;
        int oldAnswers = 0;
        // The cell shows the old row, is reused for a new row before the old picture arrives.
        WebImageView::setImageWithURL(
            &view, QUrl(m_server->origin() + u"/old.png"_s), placeholder,
            [&oldAnswers](const WebImageLoader::Result &) { ++oldAnswers; }, {}, m_loader.get());
        // The placeholder is shown at once, before any answer arrives.
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::gray));
        bool done = false;
        // Binding the view to a new URL drops the old load's completion, so oldAnswers stays 0
        // even once the old picture has been fetched.
        WebImageView::setImageWithURL(
            &view, QUrl(m_server->origin() + u"/new.png"_s), placeholder,
            [&done](const WebImageLoader::Result &) { done = true; }, {}, m_loader.get());
        // A label bound to the same new URL gets the same picture through its pixmap.
        WebImageView::setImageWithURL(
            &label, QUrl(m_server->origin() + u"/new.png"_s), {}, {}, {}, m_loader.get());
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!label.pixmap().isNull(), TestWaits::kTryMs);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::blue));
        // The view remembers the URL it was last bound to.
        QCOMPARE(WebImageView::imageURL(&view), QUrl(m_server->origin() + u"/new.png"_s));
        QTest::qWait(50); // the old transfer, had it gone on, would have answered by now
        QCOMPARE(oldAnswers, 0);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::blue));
        QCOMPARE(label.pixmap().toImage().pixelColor(0, 0), QColor(Qt::blue));
    }

    void aViewBoundAgainToItsUrlKeepsTheTransferUnderWay()
    {
        // A list that configures a visible cell anew (a reload) binds its view to the same URL
        // while the picture is on its way: the transfer goes on instead of starting over.
        QTcpServer held;
        // A raw server that never replies by itself keeps the transfer open for as long as the
        // test needs.
        QVERIFY(held.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> sockets;
        int requests = 0;
        connect(&held, &QTcpServer::newConnection, &held, [&held, &sockets, &requests] {
            while (QTcpSocket *socket = held.nextPendingConnection()) {
                sockets << socket;
                connect(socket, &QTcpSocket::readyRead, socket,
                    [socket, &requests] { requests += int(socket->readAll().count("GET ")); });
            }
        });
        const QUrl url(u"http://127.0.0.1:%1/slow.png"_s.arg(held.serverPort()));
        ImageView view;
        int firstAnswers = 0;
        bool done = false;
        WebImageView::setImageWithURL(
            &view, url, {}, [&firstAnswers](const WebImageLoader::Result &) { ++firstAnswers; }, {},
            m_loader.get());
        // Waiting until the request has arrived makes sure the rebind below happens while the
        // transfer is under way.
        QTRY_COMPARE_WITH_TIMEOUT(requests, 1, TestWaits::kTryMs);
        WebImageView::setImageWithURL(
            &view, url, {}, [&done](const WebImageLoader::Result &) { done = true; }, {},
            m_loader.get());
        QTest::qWait(100); // a transfer started over would have asked again by now
        // Rebinding to the same URL did not start a new request.
        QCOMPARE(requests, 1);

        const QByteArray body = TestImages::png({8, 8}, Qt::blue);
        // The reply goes out on the newest connection, which is the only one the loader opened.
        sockets.last()->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QCOMPARE(view.image().pixelColor(0, 0), QColor(Qt::blue));
        // Only the latest completion runs: the rebind replaced the first, so it is never called
        // even though the transfer it started is the one that finishes.
        QCOMPARE(firstAnswers, 0);
        QCOMPARE(m_loader->pendingCount(), 0);
    }

    // A file: URL is read only when the caller allows it, and then only a regular file within
    // the bound: a device never ends and a FIFO would hold a worker thread.
    void localFilesNeedConsentAndAreBounded_data()
    {
        QTest::addColumn<QString>("file"); // a name in the test folder, or an absolute path
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("read");
        QTest::newRow("picture, not allowed") << u"p.png"_s << false << false;
        QTest::newRow("picture, allowed") << u"p.png"_s << true << true;
        QTest::newRow("at the bound") << u"exact.png"_s << true << true;
        QTest::newRow("one byte past the bound") << u"over.png"_s << true << false;
        QTest::newRow("device") << u"/dev/zero"_s << true << false;
        QTest::newRow("link to a device") << u"zero-link.png"_s << true << false;
        QTest::newRow("fifo") << u"fifo.png"_s << true << false;
        QTest::newRow("missing") << u"none.png"_s << true << false;
    }
    void localFilesNeedConsentAndAreBounded()
    {
        QFETCH(QString, file);
        QFETCH(bool, allowed);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QByteArray picture = TestImages::png({6, 4}, Qt::magenta);
        const auto write = [&dir](const QString &name, const QByteArray &bytes, qint64 size) {
            QFile out(dir.filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            // resize pads the file with zeros up to the given size, so exact.png is exactly
            // kMaxFileBytes and over.png is one byte more, and both still start with a readable
            // picture.
            QVERIFY(out.resize(size)); // the rest reads as zeros after the picture's end
        };
        write(u"p.png"_s, picture, picture.size());
        write(u"exact.png"_s, picture, ImageDiskCache::kMaxFileBytes);
        write(u"over.png"_s, picture, ImageDiskCache::kMaxFileBytes + 1);
        // A symlink with an image name leads to a device, so the check has to look at the file the
        // link points to and not at the link or its name.
        QVERIFY(QFile::link(u"/dev/zero"_s, dir.filePath(u"zero-link.png"_s)));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"fifo.png"_s)).constData(), 0600), 0);

        // "/dev/zero" is already an absolute path; every other row names a file in the temporary
        // folder.
        const QString path = file.startsWith(u'/') ? file : dir.filePath(file);
        Answers answers;
        QObject context;
        m_loader->load(QUrl::fromLocalFile(path), &context, answers.completion(), {},
            allowed ? WebImageLoader::LocalFiles::Allowed : WebImageLoader::LocalFiles::Refused);
        QTRY_COMPARE_WITH_TIMEOUT(answers.results.size(), 1, TestWaits::kTryMs);
        const WebImageLoader::Result &result = answers.results.first();
        // Every refused or failed local read still answers, with a null image and an error, and
        // leaves nothing pending.
        QCOMPARE(result.image.isNull(), !read);
        if (read)
            QCOMPARE(result.image.image.pixelColor(0, 0), QColor(Qt::magenta));
        else
            QVERIFY(!result.error.isEmpty());
        QCOMPARE(m_loader->pendingCount(), 0);
    }

    // A download ends once it says or shows that it is past the bound, while the server still
    // holds the connection; a picture of exactly the bound is taken.
    void downloadsPastTheBoundEndEarly_data()
    {
        QTest::addColumn<qint64>("announced"); // the Content-Length; negative: chunked
        QTest::addColumn<qint64>("sent"); // body bytes the server sends, then it holds on
        // A 1 GiB Content-Length with only 1 KiB sent has to be refused from the header alone,
        // since no more bytes will come.
        QTest::newRow("announced by its length") << qint64(1024 * 1024 * 1024) << qint64(1024);
        QTest::newRow("streamed without a length")
            << qint64(-1) << ImageDiskCache::kMaxFileBytes + 1024 * 1024;
    }
    void downloadsPastTheBoundEndEarly()
    {
        QFETCH(qint64, announced);
        QFETCH(qint64, sent);
        HoldingServer endless("image/png", announced, sent);
        QVERIFY(endless.isListening());
        Answers answers;
        QObject context;
        m_loader->load(QUrl(endless.origin() + u"/big.png"_s), &context, answers.completion());
        QTRY_COMPARE_WITH_TIMEOUT(answers.results.size(), 1, TestWaits::kTryMs);
        QCOMPARE(answers.results.first().error, u"Downloaded image is too large"_s);
        QCOMPARE(m_loader->pendingCount(), 0);
        QTest::qWait(20);
        // After a short wait there is still exactly one answer, so ending the transfer early does
        // not answer the caller a second time.
        QCOMPARE(answers.results.size(), 1);
    }

    void downloadAtTheBoundIsTaken()
    {
        QByteArray body = TestImages::png({5, 5}, Qt::cyan);
        body.resize(ImageDiskCache::kMaxFileBytes, '\0');
        // This pins kMaxFileBytes at 32 MiB, so a reply of exactly that size tests the inclusive
        // edge of the bound.
        QCOMPARE(body.size(), 32LL * 1024 * 1024);
        m_server->setReply(u"/exact.png"_s, picture(body));
        Answers answers;
        QObject context;
        m_loader->load(QUrl(m_server->origin() + u"/exact.png"_s), &context, answers.completion());
        // The longer timeout leaves room to serve and decode a 32 MiB body.
        QTRY_COMPARE_WITH_TIMEOUT(answers.results.size(), 1, 20'000);
        QVERIFY(answers.results.first().error.isEmpty());
        QCOMPARE(answers.results.first().image.image.pixelColor(0, 0), QColor(Qt::cyan));
    }

    // A GIF plays within 600 frames and 4,096 pixels a side; past either it stays still.
    void gifPlaysOnlyWithinItsBounds_data()
    {
        QTest::addColumn<int>("frames");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("plays");
        QTest::newRow("two frames") << 2 << QSize(8, 8) << true;
        // A GIF with one frame has nothing to animate, so it does not play.
        QTest::newRow("one frame") << 1 << QSize(8, 8) << false;
        QTest::newRow("600 frames") << 600 << QSize(2, 2) << true;
        QTest::newRow("601 frames") << 601 << QSize(2, 2) << false;
        QTest::newRow("4096 wide") << 2 << QSize(4096, 2) << true;
        QTest::newRow("4097 wide") << 2 << QSize(4097, 2) << false;
        QTest::newRow("4097 high") << 2 << QSize(2, 4097) << false;
    }
    void gifPlaysOnlyWithinItsBounds()
    {
        QFETCH(int, frames);
        QFETCH(QSize, size);
        QFETCH(bool, plays);
        ImageView view;
        QCOMPARE(view.playGif(TestImages::makeGif(frames, size)), plays);
        QCOMPARE(view.isPlayingGif(), plays);
    }

    // At start-up the disk tier drops pictures older than a week by the app's clock, then the
    // oldest until the folder is within its size bound.
    void diskTierSweepKeepsItsAgeAndSize()
    {
        QTemporaryDir dir;
        const ImageDiskCache disk(dir.filePath(u"images"_s));
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const auto put = [&disk](const QString &key, qint64 bytes, const QDateTime &written) {
            QVERIFY(disk.store(key, QByteArray(bytes, 'x')));
            QFile file(disk.pathForKey(key));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(written, QFileDevice::FileModificationTime));
        };
        put(u"stale"_s, 10, now.addDays(-8));
        put(u"old"_s, 400, now.addDays(-3));
        put(u"mid"_s, 400, now.addDays(-2));
        put(u"new"_s, 400, now.addSecs(-60));
        // The stale entry goes by age; the other three then hold 1,200 bytes against a bound of
        // 1,000, so the oldest, "old", goes too and 800 bytes are left.
        disk.sweep(now, ImageDiskCache::kMaxAge, 1000);
        QVERIFY(!disk.contains(u"stale"_s));
        QVERIFY(!disk.contains(u"old"_s));
        QVERIFY(disk.contains(u"mid"_s));
        QVERIFY(disk.contains(u"new"_s));
        // The age counts from the given time: six days on, "mid" is eight days old.
        disk.sweep(now.addDays(6));
        QVERIFY(!disk.contains(u"mid"_s));
        QVERIFY(disk.contains(u"new"_s));
        QCOMPARE(ImageDiskCache::kMaxAge, std::chrono::hours(24 * 7));

        // The shared loader's sweep reads the app's clock.
        TestDataDir data;
        const ImageDiskCache shared(AppDirs::cacheDir() + u"/WebImages"_s);
        QVERIFY(shared.store(u"a day old"_s, "x"));
        QFile sharedFile(shared.pathForKey(u"a day old"_s));
        QVERIFY(sharedFile.open(QIODevice::ReadWrite));
        QVERIFY(sharedFile.setFileTime(now.addDays(-1), QFileDevice::FileModificationTime));
        sharedFile.close();
        // Six days on, the file is exactly seven days old and is kept, so only an age past a week
        // is dropped.
        Clock::setManual(now.addDays(6).toLocalTime());
        WebImageLoader::sweepSharedDiskTier();
        // The shared sweep does its work on the global thread pool, so the check waits for the
        // pool to finish first.
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(shared.contains(u"a day old"_s));
        // Seven days on, the file is eight days old and the sweep removes it.
        Clock::setManual(now.addDays(7).toLocalTime());
        WebImageLoader::sweepSharedDiskTier();
        QThreadPool::globalInstance()->waitForDone();
        // The real clock comes back before the last check, so a failing QVERIFY cannot leave later
        // tests on the manual time.
        Clock::setReal();
        QVERIFY(!shared.contains(u"a day old"_s));
    }

    void memoryTierStaysWithinItsCostLimit()
    {
        ImageMemoryCache cache;
        cache.setCostLimit(10'000);
        for (int i = 0; i < 50; ++i) {
            QImage image(10, 10, QImage::Format_ARGB32); // 400 bytes
            cache.insert(QString::number(i), WebImage {image, QByteArray(600, 'g'), 0});
            // The limit holds after every single insert, not just at the end.
            QVERIFY(cache.totalCost() <= 10'000);
        }
        // Ten entries stay, which fits a cost of 1,000 each: the 400 image bytes plus the 600 data
        // bytes, and 10 × 1,000 = 10,000. The newest entry is kept and the first one is gone.
        QCOMPARE(cache.count(), 10);
        QVERIFY(cache.contains(u"49"_s));
        QVERIFY(!cache.contains(u"0"_s));
        // One picture bigger than the whole limit is not kept.
        cache.insert(u"huge"_s, WebImage {QImage(100, 100, QImage::Format_ARGB32), {}, 0});
        QVERIFY(!cache.contains(u"huge"_s));
    }

private:
    // Shared by all slots; cleanup() clears its images folder between them.
    QTemporaryDir m_dir;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<WebImageLoader> m_loader;
};

QTEST_MAIN(TestWebImageLoader)
#include "tst_webimageloader.moc"
