// The study progress store. Saving one chapter's advance with 5,000 records stored for the
// account should cost at most 3x a save with 10 stored (the save touches only its chapter's
// record and its course's map; a chapter already pending does not rewrite the pending list).
// The first save of a chapter not pending yet, with 5,000 pending against 10, should also cost
// at most 3x: it adds one pending entry, in the transaction that writes the record.
// An upload run against a local server takes each accepted record's entry off the disk as its
// answer arrives, one entry per write (counter "listWrites" = the records), never the whole
// list: a run of 1,000 pending records should cost at most 3x per record what a run of 100 does.
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "benchmain.h"
#include "learning/study/qdstudymanager.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString courseOf(int i)
{
    return u"c%1"_s.arg(i / 100);
}
QString chapterOf(int i)
{
    return u"h%1"_s.arg(i);
}

// A fresh data folder and store holding `records` pending chapter records, 100 per course.
struct StudyFixture
{
    QTemporaryDir dir;
    QSharedPointer<XUser> internal = QSharedPointer<XUser>::create();

    explicit StudyFixture(int records, const QString &server)
    {
        AppDirs::setRoot(dir.path());
        DiskCache::resetShared();
        AppDirs::settings()->setValue(u"servers/main"_s, server);
        internal->id = u"8"_s;
        internal->login_name = u"zhang"_s;
        ApiHooks::current().internalUser = [user = internal] { return user; };
        QDStudyManager::resetShared();
        QDStudyManager *m = QDStudyManager::sharedInstance();
        QJsonArray pending;
        QHash<QString, QJsonObject> maps;
        for (int i = 0; i < records; ++i) {
            const QJsonObject record {{u"course_id"_s, courseOf(i)},
                {u"chapter_id"_s, chapterOf(i)}, {u"lesson_location"_s, 10.0},
                {u"lesson_status"_s, u"incomplete"_s}};
            const QString key = m->localKeyForCourseId(courseOf(i), chapterOf(i));
            m->setCache(record, key, true);
            maps[courseOf(i)].insert(courseOf(i) + u'@' + chapterOf(i), record);
            pending.append(key);
        }
        for (auto it = maps.cbegin(); it != maps.cend(); ++it)
            m->setCache(it.value(), m->keyForCourseId(it.key()));
        m->setCache(pending, m->keyForNeedSynProgressKeyList(), true);
        m->reloadWhenUserLogin(); // loads the list; the manual clock keeps its run from firing
    }
    ~StudyFixture()
    {
        QDStudyManager::resetShared();
        ApiHooks::reset();
        DiskCache::resetShared();
        AppDirs::setRoot(QString());
    }
};

void BM_SaveProgress(benchmark::State &state)
{
    // Nothing listens there: the first upload stays on its way for the whole run, so later
    // saves of the chapter only wait behind it, as they do while a reply is slow.
    StudyFixture fixture(int(state.range(0)), u"http://127.0.0.1:9/api/"_s);
    QDStudyManager *m = QDStudyManager::sharedInstance();
    double seconds = 100;
    for (auto _ : state)
        m->saveStudyProgress(++seconds, u"c0"_s, u"h5"_s);
    state.counters["listWrites"] = double(m->pendingListWrites());
}

void BM_SaveNewChapter(benchmark::State &state)
{
    StudyFixture fixture(int(state.range(0)), u"http://127.0.0.1:9/api/"_s);
    QDStudyManager *m = QDStudyManager::sharedInstance();
    int chapter = 0;
    for (auto _ : state)
        m->saveStudyProgress(10, u"new"_s, u"n%1"_s.arg(++chapter));
    if (m->needSynProgressKeyList().size() != state.range(0) + chapter)
        state.SkipWithError("a save was not listed");
}

void BM_UploadRun(benchmark::State &state)
{
    QHttpServer server;
    server.route(u"/api/save_progress"_s, [] { return QJsonObject {{u"ret"_s, 0}}; });
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    const int records = int(state.range(0));
    qint64 writes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        StudyFixture fixture(records, u"http://127.0.0.1:%1/api/"_s.arg(port));
        QDStudyManager *m = QDStudyManager::sharedInstance();
        const qint64 before = m->pendingListWrites();
        state.ResumeTiming();
        m->fireUploadAllLocalStudyProgress();
        while (m->pendingCount() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.PauseTiming();
        writes = m->pendingListWrites() - before;
        state.ResumeTiming();
    }
    state.counters["listWrites"] = double(writes);
}

BENCHMARK(BM_SaveProgress)->Arg(10)->Arg(5000)->Unit(benchmark::kMicrosecond);
// A fixed number of saves, so the smaller list stays small while it is measured.
BENCHMARK(BM_SaveNewChapter)->Arg(10)->Arg(5000)->Iterations(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UploadRun)->Arg(100)->Arg(1000)->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    return runBenchmarks(argc, argv);
}
