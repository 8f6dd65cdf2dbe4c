/*
 * Exercises the kit's base screens: ending editing when the user taps outside a field, the refresh
 * list's header and footer flags, and the finish path, which reloads the table on the main loop
 * even when called from another thread. It also covers the HUD helpers and the hints, whose
 * two-second lifetimes run on the manual clock. Two small subclasses supply a counting list and a
 * form with a field and a button. cleanup restores the real clock after the hint test switches it
 * to manual.
 */
#include "chat/kit/base/lumorefreshtableviewcontroller.h"
#include "chat/kit/base/lumoviewcontroller.h"
#include "chat/kit/base/uiviewcontroller_hud.h"
#include "platform/core/clock.h"
#include "platform/ui/hintindicator.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/table/refreshcontrol.h"
#include "support/waits.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A list screen that counts its refresh hooks and lists a few rows.
class CountingList final : public LumoRefreshTableViewController
{
public:
    // The hooks count refreshes here. rows feeds numberOfRows, so a reload shows whatever count
    // the test set before finishing.
    int headerRefreshes = 0;
    int footerRefreshes = 0;
    int rows = 0;
    int numberOfRows(TableView *, int) override { return rows; }

protected:
    void tableViewDidTriggerHeaderRefresh() override { ++headerRefreshes; }
    void tableViewDidTriggerFooterRefresh() override { ++footerRefreshes; }
};

// A plain kit screen with a field and a button.
class FormScreen final : public LumoViewController
{
public:
    QLineEdit *field = nullptr;
    QPushButton *button = nullptr;

protected:
    // The base viewDidLoad runs first. Then comes a vertical layout of field, button and a stretch
    // that fills the rest.
    void viewDidLoad() override
    {
        LumoViewController::viewDidLoad();
        auto *layout = new QVBoxLayout(this);
        field = new QLineEdit(this);
        button = new QPushButton(u"确定"_s, this);
        layout->addWidget(field);
        layout->addWidget(button);
        layout->addStretch();
    }
};

} // namespace

class TestLumoBaseScreens : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { Clock::setReal(); }

    void tapOutsideTheFieldEndsEditing()
    {
        PhoneWindow window;
        auto *screen = new FormScreen;
        window.setRootViewController(screen);
        window.makeKeyAndVisible();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Ending editing on tap is on by default.
        QVERIFY(screen->endEditingWhenTap());

        screen->field->setFocus();
        QTRY_VERIFY_WITH_TIMEOUT(screen->field->hasFocus(), TestWaits::kTryMs);
        QTest::mouseClick(screen->field, Qt::LeftButton); // a tap into the field keeps it
        QVERIFY(screen->field->hasFocus());
        // (100, 500) lands in the stretch below the field and button, outside both widgets.
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(100, 500));
        QVERIFY(!screen->field->hasFocus());

        // Turning the flag off removes the recogniser, so the same tap no longer takes the focus
        // away.
        screen->setEndEditingWhenTap(false);
        QVERIFY(!screen->tapRecognizer());
        screen->field->setFocus();
        QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(100, 500));
        QVERIFY(screen->field->hasFocus());
    }

    void refreshFlagsActOnlyOnceTheTableExists()
    {
        CountingList list;
        list.setShowRefreshHeader(true); // no table yet: loading clears the flag
        QVERIFY(list.showRefreshHeader());
        list.loadViewIfNeeded();
        QVERIFY(!list.showRefreshHeader());
        QVERIFY(!list.refreshHeader());
        // A loaded list starts at page 0, with the controller itself as the table's data source.
        QCOMPARE(list.page(), 0);
        QCOMPARE(list.tableView()->dataSource(), &list);

        list.setShowRefreshHeader(true);
        QPointer<RefreshControl> first = list.refreshHeader();
        QVERIFY(first);
        list.setShowRefreshHeader(true); // unchanged: no second header
        QCOMPARE(list.refreshHeader(), first.data());
        list.setShowRefreshHeader(false);
        // Turning the header off and on again installs a new header but does not remove the old
        // one. Two RefreshControls are then under the table.
        list.setShowRefreshHeader(true);
        QVERIFY(list.refreshHeader() != first.data());
        QVERIFY(first); // the earlier header stays installed
        QCOMPARE(list.tableView()->findChildren<RefreshControl *>().size(), 2);

        list.setShowRefreshFooter(true);
        QVERIFY(list.refreshFooter());
    }

    void headerRefreshRunsTheHookAndFinishingReloadsAndEnds()
    {
        CountingList list;
        list.resize(375, 600);
        list.loadViewIfNeeded();
        list.autoTriggerHeaderRefresh(); // no header: nothing
        QCOMPARE(list.headerRefreshes, 0);
        list.setShowRefreshHeader(true);
        list.autoTriggerHeaderRefresh();
        QCOMPARE(list.headerRefreshes, 1);
        // The header's own refreshStarted signal also runs the hook, which raises the count to 2.
        emit list.refreshHeader()->refreshStarted();
        QCOMPARE(list.headerRefreshes, 2);

        list.refreshHeader()->beginRefreshing();
        // Rows become 3 before finishing. Both the reload and the end of refreshing are queued on
        // the main loop, so right after the call the table still shows 0 rows and the header is
        // still refreshing.
        list.rows = 3;
        list.tableViewDidFinishTriggerHeader(true, true);
        QCOMPARE(list.tableView()->numberOfRows(0), 0); // done later, on the main loop
        QVERIFY(list.refreshHeader()->isRefreshing());
        QTRY_COMPARE_WITH_TIMEOUT(list.tableView()->numberOfRows(0), 3, TestWaits::kTryMs);
        QVERIFY(!list.refreshHeader()->isRefreshing());
        // Rows default to a height of 50.
        QCOMPARE(list.heightForRow(list.tableView(), IndexPath {0, 0}), 50);
    }

    void finishingFromAnotherThreadRunsOnTheMainThread()
    {
        CountingList list;
        list.loadViewIfNeeded();
        list.rows = 2;
        // Finishing on a plain std::thread still reloads on the main thread. QTRY spins the event
        // loop until the queued reload runs.
        std::thread worker([&list] { list.tableViewDidFinishTriggerHeader(false, true); });
        worker.join();
        QTRY_COMPARE_WITH_TIMEOUT(list.tableView()->numberOfRows(0), 2, TestWaits::kTryMs);
    }

    void hudIsTheLastIndicatorAndHidesAlone()
    {
        QWidget screen;
        screen.resize(375, 667);
        QVERIFY(!hud(&screen));
        hideHud(&screen); // none: nothing happens
        // Both HUDs stay on the widget. hud() returns the latest one, and hideHud dismisses only
        // that one.
        HintIndicator *first = showHudInView(&screen, &screen, u"加载中"_s);
        HintIndicator *second = showHudInView(&screen, &screen, u"发送中"_s);
        QCOMPARE(hud(&screen), second);
        QCOMPARE(second->mode(), HintIndicator::Mode::Busy);
        hideHud(&screen);
        QVERIFY(second->isDismissed());
        QVERIFY(!first->isDismissed());
    }

    void hintsShowOnTheKeyWindowForTwoSecondsEach()
    {
        // With the manual clock, hint lifetimes advance only through Clock::advance.
        Clock::setManual(QDateTime::currentDateTimeUtc());
        PhoneWindow window;
        window.setRootViewController(new LumoViewController);
        window.makeKeyAndVisible();
        HintIndicator *first = showHint(u"图片太大了，换个小点的"_s);
        Clock::advance(1s);
        // The second hint is shown one second after the first, with an extra argument of -180.
        HintIndicator *second = showHint(u"发送失败"_s, -180);
        QVERIFY(first && second);
        QCOMPARE(first->parentWidget(), &window);
        QCOMPARE(first->mode(), HintIndicator::Mode::Text);
        // Hints let mouse events pass through to the window beneath.
        QVERIFY(first->testAttribute(Qt::WA_TransparentForMouseEvents));
        QCOMPARE(HintIndicator::hintsOnView(&window).size(), 2);
        QPointer<HintIndicator> guardFirst = first;
        QPointer<HintIndicator> guardSecond = second;
        // At two seconds the first hint, shown at zero, is dismissed or already deleted. The
        // second hint, shown at one second, lasts until three.
        Clock::advance(1s);
        QVERIFY(!guardFirst || guardFirst->isDismissed());
        QVERIFY(guardSecond && !guardSecond->isDismissed());
        Clock::advance(1s);
        QVERIFY(!guardSecond || guardSecond->isDismissed());
    }
};

QTEST_MAIN(TestLumoBaseScreens)
#include "tst_lumobasescreens.moc"
