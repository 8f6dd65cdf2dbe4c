#include "platform/services/oauth/providerprotocol.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestProviderProtocol : public QObject
{
    Q_OBJECT
private slots:
    // A token reply is read by what its body holds: JSON, QQ's wrapper or form pairs, where "+"
    // is a space and "%2B" a plus, as form encoders write them.
    void repliesReadAsTheirEncodingSays_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QVariantMap>("values");
        QTest::newRow("JSON") << QByteArray("{\"access_token\":\"a+b\",\"uid\":\"5501\"}")
                              << QVariantMap {{u"access_token"_s, u"a+b"_s}, {u"uid"_s, u"5501"_s}};
        QTest::newRow("QQ's wrapper")
            << QByteArray("callback( {\"error\":\"x)\"} );") << QVariantMap {{u"error"_s, u"x)"_s}};
        QTest::newRow("pairs with spaces and a plus")
            << QByteArray("error=invalid_grant&error_description=code+is+used%2C+1%2B1")
            << QVariantMap {{u"error"_s, u"invalid_grant"_s},
                   {u"error_description"_s, u"code is used, 1+1"_s}};
        QTest::newRow("pairs in UTF-8") << QByteArray("msg=%E7%99%BB%E5%BD%95+%E5%A4%B1%E8%B4%A5")
                                        << QVariantMap {{u"msg"_s, u"登录 失败"_s}};
        QTest::newRow("a portal's page")
            << QByteArray("<html><body>a=b</body></html>") << QVariantMap();
    }
    void repliesReadAsTheirEncodingSays()
    {
        QFETCH(QByteArray, body);
        QFETCH(QVariantMap, values);
        QCOMPARE(readProviderReply(body), values);
    }
};

QTEST_GUILESS_MAIN(TestProviderProtocol)
#include "tst_providerprotocol.moc"
