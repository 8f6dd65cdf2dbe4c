#include "platform/services/share/qrcode.h"

#include <QTest>

class TestQrCode : public QObject
{
    Q_OBJECT
private slots:
    // Every byte of the text goes into the symbol, a NUL as well; a text that does not fit
    // gets no symbol rather than one of a part of it.
    void symbolHoldsEveryByteOrNone_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("size"); // modules per side; 0: no symbol
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("short link") << QByteArray("https://zhitu.example/s?x=1") << 29;
        QTest::newRow("the most that fits") << QByteArray(QrCode::kMaxBytes, 'q') << 177;
        QTest::newRow("one byte more") << QByteArray(QrCode::kMaxBytes + 1, 'q') << 0;
        QTest::newRow("too long after a NUL")
            << QByteArray("x\0", 2) + QByteArray(QrCode::kMaxBytes, 'q') << 0;
    }
    void symbolHoldsEveryByteOrNone()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, size);
        const QrCode code = QrCode::encode(text);
        QCOMPARE(code.isNull(), size == 0);
        QCOMPARE(code.size(), size);
    }

    void textsThatDifferAfterANulGetDifferentSymbols()
    {
        const QrCode cut = QrCode::encode("zhitu");
        const QrCode whole = QrCode::encode(QByteArray("zhitu\0link", 10));
        QCOMPARE(whole.size(), cut.size());
        bool differ = false;
        for (int y = 0; y < cut.size(); ++y) {
            for (int x = 0; x < cut.size(); ++x)
                differ = differ || cut.isDark(x, y) != whole.isDark(x, y);
        }
        QVERIFY(differ);
    }
};

QTEST_GUILESS_MAIN(TestQrCode)
#include "tst_qrcode.moc"
