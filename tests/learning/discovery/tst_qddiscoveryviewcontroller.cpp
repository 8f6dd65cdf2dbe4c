/*
 * Checks the discovery screen: its rows are the channels of the cached modules, then the training
 * entry unless the learner has an internal account, and a tap opens the channel or one of the
 * training entry's roads. Each test gets a fresh HomeFixture and recording screens registered
 * under the names the controller opens, so a test can tell which screen appeared. Modules and
 * sign-in must be set before open(), since the list is built once when the screen appears.
 */
#include "learning/home/hometestsupport.h"

#include "api/model/home.h"
#include "kit/categories/diskcache_helper.h"
#include "kit/list/sxtableview.h"
#include "learning/discovery/discoverytableviewcell.h"
#include "learning/discovery/qddiscoveryviewcontroller.h"
#include "learning/home/qdstartupsync.h"
#include "platform/ui/actionsheet.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "support/fakes/recordingscreen.h"
#include "support/waits.h"

#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Two discovery channels: one with a picture on the server, one with a picture of the app.
const QByteArray kModules
    = R"({"discovery_area":[)"
      R"({"id":"d1","name":"行业资讯","desc":"每日更新","image_url":"http:\/\/127.0.0.1:9/p.png"},)"
      R"({"id":"d2","name":"名师讲堂","desc":"听名师","image_url":"home_teacher"}]})";

// Channel names in row order, so one comparison checks both the rows and their order.
QStringList names(const QList<QSharedPointer<QDCommonChannel>> &rows)
{
    QStringList list;
    for (const auto &row : rows)
        list << row->name;
    return list;
}
} // namespace

// The discovery list comes from the cached modules once, plus the training-plan entry for a
// learner without an internal account; each row opens its channel, the training entry one of
// three roads.
class TestQDDiscoveryViewController final : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HomeFixture> m_fx;
    std::unique_ptr<PhoneWindow> m_window;
    // A QPointer reads as null if the screen is deleted, instead of dangling.
    QPointer<QDDiscoveryViewController> m_screen;
    QDNavigationController *m_nav = nullptr;

    // Puts a new discovery screen at the root of a navigation controller in a fresh window and
    // polls until it has appeared, so data() and the table are filled when this returns.
    void open()
    {
        m_screen = new QDDiscoveryViewController;
        m_nav = new QDNavigationController(m_screen);
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->isAppeared(), TestWaits::kTryMs);
    }
    // Stores the parsed object under the startup sync's module key; text that is not valid JSON
    // stores an empty object.
    void cacheModules(const QByteArray &json)
    {
        DiskCacheHelper::setJson(
            QJsonDocument::fromJson(json).object(), QDStartupSync::moduleKey());
    }
    // Calls the selection handler directly for section 0, with no touch event.
    void tapRow(int row) { m_screen->didSelectRow(m_screen->tableView(), IndexPath {0, row}); }
    QString trainingRow() const { return u"培训计划"_s; }

private slots:
    // Without animations, presentations and dismissals finish without waiting on a transition.
    void initTestCase() { Animations::setEnabled(false); }
    // The registry is cleared, then a recording screen is registered under each name a tap on a
    // row can open.
    void init()
    {
        m_fx = std::make_unique<HomeFixture>("{}");
        ScreenRegistry::clear();
        for (const auto &name : {u"QDTopicViewControler"_s, u"QDTrainViewController"_s,
                 u"QDInternalBindViewController"_s, u"login_nav"_s, u"signup_nav"_s})
            RecordingScreen::registerAs(name);
    }
    // Each loop answers the current sheet or alert until none is left, so one left open by a
    // failing test does not reach the next; the window goes before the fixture.
    void cleanup()
    {
        while (ActionSheet *sheet = ActionSheet::current())
            sheet->pressButton(sheet->cancelButtonIndex());
        while (AlertView *alert = AlertView::current())
            alert->pressButton(0);
        m_window.reset();
        m_fx.reset();
    }

    // Channels keep the order of the cached area and the training entry comes last; an area that
    // is not an array gives no channel rows.
    void rows_data()
    {
        QTest::addColumn<QByteArray>("modules"); // empty: none cached
        QTest::addColumn<int>("account"); // 0 guest, 1 signed in, 2 with an internal account
        QTest::addColumn<QStringList>("expected");
        const QStringList channels {u"行业资讯"_s, u"名师讲堂"_s};
        QTest::newRow("guest, no modules") << QByteArray() << 0 << QStringList {trainingRow()};
        QTest::newRow("guest") << kModules << 0 << (channels + QStringList {trainingRow()});
        QTest::newRow("learner") << kModules << 1 << (channels + QStringList {trainingRow()});
        QTest::newRow("internal account") << kModules << 2 << channels;
        QTest::newRow("internal account, no modules") << QByteArray() << 2 << QStringList();
        QTest::newRow("area of the wrong shape")
            << QByteArray(R"({"discovery_area":{"id":"x"}})") << 2 << QStringList();
    }
    void rows()
    {
        QFETCH(QByteArray, modules);
        QFETCH(int, account);
        QFETCH(QStringList, expected);
        // Codes 1 and 2 both sign in as user "7"; only code 2 passes true for the internal
        // account.
        if (account > 0)
            HomeFixture::signIn(u"7"_s, account == 2);
        if (!modules.isEmpty())
            cacheModules(modules);
        open();
        QCOMPARE(names(m_screen->data()), expected);
        QCOMPARE(m_screen->tableView()->numberOfRows(0), int(expected.size()));
    }

    // Rows show their texts and pictures; the list does not follow a later change of modules.
    void rowsShowAndStayPut()
    {
        cacheModules(kModules);
        open();
        // Row 1 is the channel whose picture names one of the app's own images; row 2 is the
        // training entry.
        auto *bundled = qobject_cast<DiscoveryTableViewCell *>(
            m_screen->tableView()->cellForRow(IndexPath {0, 1}));
        QVERIFY(bundled);
        QCOMPARE(bundled->cellNameLabel()->text(), u"名师讲堂"_s);
        QCOMPARE(bundled->cellDescLabel()->text(), u"听名师"_s);
        QVERIFY(!bundled->cellImageView()->pixmap().isNull());
        QCOMPARE(bundled->height(), 80);
        auto *training = qobject_cast<DiscoveryTableViewCell *>(
            m_screen->tableView()->cellForRow(IndexPath {0, 2}));
        QVERIFY(training);
        QVERIFY(!training->cellImageView()->pixmap().isNull());

        // Caching an empty area while the screen is open leaves its three rows in place.
        cacheModules(R"({"discovery_area":[]})");
        QCOMPARE(m_screen->data().size(), 3);
        QVERIFY(!m_window->grab().isNull());
    }

    void channelOpensItsTopics()
    {
        cacheModules(kModules);
        open();
        tapRow(1);
        // as() gives the top screen only if it was registered under that name; the pushed screen
        // carries the tapped channel in commonChannel, and row 1 is d2.
        auto *top = RecordingScreen::as(m_nav->topViewController(), u"QDTopicViewControler"_s);
        QVERIFY(top);
        const auto channel
            = top->property("commonChannel").value<QSharedPointer<QDCommonChannel>>();
        QVERIFY(channel);
        QCOMPARE(channel->id, u"d2"_s);
    }

    // The training entry: the plans with an internal account (bound since the list loaded),
    // the binding without one, and for a guest the sheet "登陆" / "注册" / "取消".
    void trainingEntryRoads()
    {
        open(); // a guest: only the training entry
        tapRow(0);
        ActionSheet *sheet = ActionSheet::current();
        QVERIFY(sheet);
        QCOMPARE(sheet->title(), QString());
        QCOMPARE(sheet->buttonTitles(), (QStringList {u"登陆"_s, u"注册"_s, u"取消"_s}));
        // Button 1 presents the signup navigation; the test then dismisses it and waits until
        // nothing is presented before tapping again.
        sheet->pressButton(1);
        QTRY_VERIFY_WITH_TIMEOUT(
            RecordingScreen::as(m_screen->presentedViewController(), u"signup_nav"_s),
            TestWaits::kTryMs);
        m_screen->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), TestWaits::kTryMs);
        tapRow(0);
        // Button 0 presents the login navigation.
        ActionSheet::current()->pressButton(0);
        QTRY_VERIFY_WITH_TIMEOUT(
            RecordingScreen::as(m_screen->presentedViewController(), u"login_nav"_s),
            TestWaits::kTryMs);
        m_screen->dismissViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->presentedViewController(), TestWaits::kTryMs);

        // Signed in without an internal account, row 0 pushes the binding screen, which is handed
        // an onBindSucc property; it is popped without animation.
        HomeFixture::signIn(u"7"_s);
        tapRow(0);
        QVERIFY(RecordingScreen::as(m_nav->topViewController(), u"QDInternalBindViewController"_s));
        QVERIFY(m_nav->topViewController()->property("onBindSucc").isValid());
        m_nav->popViewController(false);

        // Row 0 is still the training entry because the list was built when the screen opened;
        // with an internal account it now pushes the training plans.
        HomeFixture::signIn(u"7"_s, true);
        tapRow(0);
        QVERIFY(RecordingScreen::as(m_nav->topViewController(), u"QDTrainViewController"_s));
    }
};

QTEST_MAIN(TestQDDiscoveryViewController)
#include "tst_qddiscoveryviewcontroller.moc"
