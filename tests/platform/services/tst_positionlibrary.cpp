// The position module: Qt Positioning comes into the process when a position is first wanted,
// not when the location source is made or asks its question, and a module that cannot be
// loaded is a failure of the position, never a crash.
#include "platform/services/locationsource.h"
#include "platform/services/positionlibrary.h"
#include "support/mappedlibraries.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestPositionLibrary : public QObject
{
    Q_OBJECT
private slots:
    void qtPositioningArrivesWithTheFirstStart()
    {
        TestDataDir data;
        QtLocationSource source;
        QCOMPARE(source.authorizationStatus(), LocationSource::Authorization::NotDetermined);
        source.startUpdatingLocation(); // not allowed yet: nothing to load
        QVERIFY(!PositionLibrary::wasRequested());
        QVERIFY(!libraryIsMapped("libQt6Positioning.so"));

        QtLocationSource::storeAnswer(true);
        source.startUpdatingLocation();
        QVERIFY(PositionLibrary::wasRequested());
        QVERIFY2(PositionLibrary::module(), qPrintable(PositionLibrary::errorString()));
        QVERIFY(libraryIsMapped("libQt6Positioning.so"));
        source.stopUpdatingLocation();
    }

    // What the module does not take is left to the location source, which deletes it.
    void aSourceOfAnotherKindIsNoSource()
    {
        TestDataDir data;
        QtLocationSource::storeAnswer(true);
        auto *other = new QObject;
        QPointer<QObject> watch(other);
        {
            QtLocationSource source(other, nullptr);
            QVERIFY(!source.hasSource());
            QSignalSpy failed(&source, &LocationSource::failed);
            source.startUpdatingLocation();
            QVERIFY(failed.wait(TestWaits::kTryMs));
        }
        QVERIFY(watch.isNull());
    }

    void aMissingModuleFailsThePositionLater()
    {
        TestDataDir data;
        QtLocationSource::storeAnswer(true);
        PositionLibrary::replaceModule(nullptr, u"gone"_s);
        auto *handedIn = new QObject;
        QPointer<QObject> watch(handedIn);
        for (QtLocationSource *source :
            {new QtLocationSource(nullptr), new QtLocationSource(handedIn, nullptr)}) {
            QSignalSpy failed(source, &LocationSource::failed);
            QSignalSpy positions(source, &LocationSource::locationUpdated);
            source->startUpdatingLocation();
            QCOMPARE(failed.size(), 0); // never inside the call
            QVERIFY(failed.wait(TestWaits::kTryMs));
            QCOMPARE(failed.size(), 1);
            QCOMPARE(positions.size(), 0);
            QVERIFY(!source->hasSource());
            delete source;
        }
        QVERIFY(watch.isNull());
        QCOMPARE(PositionLibrary::errorString(), u"gone"_s);
    }
};

QTEST_MAIN(TestPositionLibrary)
#include "tst_positionlibrary.moc"
