/*
 * Tests a property-list XML writer and reader and their file wrappers. A QVariantMap tree goes
 * through toXml and back through fromXml and must compare equal to what went in, and null values
 * are dropped on the way. Each of a set of malformed documents must give an invalid QVariant
 * together with a non-empty error text. writeFile must replace an existing file so that only the
 * final file is left in its folder, and readFile of a missing file must report an error.
 */
#include "platform/foundation/propertylist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestPropertyList : public QObject
{
    Q_OBJECT
private slots:
    // Each kind of value the writer handles appears at least once: text with XML-special
    // characters in both a key and a value, both booleans, bytes, a UTC date, a list holding a
    // map, an empty map and empty text. QCOMPARE on the whole tree fails if any value comes back
    // as another type or with another value.
    void everyTypeRoundTrips()
    {
        QVariantMap inner;
        // 0.30000000000000004 differs from 0.3 only in its last digits, so the text form needs
        // full double precision to read back equal.
        inner.insert(QStringLiteral("progress"), 0.30000000000000004);
        // This is -(2^53 + 1), which a double cannot hold exactly, so it reads back equal only if
        // the integer travels as an integer and not through a real.
        inner.insert(QStringLiteral("count"), qint64(-9'007'199'254'740'993));
        QVariantMap root;
        root.insert(QStringLiteral("中文 <&> \"key\""), QStringLiteral("知途 & <课程>"));
        root.insert(QStringLiteral("yes"), true);
        root.insert(QStringLiteral("no"), false);
        // The explicit length of 3 keeps the leading zero byte, where construction from a plain C
        // string would stop at it.
        root.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
        root.insert(QStringLiteral("when"), QDateTime(QDate(2015, 3, 1), QTime(8, 30, 5), Qt::UTC));
        root.insert(QStringLiteral("list"), QVariantList {inner, QStringLiteral("x"), 1.5});
        root.insert(QStringLiteral("empty"), QVariantMap());
        root.insert(QStringLiteral("emptyText"), QStringLiteral(""));

        QString error;
        const QVariant back = PropertyList::fromXml(PropertyList::toXml(root), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(back, QVariant(root));
    }

    void nullsAreLeftOut()
    {
        QVariantMap root {{QStringLiteral("a"), QVariant()},
            {QStringLiteral("b"), QVariant::fromValue(nullptr)}, {QStringLiteral("c"), 1}};
        // The input 1 is an int but the expected value is qint64(1), so the comparison holds only
        // because integers come back as qint64; "a" and "b" must be missing from the result.
        QCOMPARE(PropertyList::fromXml(PropertyList::toXml(root)),
            QVariant(QVariantMap {{QStringLiteral("c"), qint64(1)}}));
    }

    void malformedDocumentsGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("xml");
        const QByteArray head = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
        QTest::newRow("empty") << QByteArray();
        // The length of 9 keeps the leading zero byte inside the array.
        QTest::newRow("not xml") << QByteArray("\x00\x13garbage", 9);
        QTest::newRow("cut short") << head + "<dict><key>a</key><real>0.5</real>";
        QTest::newRow("other root") << QByteArray("<html><dict/></html>");
        QTest::newRow("no value") << head + "</plist>";
        QTest::newRow("key without value") << head + "<dict><key>a</key></dict></plist>";
        QTest::newRow("value without key") << head + "<dict><real>1</real></dict></plist>";
        QTest::newRow("bad real") << head + "<dict><key>a</key><real>x</real></dict></plist>";
        QTest::newRow("bad integer") << head + "<array><integer>1.5</integer></array></plist>";
        QTest::newRow("unknown element") << head + "<array><blob/></array></plist>";
        QTest::newRow("two roots") << head + "<array/><array/></plist>";
        // 200 nested arrays must be refused with an error, not read back as a value.
        QTest::newRow("too deep") << head + QByteArray("<array>").repeated(200)
                + QByteArray("</array>").repeated(200) + "</plist>";
    }
    void malformedDocumentsGiveNothing()
    {
        QFETCH(QByteArray, xml);
        QString error;
        // Every row must give an invalid QVariant and also set the error text; either one alone
        // fails the row.
        QVERIFY(!PropertyList::fromXml(xml, &error).isValid());
        QVERIFY(!error.isEmpty());
    }

    void fileIsReplacedWhole()
    {
        QTemporaryDir dir;
        // Folder "a" does not exist yet, so writeFile has to create it before it can write.
        const QString path = dir.filePath(QStringLiteral("a/progress.plist"));
        QVERIFY(PropertyList::writeFile(path, QVariantMap {{QStringLiteral("k"), 0.5}}));
        // The second write goes over an existing file, and reading it back must give 0.75, not
        // 0.5.
        QVERIFY(PropertyList::writeFile(path, QVariantMap {{QStringLiteral("k"), 0.75}}));
        QCOMPARE(PropertyList::readFile(path), QVariant(QVariantMap {{QStringLiteral("k"), 0.75}}));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("a"))).entryList(QDir::Files),
            QStringList {QStringLiteral("progress.plist")}); // no temporary left behind
        QString error;
        QVERIFY(
            !PropertyList::readFile(dir.filePath(QStringLiteral("none.plist")), &error).isValid());
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
