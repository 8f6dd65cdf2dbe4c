#include "platform/download/contentrange.h"

#include <QTest>

class TestContentRange : public QObject
{
    Q_OBJECT
private slots:
    void parsesOnlyWellFormedRanges_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("total");
        QTest::newRow("range of a known total") << QByteArray("bytes 100-199/1000") << true
                                                << qint64(100) << qint64(199) << qint64(1000);
        QTest::newRow("unknown total")
            << QByteArray("bytes 0-9/*") << true << qint64(0) << qint64(9) << qint64(-1);
        QTest::newRow("unsatisfied range")
            << QByteArray("bytes */1000") << true << qint64(-1) << qint64(-1) << qint64(1000);
        QTest::newRow("case and spaces")
            << QByteArray("  BYTES 5-5/6 ") << true << qint64(5) << qint64(5) << qint64(6);
        QTest::newRow("end before start")
            << QByteArray("bytes 200-100/1000") << false << qint64(-1) << qint64(-1) << qint64(-1);
        // last must stay below total: bytes 0-1000 of a 1000-byte body would name 1001 bytes.
        QTest::newRow("end at the total")
            << QByteArray("bytes 0-1000/1000") << false << qint64(-1) << qint64(-1) << qint64(-1);
        // Twenty digits exceed qint64's maximum of 9223372036854775807, so the value is refused
        // rather than wrapped.
        QTest::newRow("number past 64 bits") << QByteArray("bytes 0-1/99999999999999999999")
                                             << false << qint64(-1) << qint64(-1) << qint64(-1);
        QTest::newRow("other unit")
            << QByteArray("items 0-1/2") << false << qint64(-1) << qint64(-1) << qint64(-1);
        QTest::newRow("negative") << QByteArray("bytes -1-5/10") << false << qint64(-1)
                                  << qint64(-1) << qint64(-1);
        QTest::newRow("empty") << QByteArray() << false << qint64(-1) << qint64(-1) << qint64(-1);
    }

    void parsesOnlyWellFormedRanges()
    {
        QFETCH(QByteArray, header);
        QFETCH(bool, valid);
        const ContentRange range = ContentRange::parse(header);
        QCOMPARE(range.valid, valid);
        // Rows marked invalid list -1 fields, but these are never compared, so parse may leave any
        // values there.
        if (!valid)
            return;
        QTEST(range.first, "first");
        QTEST(range.last, "last");
        QTEST(range.total, "total");
    }
};

QTEST_GUILESS_MAIN(TestContentRange)
#include "tst_contentrange.moc"
