// The start-up warm-up: what it prepares beside start-up is there afterwards, and it leaves
// nothing of its own behind (the SQL connection it opens to load the driver is gone).
#include "warmup.h"

#include "platform/storage/diskcache.h"
#include "support/testdatadir.h"

#include <QFontDatabase>
#include <QSqlDatabase>
#include <QTest>

class TestWarmUp final : public QObject
{
    Q_OBJECT

private slots:
    void preparesAndLeavesNoConnection()
    {
        TestDataDir dir;
        {
            const StartupWarmUp warmUp;
            // The main thread's own first uses meanwhile, as start-up makes them.
            QVERIFY(DiskCache::shared().setForever(QStringLiteral("k"), QByteArrayLiteral("v")));
            QVERIFY(!QFontDatabase::families().isEmpty());
        } // waits for the warm-up
        QCOMPARE(DiskCache::shared().value(QStringLiteral("k")), QByteArrayLiteral("v"));
        QVERIFY(!QSqlDatabase::connectionNames().contains(QStringLiteral("zhitu-sqlite-warmup")));
    }
};

QTEST_MAIN(TestWarmUp)
#include "tst_warmup.moc"
