#include "platform/services/reachability.h"
#include "support/fakes/fakereachability.h"
#include "support/waits.h"

#include <QNetworkInformation>
#include <QTest>

using Status = Reachability::Status;
using R = QNetworkInformation::Reachability;
using M = QNetworkInformation::TransportMedium;

class TestReachability : public QObject
{
    Q_OBJECT
private slots:
    void statusFromTheSystemsAnswer_data()
    {
        QTest::addColumn<R>("reachability");
        QTest::addColumn<M>("medium");
        QTest::addColumn<Status>("status");
        QTest::newRow("not known yet") << R::Unknown << M::WiFi << Status::Unknown;
        QTest::newRow("disconnected") << R::Disconnected << M::Unknown << Status::NotReachable;
        QTest::newRow("link only") << R::Local << M::WiFi << Status::NotReachable;
        QTest::newRow("mobile") << R::Online << M::Cellular << Status::ReachableViaWWAN;
        QTest::newRow("wifi") << R::Online << M::WiFi << Status::ReachableViaWiFi;
        QTest::newRow("wired") << R::Online << M::Ethernet << Status::ReachableViaWiFi;
        QTest::newRow("site network") << R::Site << M::WiFi << Status::ReachableViaWiFi;
        QTest::newRow("medium not named") << R::Online << M::Unknown << Status::ReachableViaOther;
    }

    void statusFromTheSystemsAnswer()
    {
        QFETCH(R, reachability);
        QFETCH(M, medium);
        QFETCH(Status, status);
        QCOMPARE(NetworkInformationReachability::statusFor(int(reachability), int(medium)), status);
    }

    void withoutBackendTheNetworkIsReachableOverAnUnnamedMedium()
    {
        NetworkInformationReachability reachability;
        if (!reachability.hasBackend()) {
            QCOMPARE(reachability.status(), Status::ReachableViaOther);
            return;
        }
        const auto *info = QNetworkInformation::instance();
        QCOMPARE(reachability.status(),
            NetworkInformationReachability::statusFor(
                int(info->reachability()), int(info->transportMedium())));
    }

    void startReportsTheCurrentStatusOnceThenEveryChange()
    {
        FakeReachability reachability(Status::ReachableViaWWAN);
        QObject context;
        QList<Status> seen;
        reachability.setStatusHandler(&context, [&](Status s) { seen << s; });
        reachability.setStatus(Status::ReachableViaWiFi); // not monitoring yet
        QVERIFY(seen.isEmpty());

        reachability.startMonitoring();
        QVERIFY(seen.isEmpty()); // never inside the call
        QTRY_COMPARE_WITH_TIMEOUT(
            seen, QList<Status> {Status::ReachableViaWiFi}, TestWaits::kTryMs);
        reachability.setStatus(Status::NotReachable);
        QCOMPARE(seen, (QList<Status> {Status::ReachableViaWiFi, Status::NotReachable}));

        reachability.stopMonitoring();
        reachability.setStatus(Status::ReachableViaWiFi);
        QCOMPARE(seen.size(), 2);
    }

    void oneHandlerAtATimeAndNoneAfterItsContext()
    {
        FakeReachability reachability(Status::NotReachable);
        QObject first;
        auto second = std::make_unique<QObject>();
        int firstCalls = 0, secondCalls = 0;
        reachability.setStatusHandler(&first, [&](Status) { ++firstCalls; });
        reachability.setStatusHandler(second.get(), [&](Status) { ++secondCalls; });
        reachability.startMonitoring();
        QTRY_COMPARE_WITH_TIMEOUT(secondCalls, 1, TestWaits::kTryMs);
        QCOMPARE(firstCalls, 0);

        second.reset();
        reachability.setStatus(Status::ReachableViaWiFi); // must not reach a dead handler
        QCOMPARE(firstCalls, 0);
        QVERIFY(!reachability.isViaWWAN());
        QVERIFY(reachability.isReachable());
    }
};

QTEST_GUILESS_MAIN(TestReachability)
#include "tst_reachability.moc"
