/*
 * Tests the course list the download manager keeps: adding, restoring and removing chapters
 * through the manager's free functions, and DownloadCourseList over a DownloadStore directly.
 * init() and cleanup() give each test a fresh fixture; chapter() puts a generated 64 KiB video on
 * the range server and returns chapter fields pointing at it. A restart is a new manager or store
 * over the same folder, and stallAt() holds a transfer at a byte count so a test can pause or
 * remove it mid-transfer.
 */
#include "learning/download/downloadcourselist.h"
#include "learning/download/downloadstore.h"
#include "learning/download/xdownloadmanager.h"
#include "learning/download/xdownloadmanager_qd.h"
#include "platform/download/rangefileserver.h"
#include "platform/download/resumabledownloader.h"
#include "platform/foundation/propertylist.h"
#include "platform/storage/diskcache.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include "downloadtesthelpers.h"

#include <QFileInfo>
#include <QTest>

class TestDownloadCourseList : public QObject
{
    Q_OBJECT
private:
    DownloadFixture m_fixture;

    // The id also seeds the generated bytes, so chapter "1" serves generate(64 * 1024, 1), as
    // checked after a resume; every chapter made here carries course_id c1.
    QVariantMap chapter(const QString &id)
    {
        const QString path = QStringLiteral("/v/%1.mp4").arg(id);
        m_fixture.server->addFile(path, RangeFileServer::generate(64 * 1024, id.toUInt()));
        return {{QStringLiteral("id"), id}, {QStringLiteral("course_id"), QStringLiteral("c1")},
            {QStringLiteral("title"), QStringLiteral("第%1章").arg(id)},
            {QStringLiteral("duration"), QStringLiteral("00:10:00")},
            {QStringLiteral("video"), m_fixture.server->url(path)},
            {QStringLiteral("slides"), QVariantList {QStringLiteral("http://s/1.png")}}};
    }
    static QVariantMap courseInfo()
    {
        return {{QStringLiteral("id"), QStringLiteral("c1")},
            {QStringLiteral("name"), QStringLiteral("安全生产")},
            {QStringLiteral("image_url"), QUrl(QStringLiteral("http://img/c1.png"))}};
    }

private slots:
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    void addingAChapterTwiceKeepsOneEntryButStartsEachTime()
    {
        auto manager = m_fixture.newManager();
        QVERIFY(downloadItems(*manager).isEmpty());
        const QVariantMap one = chapter(QStringLiteral("1"));
        RecordingListener listener;
        manager->addListener(&listener);
        downloadOfCourseInfo(*manager, one, courseInfo());
        QTRY_COMPARE_WITH_TIMEOUT(
            dowloadStateForChapter(*manager, one), XDownloadStateFinished, TestWaits::kTryMs);

        // Deleting the video file leaves the chapter listed; the second add starts the transfer
        // again without writing a second chapter entry.
        manager->removeFile(chapterVideoUrl(one));
        downloadOfCourseInfo(*manager, one, courseInfo());
        QCOMPARE(listener.count(QStringLiteral("start")), 2);
        // The second add wrote no second entry of the chapter.
        QCOMPARE(
            DiskCache(manager->storePath()).entriesWithPrefix(QStringLiteral("chapter/")).size(),
            1);
        QCOMPARE(downloadItems(*manager).size(), 1);
        QCOMPARE(downloadItems(*manager).first().chapters.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(
            dowloadStateForChapter(*manager, one), XDownloadStateFinished, TestWaits::kTryMs);
        QCOMPARE(filePathOfChapter(*manager, one), manager->filePath(chapterVideoUrl(one)));
    }

    void listSurvivesARestartAndRemovalLeavesTheCourse()
    {
        const QVariantMap one = chapter(QStringLiteral("1"));
        const QVariantMap two = chapter(QStringLiteral("2"));
        {
            auto manager = m_fixture.newManager();
            downloadOfCourseInfo(*manager, one, courseInfo());
            downloadOfCourse(*manager, two,
                {{QStringLiteral("id"), QStringLiteral("c2")},
                    {QStringLiteral("name"), QStringLiteral("消防")},
                    {QStringLiteral("image_url_s"), QStringLiteral("http://img/s.png")}});
            // Neither this chapter nor any course for it shows in the list read back after the
            // restart, which holds two courses.
            downloadOfCourseInfo(*manager, chapter(QStringLiteral("")), {}); // no course id
            // Only the second chapter is waited for; leaving the block destroys the manager, and
            // the next one reads the list back from disk.
            QTRY_COMPARE_WITH_TIMEOUT(
                dowloadStateForChapter(*manager, two), XDownloadStateFinished, TestWaits::kTryMs);
        }
        auto manager = m_fixture.newManager();
        const QList<QDDownloadItem> &items = downloadItems(*manager);
        QCOMPARE(items.size(), 2);
        QCOMPARE(items.at(0).courseName, QStringLiteral("安全生产"));
        QCOMPARE(items.at(0).courseImageUrl, QUrl(QStringLiteral("http://img/c1.png")));
        // The second course was given only image_url_s, which becomes its image URL.
        QCOMPARE(items.at(1).courseImageUrl, QUrl(QStringLiteral("http://img/s.png")));
        const QVariantMap stored = items.at(0).chapters.first();
        QCOMPARE(stored.value(QStringLiteral("title")), one.value(QStringLiteral("title")));
        QCOMPARE(stored.value(QStringLiteral("slides")), one.value(QStringLiteral("slides")));
        QCOMPARE(chapterVideoUrl(stored), chapterVideoUrl(one));

        // Removal deletes the file and the download state but keeps the course, now with no
        // chapters, across another restart.
        removeChapter(*manager, one);
        QCOMPARE(dowloadStateForChapter(*manager, one), XDownloadStateNone);
        QVERIFY(!QFileInfo::exists(filePathOfChapter(*manager, one)));
        manager = m_fixture.newManager();
        QCOMPARE(downloadItems(*manager).size(), 2);
        QVERIFY(downloadItems(*manager).first().chapters.isEmpty());
    }

    void removingARunningChapterCancelsIt()
    {
        const QVariantMap one = chapter(QStringLiteral("1"));
        m_fixture.server->stallAt(1000);
        auto manager = m_fixture.newManager();
        RecordingListener listener;
        manager->addListener(&listener);
        downloadOfCourseInfo(*manager, one, courseInfo());
        // The file reaching the stall point shows the transfer is running when the chapter is
        // removed.
        QTRY_COMPARE_WITH_TIMEOUT(
            QFileInfo(filePathOfChapter(*manager, one)).size(), 1000, TestWaits::kTryMs);
        removeChapter(*manager, one);
        QCOMPARE(listener.events.last(), QStringLiteral("cancel /v/1.mp4"));
        QVERIFY(!QFileInfo::exists(filePathOfChapter(*manager, one)));
        QVERIFY(progressForChapter(*manager, one)); // the entry remains
    }

    void continueResumesOnlyListedChapters()
    {
        const QVariantMap one = chapter(QStringLiteral("1"));
        const QVariantMap stranger = chapter(QStringLiteral("9"));
        m_fixture.server->stallAt(1000);
        auto manager = m_fixture.newManager();
        downloadOfCourseInfo(*manager, one, courseInfo());
        QTRY_COMPARE_WITH_TIMEOUT(
            QFileInfo(filePathOfChapter(*manager, one)).size(), 1000, TestWaits::kTryMs);
        // Paused at the stall point; the server is then released so a resume can fetch the rest.
        pauseDownloadChapter(*manager, one);
        QCOMPARE(dowloadStateForChapter(*manager, one), XDownloadStatePaused);
        m_fixture.server->release();

        // A chapter never added is not resumed and stays at None; the listed one turns Downloading
        // at once.
        continueDownload(*manager, stranger);
        QCOMPARE(dowloadStateForChapter(*manager, stranger), XDownloadStateNone);
        continueDownload(*manager, one);
        QCOMPARE(dowloadStateForChapter(*manager, one), XDownloadStateDownloading);
        QTRY_COMPARE_WITH_TIMEOUT(
            dowloadStateForChapter(*manager, one), XDownloadStateFinished, TestWaits::kTryMs);
        // The whole file equals the source, so the resumed part joined the first 1000 bytes
        // correctly.
        QCOMPARE(
            fileBytes(filePathOfChapter(*manager, one)), RangeFileServer::generate(64 * 1024, 1));
    }

    // Each change of the course list writes only its own entries, however long the list is;
    // what was recorded comes back in its order on the next launch, and the list file of an
    // earlier version is taken in once.
    void eachChangeWritesOnlyItsOwnEntries()
    {
        const auto fields = [](int n) {
            return QVariantMap {{QStringLiteral("id"), QString::number(n)},
                {QStringLiteral("title"), QStringLiteral("第%1章").arg(n)},
                {QStringLiteral("video"), QStringLiteral("http://v.example/c/%1.mp4").arg(n)}};
        };
        // The list file of an earlier version is written before the store opens; taking it in
        // deletes it.
        const QString earlierFile = m_fixture.dir + QStringLiteral("/download_courses.plist");
        QDir().mkpath(m_fixture.dir);
        const QDDownloadItem earlier {QStringLiteral("c1"), QStringLiteral("安全生产"),
            QUrl(QStringLiteral("http://img/c1.png")), {fields(1), fields(2)}};
        QVERIFY(PropertyList::writeFile(earlierFile, QVariantList {earlier.toPropertyList()}));
        {
            DownloadStore store(m_fixture.dir);
            DownloadCourseList list(&store, m_fixture.dir);
            QCOMPARE(list.items().size(), 1);
            QCOMPARE(list.items().first().chapters, earlier.chapters);
            QVERIFY(!QFileInfo::exists(earlierFile));
            // Chapters 3 to 60 make the course long, so the write counts below show they do not
            // grow with the list.
            for (int n = 3; n <= 60; ++n)
                list.add(fields(n), QStringLiteral("c1"), {}, {});

            qint64 written = store.entriesWritten();
            // Entries written since the previous call; each call moves the baseline on.
            const auto writes = [&] {
                const qint64 since = store.entriesWritten() - written;
                written = store.entriesWritten();
                return since;
            };
            QVERIFY(list.add(fields(61), QStringLiteral("c1"), {}, {}));
            QCOMPARE(writes(), 1);
            QVERIFY(list.add(fields(62), QStringLiteral("c2"), QStringLiteral("消防"), {}));
            QCOMPARE(writes(), 2); // the course, then its chapter
            // A chapter already listed gives false and writes nothing; removing chapter 2 writes
            // one entry, and a second removal finds nothing.
            QVERIFY(!list.add(fields(62), QStringLiteral("c2"), QStringLiteral("消防"), {}));
            QCOMPARE(writes(), 0);
            QVERIFY(list.remove(QStringLiteral("2")));
            QCOMPARE(writes(), 1);
            QVERIFY(!list.remove(QStringLiteral("2")));

            // Chapter 62's video is listed once, under course index 1 (c2); the removed chapter 2
            // has no listings left.
            const auto listings = list.listingsOfVideo(chapterVideoUrl(fields(62)));
            QCOMPARE(listings.size(), 1);
            QCOMPARE(listings.first().course, 1);
            QCOMPARE(listings.first().chapter, fields(62));
            QVERIFY(list.listingsOfVideo(chapterVideoUrl(fields(2))).isEmpty());
        }
        DownloadStore store(m_fixture.dir);
        DownloadCourseList list(&store, m_fixture.dir);
        QCOMPARE(list.items().size(), 2);
        QCOMPARE(list.items()[0].courseImageUrl, earlier.courseImageUrl);
        // After the restart c1 holds 1 and 3 to 61: chapter 2 was removed and the rest keep the
        // order they were added in.
        QList<QVariantMap> first {fields(1)};
        for (int n = 3; n <= 61; ++n)
            first << fields(n);
        QCOMPARE(list.items()[0].chapters, first);
        QCOMPARE(list.items()[1].courseName, QStringLiteral("消防"));
        QCOMPARE(list.items()[1].chapters, QList<QVariantMap> {fields(62)});
        QCOMPARE(list.indexOfCourse(QStringLiteral("c2")), 1);
    }

    // Not a property list at all, and a property list whose root is a dictionary rather than a
    // list.
    void unreadableListGivesAnEmptyList_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray("garbage");
        QTest::newRow("dict root")
            << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict/></plist>");
    }
    // The bad file sits where the earlier list is taken in from; the manager then starts with no
    // courses.
    void unreadableListGivesAnEmptyList()
    {
        QFETCH(QByteArray, content);
        QDir().mkpath(m_fixture.dir);
        QFile file(m_fixture.dir + QStringLiteral("/download_courses.plist"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        auto manager = m_fixture.newManager();
        QVERIFY(downloadItems(*manager).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDownloadCourseList)
#include "tst_downloadcourselist.moc"
