/*
 * Checks LumoLocationViewController in its two modes: opened on a place, as a location message
 * opens it by registry name and properties, it shows a pin and coordinate text with no send
 * button; opened without one it sends, starting a LocationSource, showing a HUD while locating,
 * enabling send after a position and giving the place to its delegate. FakeLocationSource lets
 * slots set authorization, emit positions or failure directly and count starts. The last check
 * uses QtLocationSource over an NMEA file replayed in simulation mode, which first asks the
 * learner through an AlertView.
 */
#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/location/locationpanel.h"
#include "chat/kit/location/lumolocationviewcontroller.h"
#include "chat/registerchatscreens.h"
#include "platform/services/locationsource.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QAbstractButton>
#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Authorization comes only from status and can never be requested, so Denied stays denied; starts
// counts startUpdatingLocation calls.
class FakeLocationSource final : public LocationSource
{
public:
    using LocationSource::LocationSource;
    Authorization status = Authorization::Authorized;
    int starts = 0;
    Authorization authorizationStatus() const override { return status; }
    bool canRequestAuthorization() const override { return false; }
    void requestAuthorization() override { }
    void startUpdatingLocation() override { ++starts; }
    void stopUpdatingLocation() override { }
};

// Keeps every send request in order as latitude, longitude and address.
struct Chosen : LMLocationViewDelegate
{
    QList<std::tuple<double, double, QString>> sent;
    void sendLocationLatitude(double lat, double lon, const QString &address) override
    {
        sent.append({lat, lon, address});
    }
};

} // namespace

class TestLumoLocationViewController : public QObject
{
    Q_OBJECT
private slots:
    // Turned off once so non-animated pushes and HUD changes take effect without waiting on
    // animations.
    void initTestCase() { Animations::setEnabled(false); }

    void aLocationMessageOpensOnItsPlaceWithOnePin()
    {
        // As the chat opens it: by name, with the message's place as properties.
        registerChatScreens();
        // registerChatScreens must run first, or the registry cannot create the screen by name.
        ViewController *screen = ScreenRegistry::instantiate(u"LumoLocationViewController"_s);
        QVERIFY(screen);
        screen->setProperty("latitude", 39.90469);
        screen->setProperty("longitude", 116.40717);
        screen->setProperty("address", u"北京市东城区"_s);
        NavigationController navigation(new ViewController);
        navigation.resize(375, 667);
        navigation.show();
        navigation.pushViewController(screen, false);
        auto *location = qobject_cast<LumoLocationViewController *>(screen);
        QVERIFY(!location->isSendLocation());
        QCOMPARE(location->title(), u"位置信息"_s);
        QVERIFY(!location->sendButton());
        QVERIFY(!location->navigationItem()->rightBarButtonItem());
        QVERIFY(location->mapView()->hasPin());
        QCOMPARE(location->mapView()->address(), u"北京市东城区"_s);
        // Coordinates print with five decimals after 北纬 and 东经.
        QCOMPARE(location->mapView()->coordinateText(), u"北纬 39.90469°，东经 116.40717°"_s);
        QTemporaryDir dir;
        QVERIFY(location->grab().save(dir.filePath(u"location.png"_s)));
    }

    void coordinatesOutsideTheGlobeGetNoPin_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("pin");
        // Bounds are inclusive: 90 and -180 get a pin, while 90.5, 180.01 and NaN get none and
        // text starting with 位置无效.
        QTest::newRow("south west") << -33.9 << -70.6 << true;
        QTest::newRow("poles and date line") << 90.0 << -180.0 << true;
        QTest::newRow("latitude past 90") << 90.5 << 10.0 << false;
        QTest::newRow("longitude past 180") << 10.0 << 180.01 << false;
        QTest::newRow("not a number") << qQNaN() << 10.0 << false;
    }
    void coordinatesOutsideTheGlobeGetNoPin()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, pin);
        LumoLocationViewController screen(GeoCoordinate(0, 0));
        screen.setLatitude(latitude);
        screen.setLongitude(longitude);
        // Builds the view only after both setters ran, so the map reads the overridden
        // coordinates, not the (0, 0) given to the constructor.
        screen.view();
        QCOMPARE(screen.mapView()->hasPin(), pin);
        QCOMPARE(screen.mapView()->coordinateText().startsWith(u"位置无效"_s), !pin);
    }

    void sendModeWaitsForAPositionAndSendsItsPlace()
    {
        FakeLocationSource source;
        Chosen chosen;
        NavigationController navigation(new ViewController);
        navigation.resize(375, 667);
        navigation.show();
        // The default constructor gives send mode; source and delegate are set before the push,
        // which loads the view and starts updating once.
        auto *screen = new LumoLocationViewController;
        screen->setLocationSource(&source);
        screen->setDelegate(&chosen);
        navigation.pushViewController(screen, false);
        QVERIFY(screen->isSendLocation());
        QCOMPARE(source.starts, 1);
        QVERIFY(screen->sendButton());
        QCOMPARE(screen->sendButton()->text(), u"发送"_s);
        QVERIFY(!screen->sendButton()->isEnabled());
        QVERIFY(hud(screen));
        QVERIFY(!screen->mapView()->hasPin());

        // The first position hides the HUD, asynchronously, and enables send; later positions only
        // move the pin.
        emit source.locationUpdated(GeoCoordinate(31.23, 121.47));
        QTRY_VERIFY_WITH_TIMEOUT(!hud(screen), TestWaits::kTryMs);
        QVERIFY(screen->sendButton()->isEnabled());
        emit source.locationUpdated(GeoCoordinate(31.24, 121.48)); // the pin moves
        QCOMPARE(screen->mapView()->latitude(), 31.24);

        // Sending gives the delegate the latest position with the coordinate text as address, then
        // pops the screen, leaving only the root.
        QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
        QCOMPARE(chosen.sent.size(), 1);
        QCOMPARE(std::get<0>(chosen.sent[0]), 31.24);
        QCOMPARE(std::get<1>(chosen.sent[0]), 121.48);
        QCOMPARE(std::get<2>(chosen.sent[0]), u"北纬 31.24000°，东经 121.48000°"_s);
        QCOMPARE(navigation.viewControllers().size(), 1);
    }

    // A position source that fails ends the locating hint; sending stays off.
    void aFailedPositionEndsTheHint()
    {
        FakeLocationSource source;
        LumoLocationViewController screen;
        screen.setLocationSource(&source);
        screen.view();
        QVERIFY(hud(&screen));
        // A failure hides the HUD but send stays disabled since no position arrived.
        emit source.failed();
        QTRY_VERIFY_WITH_TIMEOUT(!hud(&screen), TestWaits::kTryMs);
        QVERIFY(!screen.sendButton()->isEnabled());
    }

    void refusedPositioningStaysLocating()
    {
        FakeLocationSource source;
        // When denied, updating never starts and even an emitted position leaves send disabled.
        source.status = LocationSource::Authorization::Denied;
        LumoLocationViewController screen;
        screen.setLocationSource(&source);
        screen.view();
        QCOMPARE(source.starts, 0);
        QVERIFY(!screen.sendButton()->isEnabled());
        emit source.locationUpdated(GeoCoordinate(1, 2));
        QVERIFY(!screen.sendButton()->isEnabled());
    }

    // With the system's own source: nothing starts while the question is open; "不允许" leaves
    // no pin, no place and no way to send; a yes starts the position.
    void thePositionWaitsForTheLearnersYes_data()
    {
        QTest::addColumn<bool>("allow");
        QTest::newRow("allowed") << true;
        QTest::newRow("refused") << false;
    }
    void thePositionWaitsForTheLearnersYes()
    {
        QFETCH(bool, allow);
        TestDataDir data;
        PhoneWindow window;
        window.makeKeyAndVisible();
        // The file is parented to the NMEA source, so it goes with it.
        auto *file = new QFile(QFINDTESTDATA("../../../shell/location/beijing.nmea"));
        QVERIFY(file->open(QIODevice::ReadOnly));
        auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
        file->setParent(nmea);
        nmea->setDevice(file);
        QtLocationSource source(nmea, nullptr);
        // The spy proves no position arrives before the question is answered.
        QSignalSpy positions(&source, &LocationSource::locationUpdated);
        Chosen chosen;
        LumoLocationViewController screen;
        screen.setLocationSource(&source);
        screen.setDelegate(&chosen);
        screen.resize(375, 603);
        screen.view();

        // Loading the view raises the permission question as the current alert.
        AlertView *question = AlertView::current();
        QVERIFY(question);
        QCOMPARE(question->title(), QString::fromUtf8(QtLocationSource::kQuestion));
        QVERIFY(!positions.wait(300)); // nothing runs before the answer
        QVERIFY(!screen.mapView()->hasPin());

        // Button 1 allows and button 0 refuses; on allow the replayed NMEA file gives latitude
        // 39.9042.
        question->pressButton(allow ? 1 : 0);
        if (allow) {
            QTRY_VERIFY_WITH_TIMEOUT(screen.mapView()->hasPin(), TestWaits::kTryMs);
            QVERIFY(screen.sendButton()->isEnabled());
            QCOMPARE(screen.currentLocationCoordinate().latitude(), 39.9042);
            return;
        }
        QVERIFY(!positions.wait(300));
        QVERIFY(!screen.mapView()->hasPin());
        QVERIFY(screen.mapView()->coordinateText().isEmpty());
        QVERIFY(!screen.sendButton()->isEnabled());
        QVERIFY(!hud(&screen));
        // Sending with no position reaches the delegate with nothing.
        screen.sendLocation();
        QVERIFY(chosen.sent.isEmpty());
    }
};

QTEST_MAIN(TestLumoLocationViewController)
#include "tst_lumolocationviewcontroller.moc"
