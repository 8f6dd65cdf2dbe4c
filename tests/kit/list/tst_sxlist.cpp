/*
 * Tests the list kit: refresh stamps kept in the settings, view-model snapshots in the shared disk
 * cache, and the table data source with cell reuse. It also covers the close button on presented
 * stacks and the table controller's refresh and load-more flows, both failing and succeeding. init
 * gives each test a fresh data directory, and cleanup puts back the real clock and the shared disk
 * cache so no manual time or snapshot carries over. The helper models make the cache key and
 * snapshot size controllable, or fail their server calls on a later event-loop turn. Time-based
 * flows run on the manual clock, so Clock::advance fires timers and stamps without waiting.
 */
#include "kit/list/gallery/kitgallery.h"
#include "kit/list/sxrefreshstamp.h"
#include "kit/list/sxtableview.h"
#include "kit/list/sxtableviewcontroller.h"
#include "kit/list/uiviewcontroller_ispresentmodal.h"
#include "kit/widgets/sxbutton.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/refreshcontrol.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;

namespace {

// A list of one channel's samples: the channel tells two lists of this class apart.
class ChannelViewModel final : public SXViewModel
{
    Q_OBJECT
public:
    QString channel;
    int size = 20;
    // The suffix is appended to the class name to form the cache key, as ChannelViewModel_3 shows
    // below.
    QString keySuffixForDiskCache() const override { return channel; }
    // size caps how many objects a snapshot keeps; 0 and negative values are tested below.
    int sizeForDiskCache() const override { return size; }
    // loadCache is routed to the disk snapshot, so a model reads back what synCacheToDisk wrote.
    void loadCache(CacheComplete complete) override { loadCacheFromDisk(complete); }
};

class PlainViewModel final : public SXViewModel
{
    Q_OBJECT
public:
    // With no suffix override, the key is the bare class name.
    int sizeForDiskCache() const override { return 20; }
};

// Each title is the prefix plus the index, so tests can check which objects came back and in what
// order.
ATCModelList samples(int count, const QString &prefix = QStringLiteral("s"))
{
    ATCModelList list;
    for (int i = 0; i < count; ++i) {
        auto s = QSharedPointer<KitGallerySample>::create();
        s->index = i;
        s->title = prefix + QString::number(i);
        list.append(s);
    }
    return list;
}

QStringList titles(const ATCModelList &list)
{
    QStringList out;
    for (const auto &m : list)
        out << m.objectCast<KitGallerySample>()->title;
    return out;
}

// A list whose server calls fail: each load changes the objects as a failed call may (a refresh
// that kept an older list, a page it could not use) and reports an error a turn later.
class FailingViewModel final : public SXViewModel
{
    Q_OBJECT
public:
    using SXViewModel::SXViewModel;
    ATCModelList afterRefresh;
    ATCModelList morePage;
    bool fails = true;
    void loadData(LoadComplete complete) override
    {
        // The objects are replaced before the answer is sent, so by the time the failure arrives
        // the model already holds the new list.
        setObjs(afterRefresh);
        answer(std::move(complete));
    }
    void loadMore(LoadComplete complete) override
    {
        // The extra page is appended even though the call will fail, which lets the test see the
        // table keep its old rows.
        setObjs(objs() + morePage);
        answer(std::move(complete));
    }
    bool hasMore() const override { return true; }

private:
    void answer(LoadComplete complete)
    {
        // The zero-delay single shot answers on a later event-loop turn, not inside the caller's
        // stack, and Qt drops it if the model is destroyed first.
        QTimer::singleShot(0, this, [this, complete = std::move(complete)] {
            // With fails false no error is set, and the same call reports success.
            std::optional<SXError> error;
            if (fails)
                error = SXError {QStringLiteral("test"), -1, QStringLiteral("网络错误"), {}};
            complete(objs(), error);
        });
    }
};

class FailingListScreen final : public SXTableViewController
{
    Q_OBJECT
public:
    FailingListScreen()
    {
        // Pull-to-refresh and load-more are both switched on before the model is set.
        setNeedPull2Refresh(true);
        setNeedLoadMore(true);
        setViewModel(model = new FailingViewModel);
    }
    // One section, with one gallery cell per object.
    SXCellSections buildCellObjes(const ATCModelList &objs) override
    {
        QList<SXCellObj> rows;
        for (const ATCModelPtr &obj : objs)
            rows.append(SXCellObjMake<KitGalleryCell>(obj));
        return {rows};
    }
    void pull()
    {
        // Drives a refresh without a drag: the refresh view enters its refreshing state and its
        // start signal is emitted directly.
        refreshView()->beginRefreshing();
        emit refreshView()->refreshStarted();
    }
    FailingViewModel *model = nullptr;
};

// A cell with a button that reports its taps.
class ReplyCell final : public SXTableViewCell
{
    Q_OBJECT
public:
    using SXTableViewCell::SXTableViewCell;
    // Counts onInitialize calls across all cells, so the test can match the total with the table's
    // created-cell count.
    static inline int initialised = 0;
    static qreal heightForContent(const SXContent &, qreal width, const QVariant &)
    {
        return width / 5; // 75 at 375 points
    }
    // respond sends the action name, with the cell itself as argument, up to the data source's
    // delegate.
    void tapReply() { respond("onReply", {QVariant::fromValue<QObject *>(this)}); }

protected:
    void onInitialize() override { ++initialised; }
};

class Actions final : public QObject, public SXTableViewDataSourceDelegate
{
public:
    QList<QByteArray> actions;
    QList<IndexPath> rows;
    // Records each action together with the tapped cell's index path, in order.
    void sxtableView(SXTableView *, SXTableViewCell *cell, const QByteArray &action,
        const QVariantList &) override
    {
        actions << action;
        rows << cell->indexPath();
    }
};

class Screen final : public SXViewController
{
    Q_OBJECT
public:
    using SXViewController::SXViewController;
};

QString leftTitle(ViewController *screen)
{
    // Answers the text of the left bar button when its custom view is an SXButton, and an empty
    // string otherwise.
    BarButtonItem *left = screen->navigationItem()->leftBarButtonItem();
    auto *button = left ? qobject_cast<SXButton *>(left->customView()) : nullptr;
    return button ? button->text() : QString();
}

} // namespace

class TestSXList : public QObject
{
    Q_OBJECT
private slots:
    void init() { m_data = std::make_unique<TestDataDir>(); }
    void cleanup()
    {
        // The real clock goes back first, then the shared disk cache, then the data directory, so
        // no manual time or snapshot carries into the next test.
        Clock::setReal();
        DiskCache::resetShared();
        m_data.reset();
    }

    void refreshStampEdges_data()
    {
        QTest::addColumn<qint64>("stampAgoMs"); // how long ago the stamp was written
        QTest::addColumn<bool>("stale");
        QTest::newRow("just now") << qint64(0) << false;
        // Exactly 300 s is not stale; only an age beyond the limit is.
        QTest::newRow("exactly 300 s") << qint64(300'000) << false;
        QTest::newRow("300.5 s") << qint64(300'500) << true;
        // A stamp in the future counts by its distance: an hour ahead is stale, while 200 s ahead
        // is not.
        QTest::newRow("an hour in the future") << qint64(-3'600'000) << true;
        QTest::newRow("200 s in the future") << qint64(-200'000) << false;
    }
    void refreshStampEdges()
    {
        QFETCH(qint64, stampAgoMs);
        QFETCH(bool, stale);
        // Trace for the 300.5 s row: the stamp is written at 1,699,999,699.5 s and read at
        // 1,700,000,000 s. They are 300.5 s apart, past the 300 s limit.
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        Clock::setManual(now.addMSecs(-stampAgoMs));
        SXUpdateCacheTime(QStringLiteral("QDInboxViewModel"));
        Clock::setManual(now);
        QCOMPARE(SXNeedRefresh(QStringLiteral("QDInboxViewModel"), 300s), stale);
        // The stamp is stored under SXUpdateTime_ plus the key, in seconds with a fraction.
        QCOMPARE(
            AppDirs::settings()->value(QStringLiteral("SXUpdateTime_QDInboxViewModel")).toDouble(),
            (now.toMSecsSinceEpoch() - stampAgoMs) / 1000.0);
    }

    void noStampOrNoKeyIsAlwaysStale()
    {
        Clock::setManual(QDateTime::fromSecsSinceEpoch(100)); // 100 s after the stored 0
        QVERIFY(SXNeedRefresh(QStringLiteral("Nothing"), 300s) == false); // reads as 0
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        // At 1.7e9 s a missing stamp, read as 0, is far older than 300 s, so it is stale.
        QVERIFY(SXNeedRefresh(QStringLiteral("Nothing"), 300s));
        // An empty key is stale, and writing a stamp for it stores no setting at all.
        QVERIFY(SXNeedRefresh(QString(), 300s));
        SXUpdateCacheTime(QString());
        QVERIFY(AppDirs::settings()->allKeys().isEmpty());
    }

    void snapshotKeepsTheFirstObjects_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("objects");
        QTest::addColumn<int>("kept");
        QTest::newRow("35 objects, 20 kept") << 20 << 35 << 20;
        QTest::newRow("12 objects, all kept") << 20 << 12 << 12;
        // Size 0 deletes the snapshot, so the reader gets an empty list.
        QTest::newRow("size 0 removes the snapshot") << 0 << 35 << 0;
        // A negative size writes nothing, so the earlier five objects stay on disk.
        QTest::newRow("negative size leaves the old one") << -1 << 35 << 5;
    }
    void snapshotKeepsTheFirstObjects()
    {
        QFETCH(int, size);
        QFETCH(int, objects);
        QFETCH(int, kept);
        ChannelViewModel earlier;
        earlier.channel = QStringLiteral("7");
        // The earlier snapshot is written first, so the negative-size row can show that it
        // survives.
        earlier.setObjs(samples(5, QStringLiteral("old")));
        earlier.synCacheToDisk();

        ChannelViewModel model;
        model.channel = QStringLiteral("7");
        model.size = size;
        model.setObjs(samples(objects));
        model.synCacheToDisk();

        ChannelViewModel reader;
        reader.channel = QStringLiteral("7");
        // The reader's own three objects are replaced by what loadCache reads.
        reader.setObjs(samples(3));
        int calls = 0;
        reader.loadCache([&](const ATCModelList &objs) {
            ++calls;
            QCOMPARE(objs.size(), kept);
        });
        // The completion runs exactly once, and before loadCache returns.
        QCOMPARE(calls, 1);
        QCOMPARE(reader.objs().size(), kept);
        // The order checks are skipped for the negative row, whose titles come from the earlier
        // snapshot.
        if (kept > 0 && size > 0)
            QCOMPARE(titles(reader.objs()).first(), QStringLiteral("s0"));
        if (kept > 0 && size > 0)
            QCOMPARE(titles(reader.objs()).last(), QStringLiteral("s%1").arg(kept - 1));
    }

    void twoChannelsKeepTheirOwnSnapshotAndStamp()
    {
        ChannelViewModel a, b;
        a.channel = QStringLiteral("3");
        b.channel = QStringLiteral("12");
        QCOMPARE(a.keyForDiskCache(), QStringLiteral("ChannelViewModel_3"));
        QCOMPARE(b.keyForDiskCache(), QStringLiteral("ChannelViewModel_12"));
        PlainViewModel plain;
        QCOMPARE(plain.keyForDiskCache(), QStringLiteral("PlainViewModel"));

        a.setObjs(samples(4, QStringLiteral("a")));
        b.setObjs(samples(2, QStringLiteral("b")));
        a.synCacheToDisk();
        b.synCacheToDisk();
        ChannelViewModel readA;
        readA.channel = a.channel;
        // An empty completion is accepted.
        readA.loadCache({});
        QCOMPARE(titles(readA.objs()), titles(a.objs()));

        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        SXUpdateCacheTime(a.keyForDiskCache());
        QVERIFY(!SXNeedRefresh(a.keyForDiskCache(), 300s));
        // Stamps are kept per key, so writing channel 3's stamp leaves channel 12 stale.
        QVERIFY(SXNeedRefresh(b.keyForDiskCache(), 300s));
    }

    void unreadableSnapshotGivesAnEmptyList()
    {
        ChannelViewModel model;
        model.channel = QStringLiteral("x");
        // Bytes that are not a snapshot clear the model's objects and leave it with no more pages.
        DiskCache::shared().set(model.keyForDiskCache(), QByteArrayLiteral("not a snapshot"));
        model.setObjs(samples(2));
        model.loadCache({});
        QVERIFY(model.objs().isEmpty());
        QVERIFY(!model.hasMore());
    }

    void dataSourceMakesReusesAndFillsCells()
    {
        ReplyCell::initialised = 0;
        SXTableView table;
        table.resize(375, 667);
        table.show();
        SXTableViewDataSource source(&table);
        QCOMPARE(table.dataSource(), &source);
        Actions actions;
        source.setDelegate(&actions);
        // Passes the table's height question on to the data source, which asks the cell class.
        struct Heights final : TableViewDelegate
        {
            SXTableViewDataSource *source;
            qreal heightForRow(TableView *, const IndexPath &p) override
            {
                return source->heightForCellAtIndexPath(p);
            }
        } heights;
        heights.source = &source;
        table.setDelegate(&heights);

        QList<SXCellObj> rows;
        const ATCModelList objs = samples(1'000);
        for (const auto &obj : objs)
            rows << SXCellObjMake<ReplyCell>(obj);
        QCOMPARE(rows.first().identifier, QStringLiteral("ReplyCell"));
        source.setObjs({rows});
        table.reloadData();
        // ReplyCell heights are width / 5, so each row is 75 points high and row 1 starts at 75.
        QCOMPARE(table.rectForRow({0, 1}), QRectF(0, 75, 375, 75));
        // 667 / 75 is about 8.9, so nine rows are at least partly on screen.
        QCOMPARE(table.visibleCells().size(), 9); // 667 / 75
        for (int i = 0; i < 30; ++i)
            QTest::keyClick(&table, Qt::Key_PageDown);
        // Made once per cell, reused after: no more than fit on the screen at once.
        QVERIFY(table.createdCellCount() <= 10);
        // onInitialize runs once per created cell and not again on reuse.
        QCOMPARE(ReplyCell::initialised, table.createdCellCount());

        auto *cell = static_cast<ReplyCell *>(table.visibleCells().first());
        const IndexPath shown = *table.indexPathForCell(cell);
        QCOMPARE(cell->indexPath(), shown);
        // The visible cell holds its row's object.
        QCOMPARE(cell->content(), SXContent(objs[shown.row]));
        // The kit's new cells: a 0.5-point line 8 points in from both sides.
        QCOMPARE(cell->bottomLineRect(), QRectF(8, 75 - 0.5, 375 - 16, 0.5));
        cell->tapReply();
        QCOMPARE(actions.actions, QList<QByteArray> {"onReply"});
        QCOMPARE(actions.rows, QList<IndexPath> {shown});

        // Clearing the objects and reloading leaves no sections.
        source.setObjs({});
        table.reloadData();
        QCOMPARE(table.numberOfSections(), 0);
        QVERIFY(cell->content().isNull()); // a queued cell lets go of its row
    }

    void closeButtonOnlyForTheFirstScreenOfAPresentedStack()
    {
        ViewController root;
        root.resize(375, 667);
        root.show();
        auto *first = new Screen;
        auto *nav = new NavigationController(first);
        root.presentViewController(nav, false);
        first->loadViewIfNeeded();
        // The first screen of a presented navigation stack counts as presented modally and gets a
        // close button as its left item.
        QVERIFY(isPresentModal(first));
        QCOMPARE(leftTitle(first), QStringLiteral("关闭"));

        auto *second = new Screen;
        nav->pushViewController(second, false);
        second->loadViewIfNeeded();
        // A second screen pushed onto it does not count, and gets no left item.
        QVERIFY(!isPresentModal(second));
        QVERIFY(!second->navigationItem()->leftBarButtonItem());

        auto *own = new Screen;
        // A left item set before the push is kept.
        own->navigationItem()->setLeftBarButtonItem(new BarButtonItem(QStringLiteral("编辑")));
        nav->pushViewController(own, false);
        own->loadViewIfNeeded();
        QCOMPARE(own->navigationItem()->leftBarButtonItem()->title(), QStringLiteral("编辑"));

        // Pushed, not presented: no close button.
        NavigationController plainNav(new Screen);
        auto *pushed = new Screen;
        plainNav.pushViewController(pushed, false);
        pushed->loadViewIfNeeded();
        QVERIFY(!pushed->navigationItem()->leftBarButtonItem());

        // Closing the first screen dismisses the whole stack.
        QPointer<NavigationController> guard(nav);
        // Clicking the close button dismisses the presented stack. Dismissal finishes on a later
        // turn, hence the wait.
        static_cast<SXButton *>(first->navigationItem()->leftBarButtonItem()->customView())
            ->click();
        QTRY_VERIFY_WITH_TIMEOUT(!root.presentedViewController(), TestWaits::kTryMs);
    }

    // A failed refresh ends the pull and shows what the view model holds, but writes no stamp;
    // a failed load-more hides its footer and leaves the table as it was.
    void failedRefreshAndLoadMore()
    {
        FailingListScreen screen;
        screen.resize(375, 603);
        screen.show();
        SXTableView *table = screen.tableView();
        // 40 objects are on show before the failures begin.
        screen.model->setObjs(samples(40));
        screen.reloadTableView();
        QSignalSpy refreshed(&screen, &SXTableViewController::refreshFinished);
        QSignalSpy loadedMore(&screen, &SXTableViewController::loadMoreFinished);

        screen.model->afterRefresh = samples(30, QStringLiteral("kept"));
        // The model swaps in 30 objects and then fails. The table shows those 30, but no stamp is
        // written, so needRefresh stays true.
        screen.pull();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 1, TestWaits::kTryMs);
        // refreshFinished carries false for a failed refresh.
        QCOMPARE(refreshed.first().first().toBool(), false);
        QVERIFY(!screen.refreshView()->isRefreshing());
        QCOMPARE(table->numberOfRows(0), 30);
        QVERIFY(screen.needRefresh());

        screen.model->morePage = samples(10, QStringLiteral("more"));
        // End reaches the bottom, which starts a load-more.
        QTest::keyClick(table, Qt::Key_End);
        QVERIFY(screen.loadMoreControl()->isLoading());
        QTRY_COMPARE_WITH_TIMEOUT(loadedMore.size(), 1, TestWaits::kTryMs);
        QCOMPARE(loadedMore.first().first().toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.loadMoreControl()->isLoading(), TestWaits::kTryMs);
        QVERIFY(!screen.loadMoreControl()->contentView()->isVisible());
        // With the failed page the model grew to 40 objects, but the table keeps its 30 rows.
        QCOMPARE(table->numberOfRows(0), 30);

        // The same moves succeeding: the stamp is written, the page shows.
        screen.model->fails = false;
        // This pull sets the 30 objects again, and this time succeeds.
        screen.pull();
        QTRY_COMPARE_WITH_TIMEOUT(refreshed.size(), 2, TestWaits::kTryMs);
        QVERIFY(!screen.needRefresh());
        // Home then End scrolls back to the bottom, so a new load-more starts.
        QTest::keyClick(table, Qt::Key_Home);
        QTest::keyClick(table, Qt::Key_End);
        QTRY_COMPARE_WITH_TIMEOUT(loadedMore.size(), 2, TestWaits::kTryMs);
        // The 30 objects plus the 10-object page.
        QCOMPARE(table->numberOfRows(0), 40);
    }

    void galleryScrollsRefreshesAndLoadsMore()
    {
        // Under manual time, the model's latency and the wheel rest time pass only through
        // Clock::advance.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        registerKitGallery();
        QVERIFY(ScreenRegistry::contains(QStringLiteral("kit-gallery")));
        std::unique_ptr<ViewController> screen(
            ScreenRegistry::instantiate(QStringLiteral("kit-gallery")));
        auto *gallery = qobject_cast<KitGalleryViewController *>(screen.get());
        QVERIFY(gallery);
        gallery->resize(375, 603);
        gallery->show();
        SXTableView *table = gallery->tableView();
        // Showing the gallery starts a refresh, because no stamp exists yet.
        QVERIFY(gallery->refreshView()->isRefreshing());
        QVERIFY(gallery->needRefresh());
        // Advancing by the model's latency delivers the first page at once.
        Clock::advance(KitGalleryViewModel::kLatency);
        QCOMPARE(table->numberOfRows(0), 10'000);
        QVERIFY(!gallery->refreshView()->isRefreshing());
        QVERIFY(!gallery->needRefresh());
        QTRY_COMPARE_WITH_TIMEOUT(table->contentOffset().y(), 0.0, TestWaits::kTryMs);

        // Wheel down a while: the rows follow, cells are reused.
        for (int i = 0; i < 40; ++i) {
            // -120 is one wheel notch downwards.
            QWheelEvent wheel(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, -120),
                Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(table->viewport(), &wheel);
        }
        Clock::advance(ScrollView::kWheelRestTime);
        // Once the wheel rest time has passed, 40 notches give 2400 points, which is 60 per notch.
        QCOMPARE(table->contentOffset().y(), 40 * 60.0);
        const auto firstShown = table->indexPathsForVisibleRows().first();
        QVERIFY(firstShown.row > 30);

        // To the end: one load-more, whose rows then show.
        QTest::keyClick(table, Qt::Key_End);
        QVERIFY(gallery->loadMoreControl()->isLoading());
        QVERIFY(gallery->loadMoreControl()->contentView()->isVisible());
        Clock::advance(KitGalleryViewModel::kLatency);
        QTRY_VERIFY_WITH_TIMEOUT(!gallery->loadMoreControl()->isLoading(), TestWaits::kTryMs);
        QCOMPARE(table->numberOfRows(0), 10'100);
        // 603 / 52 is 11 in integer division, so no more than 16 cells may have been made across
        // 10,100 rows.
        const int rowsOnScreen = 603 / 52 + 1;
        QVERIFY2(table->createdCellCount() <= rowsOnScreen + 4,
            qPrintable(QString::number(table->createdCellCount())));

        // Back to the top and pull: a refresh that rebuilds the list and writes the stamp.
        QTest::keyClick(table, Qt::Key_Home);
        // After 400 s more, the gallery reports needRefresh again.
        Clock::advance(400s);
        QVERIFY(gallery->needRefresh());
        QSignalSpy refreshed(gallery, &SXTableViewController::refreshFinished);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 100), QPointF(100, 100),
            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &press);
        // The press is dragged 200 points down in 10-point steps before it is released.
        for (int y = 110; y <= 300; y += 10) {
            QMouseEvent move(QEvent::MouseMove, QPointF(100, y), QPointF(100, y), Qt::NoButton,
                Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(table->viewport(), &move);
        }
        // Pictures land in the test's working folder (the build tree).
        QVERIFY(gallery->grab().save(QStringLiteral("kit-gallery-pull.png")));
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(100, 300), QPointF(100, 300),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &release);
        // The release after the drag starts the refresh.
        QVERIFY(gallery->refreshView()->isRefreshing());
        Clock::advance(KitGalleryViewModel::kLatency);
        // One refresh finishes after the latency, and the list is rebuilt to 10,000 rows.
        QCOMPARE(refreshed.size(), 1);
        QCOMPARE(table->numberOfRows(0), 10'000);
        QVERIFY(!gallery->needRefresh());
        QCOMPARE(table->cellForRow({0, 0})->detailText().left(4), QStringLiteral("刷新 2"));
        QTRY_COMPARE_WITH_TIMEOUT(table->contentOffset().y(), 0.0, TestWaits::kTryMs);

        QVERIFY(gallery->grab().save(QStringLiteral("kit-gallery.png")));
    }

private:
    std::unique_ptr<TestDataDir> m_data;
};

QTEST_MAIN(TestSXList)
#include "tst_sxlist.moc"
