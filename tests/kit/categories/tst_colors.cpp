/*
 * Tests the hex-text colour readers. colorWithHexString reads #RGB, RRGGBB and RRGGBBAA text,
 * colorWithHexARGBString reads alpha first, and colorWithHex builds a colour from a number and an
 * alpha. The rows pin down how malformed text is read: leading digits are kept and anything
 * without digits gives black. Every text lookup goes through a cache. The tests check that the
 * cache returns the same answer on a repeat, that the two readers never share entries, and that
 * many threads can use it at once.
 */
#include "kit/categories/uicolor_hexstring.h"

#include <QTest>
#include <QThread>

#include <vector>

using namespace UIColorHexString;

class TestColors : public QObject
{
    Q_OBJECT
private slots:
    void hexString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        const QColor white(255, 255, 255, 255);
        QTest::newRow("#FFF") << QStringLiteral("#FFF") << white;
        QTest::newRow("fff") << QStringLiteral("fff") << white;
        QTest::newRow("#ffffff") << QStringLiteral("#ffffff") << white;
        QTest::newRow("FFFFFF") << QStringLiteral("FFFFFF") << white;
        QTest::newRow("theme") << QStringLiteral("#3ec3d5") << QColor(0x3e, 0xc3, 0xd5);
        // Each of the three digits is doubled: a becomes aa, 1 becomes 11, b becomes bb.
        QTest::newRow("3 digits doubled") << QStringLiteral("#a1b") << QColor(0xaa, 0x11, 0xbb);
        // Eight digits are red, green, blue, alpha (not QColor's alpha-first reading).
        QTest::newRow("#ff000080 RGBA") << QStringLiteral("#ff000080") << QColor(255, 0, 0, 128);
        QTest::newRow("12345678 RGBA")
            << QStringLiteral("12345678") << QColor(0x12, 0x34, 0x56, 0x78);
        // Four digits are no form of their own: read as a number whose low three bytes count.
        QTest::newRow("4 digits as a number") << QStringLiteral("#f00f") << QColor(0, 0xf0, 0x0f);
        QTest::newRow("no digits") << QStringLiteral("xyz") << QColor(0, 0, 0);
        QTest::newRow("empty") << QStringLiteral("") << QColor(0, 0, 0);
        QTest::newRow("only #") << QStringLiteral("#") << QColor(0, 0, 0);
        // Only the leading "12" is read, so the value is 0x12, which lands in blue.
        QTest::newRow("digits then junk") << QStringLiteral("#12zz56") << QColor(0, 0, 0x12);
        // The text is six characters long but is still read as the number 0xff00, giving green
        // 0xff.
        QTest::newRow("0x prefix") << QStringLiteral("0xff00") << QColor(0, 0xff, 0);
        // The eight-character test looks at the text, "0x" included.
        QTest::newRow("0x prefix, eight characters")
            << QStringLiteral("0x00ff00") << QColor(0, 0, 0xff, 0);
        QTest::newRow("too long saturates")
            << QStringLiteral("#123456789abc") << QColor(255, 255, 255);
        // The second '#' is not a digit, so no digits are read and the result is black.
        QTest::newRow("two #") << QStringLiteral("##fff") << QColor(0, 0, 0);
        QTest::newRow("chinese") << QStringLiteral("红色") << QColor(0, 0, 0);
    }
    void hexString()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        QCOMPARE(colorWithHexString(text), expected);
        // The cached answer is the same.
        QCOMPARE(colorWithHexString(text), expected);
    }

    void argbString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("80ff0000") << QStringLiteral("80ff0000") << QColor(255, 0, 0, 128);
        QTest::newRow("ff0000") << QStringLiteral("ff0000") << QColor(255, 0, 0, 255);
        // Six-digit and three-digit forms have no alpha and come out opaque.
        QTest::newRow("#f00") << QStringLiteral("#f00") << QColor(255, 0, 0, 255);
    }
    void argbString()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        QCOMPARE(colorWithHexARGBString(text), expected);
    }

    void theTwoCachesDoNotMix()
    {
        // The same text gives different colours from the two readers. If they shared one cache,
        // the second call would return the first reader's answer.
        QCOMPARE(colorWithHexString(QStringLiteral("80ff0000")), QColor(0x80, 0xff, 0, 0));
        QCOMPARE(colorWithHexARGBString(QStringLiteral("80ff0000")), QColor(255, 0, 0, 128));
        // Case makes no difference, so "ABCDEF" and "abcdef" must give the same colour whether or
        // not they are cached apart.
        QCOMPARE(colorWithHexString(QStringLiteral("ABCDEF")),
            colorWithHexString(QStringLiteral("abcdef")));
    }

    void nullTextGivesNoColour()
    {
        // A null string gives an invalid colour, unlike the empty-string row above, which gives
        // black.
        QVERIFY(!colorWithHexString(QString()).isValid());
        QVERIFY(!colorWithHexARGBString(QString()).isValid());
    }

    void fromNumber()
    {
        QCOMPARE(colorWithHex(0x3ec3d5), QColor(0x3e, 0xc3, 0xd5));
        QCOMPARE(colorWithHex(0xff3ec3d5), QColor(0x3e, 0xc3, 0xd5)); // high byte ignored
        // The alpha is given as a fraction: 0.5 comes out as roughly half opacity.
        QVERIFY(qAbs(colorWithHex(0x000000, 0.5f).alphaF() - 0.5f) < 0.001f);
        // An alpha above 1 is clamped to fully opaque.
        QCOMPARE(colorWithHex(0x000000, 7.0f).alpha(), 255);
    }

    void manyThreadsShareTheCache()
    {
        std::vector<QThread *> threads;
        std::atomic<int> wrong = 0;
        // Six threads each make 3000 lookups over only 400 distinct texts, so the same keys are
        // inserted and read concurrently many times.
        for (int t = 0; t < 6; ++t) {
            threads.push_back(QThread::create([&wrong] {
                for (int i = 0; i < 3000; ++i) {
                    const int v = i % 400;
                    // The value is zero-padded to six hex digits, so v = 255 gives "#0000ff",
                    // which is expected to read as 0xff0000ff.
                    const QString text = QStringLiteral("#%1").arg(v, 6, 16, QLatin1Char('0'));
                    if (colorWithHexString(text).rgb() != (0xff000000u | unsigned(v)))
                        ++wrong;
                }
            }));
            threads.back()->start();
        }
        for (QThread *t : threads) {
            // Waits up to a minute for each thread; a thread is deleted only after it has
            // finished.
            QVERIFY(t->wait(60'000));
            delete t;
        }
        QCOMPARE(wrong.load(), 0);
    }
};

QTEST_GUILESS_MAIN(TestColors)
#include "tst_colors.moc"
