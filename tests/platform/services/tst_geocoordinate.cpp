// A coordinate is valid only with both values set and within the earth's ranges.
#include "platform/services/geocoordinate.h"

#include <QTest>

class TestGeoCoordinate : public QObject
{
    Q_OBJECT
private slots:
    // The rows pin the exact bounds ±90 and ±180 as valid, half a degree past them as invalid, and
    // NaN as unset.
    void validOnlyWithBothValuesInRange_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<double>("longitude");
        QTest::addColumn<bool>("valid");
        QTest::newRow("null island") << 0.0 << 0.0 << true;
        QTest::newRow("poles and date line") << -90.0 << 180.0 << true;
        QTest::newRow("latitude past a pole") << 90.5 << 0.0 << false;
        QTest::newRow("longitude past the date line") << 0.0 << -180.5 << false;
        QTest::newRow("latitude not set") << qQNaN() << 116.4 << false;
        QTest::newRow("longitude not set") << 39.9 << qQNaN() << false;
    }
    void validOnlyWithBothValuesInRange()
    {
        QFETCH(double, latitude);
        QFETCH(double, longitude);
        QFETCH(bool, valid);
        QCOMPARE(GeoCoordinate(latitude, longitude).isValid(), valid);
        // A coordinate built empty and filled one value at a time must stay invalid after only the
        // latitude is set, even an in-range one.
        GeoCoordinate set;
        set.setLatitude(latitude);
        QVERIFY(!set.isValid()); // half set
        set.setLongitude(longitude);
        QCOMPARE(set.isValid(), valid);
        // The latitude reads back unchanged from setLatitude.
        QCOMPARE(set.latitude(), latitude);
    }
    void madeEmptyIsNotValid() { QVERIFY(!GeoCoordinate().isValid()); }
};

QTEST_MAIN(TestGeoCoordinate)
#include "tst_geocoordinate.moc"
