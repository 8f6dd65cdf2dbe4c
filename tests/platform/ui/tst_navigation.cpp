/*
 * Drives the navigation stack, modal presentation, segues and bar button items on a PhoneWindow.
 * LoggingScreen appends each lifecycle call to a list the test owns, so the tests compare the
 * exact order of load, appear and disappear calls for pushes, pops, presents and dismisses.
 * Animations are off for the whole run; the tests that switch them on switch them off again before
 * returning. ScreenRegistry is cleared after every test, because its names and routes are global
 * and would otherwise carry over into the next test.
 */
#include "platform/ui/animations.h"
#include "platform/ui/navigationbar.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "support/waits.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Writes every lifecycle call into a shared log as "<name>.<call>".
class LoggingScreen : public ViewController
{
    Q_OBJECT
public:
    // The log is held by pointer and not owned, so it must outlive the screen. The name doubles as
    // the title, so the bar's title text shows which screen is on top.
    LoggingScreen(const QString &name, QStringList *log)
        : m_name(name)
        , m_log(log)
    {
        setTitle(name);
    }

    QString name() const { return m_name; }
    // Counts viewDidLoad calls, so a test can prove that returning to a screen does not load it
    // again.
    int loads = 0;

protected:
    void viewDidLoad() override
    {
        ++loads;
        *m_log << m_name + u".load"_s;
    }
    void viewWillAppear(bool) override { *m_log << m_name + u".willAppear"_s; }
    void viewDidAppear(bool) override { *m_log << m_name + u".didAppear"_s; }
    void viewWillDisappear(bool) override { *m_log << m_name + u".willDisappear"_s; }
    void viewDidDisappear(bool) override { *m_log << m_name + u".didDisappear"_s; }

private:
    QString m_name;
    QStringList *m_log;
};

// A source screen for segues. allow answers shouldPerformSegue, and prepareForSegue records the
// identifier and retitles the destination, so the test can spot the destination on the stack.
class QDSourceViewController final : public LoggingScreen
{
    Q_OBJECT
public:
    explicit QDSourceViewController(QStringList *log)
        : LoggingScreen(u"source"_s, log)
    { }
    bool allow = true;
    QString preparedFor;

protected:
    // Returning false stops triggerSegue; as the segue test shows, it does not stop performSegue.
    bool shouldPerformSegue(const QString &, QObject *) override { return allow; }
    void prepareForSegue(const StoryboardSegue &segue, QObject *) override
    {
        preparedFor = segue.identifier;
        // The new title lets the test find this exact destination by title once it is on the
        // stack.
        segue.destination->setTitle(u"prepared"_s);
    }
};

} // namespace

// A screen whose content arrives later, as a request's answer would.
class LoadingScreen final : public ViewController
{
    Q_OBJECT
public:
    // Makes contentLoaded wait for markContentLoaded instead of firing when the screen first
    // appears.
    LoadingScreen() { setLoadsContent(true); }
};

// Makes its widgets when it loads, as most screens do: one to show, one it hides.
class BuildingScreen final : public ViewController
{
    Q_OBJECT
public:
    QLabel *shown = nullptr;
    QLabel *hidden = nullptr;

protected:
    // Widgets made here must come out visible on both roads a screen takes to its first load: the
    // window's first show and a push.
    void viewDidLoad() override
    {
        shown = new QLabel(u"shown"_s, this);
        hidden = new QLabel(u"hidden"_s, this);
        // Hidden on purpose. Whatever shows the screen must not show a child that the screen
        // itself hid.
        hidden->hide();
    }
};

class TestNavigation : public QObject
{
    Q_OBJECT
private slots:
    // Keeps pushes, pops and presents instant unless a test asks otherwise, so their effects are
    // visible as soon as the call returns.
    void initTestCase() { Animations::setEnabled(false); }
    // Clears the global registrations so one test's names and routes cannot serve another test.
    void cleanup() { ScreenRegistry::clear(); }

    void pushAndPopCallTheLifecycleInOrder()
    {
        QStringList log;
        PhoneWindow window;
        auto *a = new LoggingScreen(u"a"_s, &log);
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        QVERIFY(log.isEmpty()); // loads when it first shows
        window.show();
        // Once shown, the root screen loads and appears in one pass: load, then will, then did.
        QCOMPARE(log, (QStringList {u"a.load"_s, u"a.willAppear"_s, u"a.didAppear"_s}));

        log.clear();
        auto *b = new LoggingScreen(u"b"_s, &log);
        nav->pushViewController(b, false);
        // For a push, the new screen loads first. Then the will-calls run, old screen before new,
        // then the did-calls in the same order.
        QCOMPARE(log,
            (QStringList {u"b.load"_s, u"a.willDisappear"_s, u"b.willAppear"_s, u"a.didDisappear"_s,
                u"b.didAppear"_s}));
        QCOMPARE(b->navigationController(), nav);
        QCOMPARE(nav->topViewController(), b);
        QVERIFY(b->isVisible());
        QVERIFY(!a->isVisible());
        QCOMPARE(nav->navigationBar()->titleText(), u"b"_s);
        // With two screens on the stack, the bar gets a back button.
        QVERIFY(nav->navigationBar()->backButton());

        // The back button pops.
        log.clear();
        // The QPointer turns null when the popped screen is deleted; the last check waits on that.
        QPointer<LoggingScreen> popped = b;
        QTest::mouseClick(nav->navigationBar()->backButton(), Qt::LeftButton);
        // Same shape as a push, with the roles swapped. a only appears again and does not reload.
        QCOMPARE(log,
            (QStringList {
                u"b.willDisappear"_s, u"a.willAppear"_s, u"b.didDisappear"_s, u"a.didAppear"_s}));
        QCOMPARE(nav->viewControllers(), (QList<ViewController *> {a}));
        QVERIFY(!nav->navigationBar()->backButton());
        // Still 1: showing a again did not call viewDidLoad a second time.
        QCOMPARE(a->loads, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!popped, TestWaits::kTryMs); // deleted later
    }

    void widgetsMadeOnLoadShowOnEveryRoad()
    {
        // The first screen of a window loads only when Qt shows it; a pushed one before.
        PhoneWindow window;
        auto *first = new BuildingScreen;
        auto *nav = new NavigationController(first);
        window.setRootViewController(nav);
        window.show();
        // shown stays null until viewDidLoad runs, so the first half of each check also proves
        // that the screen loaded.
        QVERIFY(first->shown && first->shown->isVisible());
        QVERIFY(!first->hidden->isVisible());

        auto *pushed = new BuildingScreen;
        nav->pushViewController(pushed, false);
        QVERIFY(pushed->shown && pushed->shown->isVisible());
        QVERIFY(!pushed->hidden->isVisible());
    }

    void screensSayOnceWhenTheyHaveLoaded()
    {
        PhoneWindow window;
        auto *plain = new ViewController;
        auto *nav = new NavigationController(plain);
        window.setRootViewController(nav);
        QSignalSpy plainLoaded(plain, &ViewController::contentLoaded);
        QVERIFY(!plain->isContentLoaded());
        window.show();
        // A screen that loads nothing has loaded once it has appeared.
        QCOMPARE(plainLoaded.size(), 1);
        QVERIFY(plain->isContentLoaded());

        // A loading screen waits for its content, even after it has appeared.
        auto *loading = new LoadingScreen;
        // Created before the push, the spy catches any signal sent during the push itself.
        QSignalSpy loadingLoaded(loading, &ViewController::contentLoaded);
        nav->pushViewController(loading, false);
        // The screen has appeared, yet no signal has fired, because setLoadsContent(true) makes
        // appearing not enough.
        QVERIFY(loading->isAppeared());
        QCOMPARE(loadingLoaded.size(), 0);
        loading->markContentLoaded();
        QCOMPARE(loadingLoaded.size(), 1);
        loading->markContentLoaded(); // a reload says it again: nothing new
        // Popping makes plain appear again; its count staying at 1 shows that only the first
        // appearance counts.
        nav->popViewController(false);
        QCOMPARE(plainLoaded.size(), 1); // appearing again is not loading again
        QCOMPARE(loadingLoaded.size(), 1);

        // Content that is there before the screen appears counts when it appears.
        auto *early = new LoadingScreen;
        QSignalSpy earlyLoaded(early, &ViewController::contentLoaded);
        // Marked before the push: no signal yet, because the screen has not appeared. The push
        // then emits exactly once.
        early->markContentLoaded();
        QCOMPARE(earlyLoaded.size(), 0);
        nav->pushViewController(early, false);
        QCOMPARE(earlyLoaded.size(), 1);
    }

    void popToRootSkipsTheMiddleScreens()
    {
        QStringList log;
        PhoneWindow window;
        auto *a = new LoggingScreen(u"a"_s, &log);
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.show();
        nav->pushViewController(new LoggingScreen(u"b"_s, &log), false);
        nav->pushViewController(new LoggingScreen(u"c"_s, &log), false);
        log.clear();
        // Both b and c come back. Only the visible top c and the root a get lifecycle calls; b was
        // covered and gets none.
        QCOMPARE(nav->popToRootViewController(false).size(), 2);
        QCOMPARE(log,
            (QStringList {
                u"c.willDisappear"_s, u"a.willAppear"_s, u"c.didDisappear"_s, u"a.didAppear"_s}));
        // With only the root left, popping returns null.
        QCOMPARE(nav->popViewController(false), nullptr); // the root stays
    }

    void animatedPushEndsWhenTheSlideEnds()
    {
        // Switched on for this test only; the last line switches it off so later tests stay
        // instant.
        Animations::setEnabled(true);
        QStringList log;
        PhoneWindow window;
        auto *nav = new NavigationController(new LoggingScreen(u"a"_s, &log));
        window.setRootViewController(nav);
        window.show();
        log.clear();
        nav->pushViewController(new LoggingScreen(u"b"_s, &log), true);
        // An animated push returns while the slide is still running, so b has not yet had
        // didAppear.
        QVERIFY(nav->isTransitioning());
        QVERIFY(!log.contains(u"b.didAppear"_s));
        // Spins the event loop until the slide ends and didAppear arrives, or the shared timeout
        // runs out.
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(u"b.didAppear"_s), TestWaits::kTryMs);
        QVERIFY(!nav->isTransitioning());
        // A push during a running slide first brings that slide to its end.
        log.clear();
        nav->pushViewController(new LoggingScreen(u"c"_s, &log), true);
        nav->pushViewController(new LoggingScreen(u"d"_s, &log), true);
        // The second push finishes the running slide first, so c completes its appearance before
        // it starts to leave for d.
        QVERIFY(log.indexOf(u"c.didAppear"_s) < log.indexOf(u"c.willDisappear"_s));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(u"d.didAppear"_s), TestWaits::kTryMs);
        Animations::setEnabled(false);
    }

    // Runs the same test once instant and once animated.
    void presentAndDismissRunTheirCompletionOnce_data()
    {
        QTest::addColumn<bool>("animated");
        QTest::newRow("instant") << false;
        QTest::newRow("animated") << true;
    }

    void presentAndDismissRunTheirCompletionOnce()
    {
        QFETCH(bool, animated);
        // Sets the global switch to match the row, so the present and dismiss below follow it.
        Animations::setEnabled(animated);
        QStringList log;
        PhoneWindow window;
        auto *a = new LoggingScreen(u"a"_s, &log);
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.show();
        log.clear();

        auto *modal = new LoggingScreen(u"m"_s, &log);
        auto *modalNav = new NavigationController(modal);
        int presented = 0;
        // The completion counter is checked again at the end, after a wait, to catch any second
        // run.
        a->presentViewController(modalNav, animated, [&] { ++presented; });
        QTRY_COMPARE_WITH_TIMEOUT(presented, 1, TestWaits::kTryMs);
        // A screen inside a navigation controller presents through it.
        QCOMPARE(modal->presentingViewController(), nav);
        QCOMPARE(a->presentedViewController(), modalNav);
        // The presented stack covers the whole window.
        QCOMPARE(modalNav->geometry(), window.rect());
        // Presenting follows the push order: the presented top loads, then the will-calls run old
        // then new, then the did-calls.
        QCOMPARE(log,
            (QStringList {u"m.load"_s, u"a.willDisappear"_s, u"m.willAppear"_s, u"a.didDisappear"_s,
                u"m.didAppear"_s}));

        // Presenting again while something is presented is refused.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"already presenting"_s));
        // The refused screen is deleted, which the QPointer shows. Its completion never runs, as
        // the check at the end confirms.
        QPointer<LoggingScreen> refused = new LoggingScreen(u"x"_s, &log);
        int refusedCompletions = 0;
        a->presentViewController(refused, false, [&] { ++refusedCompletions; });
        QTRY_VERIFY_WITH_TIMEOUT(!refused, TestWaits::kTryMs);

        log.clear();
        int dismissed = 0;
        QPointer<NavigationController> gone = modalNav;
        // Called on the presented screen itself, not on its presenter; it still takes down
        // modalNav, the stack it sits in.
        modal->dismissViewController(animated, [&] { ++dismissed; });
        QTRY_COMPARE_WITH_TIMEOUT(dismissed, 1, TestWaits::kTryMs);
        QCOMPARE(log,
            (QStringList {
                u"m.willDisappear"_s, u"a.willAppear"_s, u"m.didDisappear"_s, u"a.didAppear"_s}));
        QCOMPARE(a->presentedViewController(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(!gone, TestWaits::kTryMs);
        // In the animated row, 400 ms gives a late second completion time to run before the counts
        // are checked.
        QTest::qWait(animated ? 400 : 0);
        QCOMPARE(presented, 1);
        QCOMPARE(dismissed, 1);
        QCOMPARE(refusedCompletions, 0);
        Animations::setEnabled(false);
    }

    void firstScreenOfAPresentedStackLoadsAsPresented()
    {
        PhoneWindow window;
        auto *home = new ViewController;
        window.setRootViewController(home);
        window.show();
        struct Probe final : ViewController
        {
            ViewController *presenterAtLoad = nullptr;
            // Records the presenter during the first load; seeing home shows the stack was already
            // presented when its first screen loaded.
            void viewDidLoad() override { presenterAtLoad = presentingViewController(); }
        };
        auto *first = new Probe;
        home->presentViewController(new NavigationController(first), false);
        QCOMPARE(first->presenterAtLoad, home);
    }

    void dismissTakesNestedPresentationsAlong()
    {
        QStringList log;
        PhoneWindow window;
        auto *a = new LoggingScreen(u"a"_s, &log);
        window.setRootViewController(a);
        window.show();
        auto *b = new LoggingScreen(u"b"_s, &log);
        auto *c = new LoggingScreen(u"c"_s, &log);
        a->presentViewController(b, false);
        b->presentViewController(c, false);
        QCOMPARE(window.topViewController(), c);
        log.clear();
        QPointer<LoggingScreen> pb = b, pc = c;
        int done = 0;
        // Dismissing from a, the bottom presenter, closes both b and c. Without animation, the
        // completion has already run when the call returns.
        a->dismissViewController(false, [&] { ++done; });
        QCOMPARE(done, 1);
        QCOMPARE(log,
            (QStringList {
                u"c.willDisappear"_s, u"a.willAppear"_s, u"c.didDisappear"_s, u"a.didAppear"_s}));
        // Both screens are deleted later, not inside the dismiss call.
        QTRY_VERIFY_WITH_TIMEOUT(!pb && !pc, TestWaits::kTryMs);
        QCOMPARE(window.topViewController(), a);
    }

    void completionIsDroppedWithItsContext()
    {
        PhoneWindow window;
        auto *a = new ViewController;
        window.setRootViewController(a);
        window.show();
        // Animated, so the completion is due after the block below has already destroyed context.
        Animations::setEnabled(true);
        bool ran = false;
        {
            QObject context;
            // This overload ties the completion to context; destroying context drops the
            // completion.
            a->presentViewController(new ViewController, true, &context, [&] { ran = true; });
        }
        // 450 ms gives the animated present time to end. The presentation itself still takes
        // place; only its completion is dropped.
        QTest::qWait(450);
        QVERIFY(!ran);
        QVERIFY(a->presentedViewController());
        Animations::setEnabled(false);
    }

    void registryAnswersNullForUnknownNames()
    {
        QStringList log;
        ScreenRegistry::registerScreen(
            u"QDFooViewController"_s, [&log] { return new LoggingScreen(u"foo"_s, &log); });
        QVERIFY(ScreenRegistry::contains(u"QDFooViewController"_s));
        // instantiate hands back a new screen that the caller owns, hence the unique_ptr.
        std::unique_ptr<ViewController> made(ScreenRegistry::instantiate(u"QDFooViewController"_s));
        QVERIFY(made);
        QCOMPARE(made->title(), u"foo"_s);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no screen registered"_s));
        // An unknown name and an empty name each return null with a warning. Each ignoreMessage
        // also requires that warning to appear.
        QCOMPARE(ScreenRegistry::instantiate(u"QDBarViewController"_s), nullptr);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"no screen registered"_s));
        QCOMPARE(ScreenRegistry::instantiate(QString()), nullptr);
    }

    void seguesFollowTheirRoutes()
    {
        QStringList log;
        ScreenRegistry::registerScreen(
            u"QDDestViewController"_s, [&log] { return new LoggingScreen(u"dest"_s, &log); });
        // A push route keyed by the source's class name and the segue identifier.
        ScreenRegistry::registerRoute(u"QDSourceViewController"_s, u"detail"_s,
            {u"QDDestViewController"_s, ScreenRegistry::SegueKind::Push, {}});
        // Registered with an empty source name, yet performSegue from QDSourceViewController finds
        // it below.
        ScreenRegistry::registerRoute(QString(), u"about"_s,
            {u"QDDestViewController"_s, ScreenRegistry::SegueKind::Modal, {}});
        int customRuns = 0;
        // A custom segue hands the segue to this function instead of pushing or presenting the
        // destination.
        ScreenRegistry::registerRoute(QString(), u"gate"_s,
            {u"QDDestViewController"_s, ScreenRegistry::SegueKind::Custom,
                [&customRuns](const StoryboardSegue &) { ++customRuns; }});

        PhoneWindow window;
        auto *source = new QDSourceViewController(&log);
        auto *nav = new NavigationController(source);
        window.setRootViewController(nav);
        window.show();

        // triggerSegue asks shouldPerformSegue first. allow is true, so dest is pushed after
        // prepareForSegue has retitled it.
        QVERIFY(source->triggerSegue(u"detail"_s, nullptr));
        QCOMPARE(source->preparedFor, u"detail"_s);
        QCOMPARE(nav->topViewController()->title(), u"prepared"_s);
        nav->popViewController(false);

        source->allow = false;
        // With allow false, the trigger is refused and the stack keeps its single screen.
        QVERIFY(!source->triggerSegue(u"detail"_s, nullptr));
        QCOMPARE(nav->viewControllers().size(), 1);
        QVERIFY(source->performSegue(u"detail"_s, nullptr)); // the programmatic call always goes
        nav->popViewController(false);

        // The about route is modal, so the destination is presented, not pushed.
        QVERIFY(source->performSegue(u"about"_s, nullptr));
        QVERIFY(source->presentedViewController());
        source->dismissViewController(false);

        // A custom segue that shows nothing leaves no destination behind.
        QVERIFY(source->performSegue(u"gate"_s, nullptr));
        // The function ran once, and no destination was pushed or presented.
        QCOMPARE(customRuns, 1);
        QCOMPARE(nav->viewControllers().size(), 1);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"has no segue"_s));
        // An identifier with no route returns false and logs a warning.
        QVERIFY(!source->performSegue(u"nowhere"_s, nullptr));
    }

    void barItemsRunTheirActions()
    {
        PhoneWindow window;
        auto *a = new ViewController;
        a->setTitle(u"标题"_s);
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.show();
        int taps = 0;
        auto *right = new BarButtonItem(u"提交"_s);
        // The action is tied to a as its context.
        right->setAction(a, [&] { ++taps; });
        a->navigationItem()->setRightBarButtonItem(right);
        const auto rights = nav->navigationBar()->rightWidgets();
        QCOMPARE(rights.size(), 1);
        // The right item's widget is a button; one click runs the action once.
        QTest::mouseClick(qobject_cast<QAbstractButton *>(rights.first()), Qt::LeftButton);
        QCOMPARE(taps, 1);
        QCOMPARE(nav->navigationBar()->titleText(), u"标题"_s);

        // A left item replaces the back button; hiding the back button removes it.
        auto *b = new ViewController;
        nav->pushViewController(b, false);
        QVERIFY(nav->navigationBar()->backButton());
        // The bar follows the item at once: hiding takes effect without a new push.
        b->navigationItem()->setHidesBackButton(true);
        QVERIFY(!nav->navigationBar()->backButton());
        b->navigationItem()->setHidesBackButton(false);
        // Showing the back button again but setting a left item still leaves no back button.
        b->navigationItem()->setLeftBarButtonItem(new BarButtonItem(u"关闭"_s));
        QVERIFY(!nav->navigationBar()->backButton());
        QCOMPARE(nav->navigationBar()->leftWidgets().size(), 1);
    }

    // A custom view on the right gets a fixed spacer of width -11 in front of it. The bar's right
    // inset is 16, so the view ends at barWidth - 16 + 11; on a bar 375 wide, that is 370 instead
    // of 359.
    void customViewItemsSitElevenPointsCloserToTheEdge()
    {
        PhoneWindow window;
        auto *a = new ViewController;
        auto *nav = new NavigationController(a);
        window.setRootViewController(nav);
        window.show();
        NavigationItem *item = a->navigationItem();
        NavigationBar *bar = nav->navigationBar();
        const int barWidth = bar->width();

        auto *closeView = new QWidget;
        closeView->resize(40, 30);
        auto *custom = BarButtonItem::withCustomView(closeView);
        item->setRightBarButtonItem(custom);
        // Two items: the spacer first, then the custom item, which is still what
        // rightBarButtonItem returns.
        QCOMPARE(item->rightBarButtonItems().size(), 2);
        BarButtonItem *spacer = item->rightBarButtonItems().first();
        QVERIFY(spacer->isFixedSpace());
        QCOMPARE(spacer->width(), -11);
        QCOMPARE(item->rightBarButtonItem(), custom);
        // The spacer adds no widget of its own to the bar.
        QCOMPARE(bar->rightWidgets(), QList<QWidget *> {closeView});
        // QRect::right() is one less than the edge, hence the + 1.
        QCOMPARE(closeView->geometry().right() + 1, barWidth - 16 + 11);
        // Setting it again keeps the same spacer.
        item->setRightBarButtonItem(custom);
        // Setting the same item again reuses the same spacer object instead of adding a second
        // one.
        QCOMPARE(item->rightBarButtonItems(), (QList<BarButtonItem *> {spacer, custom}));

        // A plain item gets no spacer and stands 16 points in.
        auto *plain = new BarButtonItem(u"提交"_s);
        item->setRightBarButtonItem(plain);
        QCOMPARE(item->rightBarButtonItems(), QList<BarButtonItem *> {plain});
        // Here the widget ends at exactly barWidth - 16.
        QCOMPARE(bar->rightWidgets().first()->geometry().right() + 1, barWidth - 16);

        // A list that starts with a custom view gets the spacer before it; at the left too.
        auto *leftView = new QWidget;
        leftView->resize(30, 30);
        auto *leftCustom = BarButtonItem::withCustomView(leftView);
        auto *leftPlain = new BarButtonItem(u"编辑"_s);
        item->setLeftBarButtonItems({leftCustom, leftPlain});
        QCOMPARE(item->leftBarButtonItems().size(), 3);
        QVERIFY(item->leftBarButtonItems().first()->isFixedSpace());
        QCOMPARE(item->leftBarButtonItem(), leftCustom);
        QCOMPARE(bar->leftWidgets().size(), 2);
        // The left side mirrors the right: leftView starts 16 - 11 = 5 points in. The next widget
        // follows straight after its 30-point width, at 35.
        QCOMPARE(leftView->x(), 16 - 11);
        QCOMPARE(bar->leftWidgets().at(1)->x(), 16 - 11 + 30);
        // A list that starts with a plain item is set as given.
        item->setLeftBarButtonItems({leftPlain, leftCustom});
        // A plain first item gets no spacer, even though a custom view follows it.
        QCOMPARE(item->leftBarButtonItems(), (QList<BarButtonItem *> {leftPlain, leftCustom}));

        // Switched off, a custom view is set as it is.
        item->setAutoAddSpace(false);
        // With setAutoAddSpace(false) on this item, needAddSpace is false and a custom view is
        // stored alone.
        QVERIFY(!item->needAddSpace());
        auto *another = BarButtonItem::withCustomView(new QWidget);
        item->setRightBarButtonItem(another);
        QCOMPARE(item->rightBarButtonItems(), QList<BarButtonItem *> {another});
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
