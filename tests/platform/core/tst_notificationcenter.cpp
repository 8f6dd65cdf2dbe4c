/*
 * Tests the process-wide notification center. Observers registered under a name receive posts of
 * that name in the order they were added, with the name and the user info. An observer ends when
 * its context object is deleted. Because the center is shared, each test removes its observers
 * before their contexts go out of scope.
 */
#include "platform/core/notificationcenter.h"

#include <QTest>

class TestNotificationCenter : public QObject
{
    Q_OBJECT
private slots:
    void deliversByNameInRegistrationOrder()
    {
        auto *nc = NotificationCenter::defaultCenter();
        QObject a, b;
        QStringList seen;
        nc->addObserver(QStringLiteral("kDidLoginNotif"), &a,
            [&](const auto &n) { seen << QStringLiteral("a:") + n.name; });
        nc->addObserver(QStringLiteral("kDidLoginNotif"), &b, [&](const auto &n) {
            seen << QStringLiteral("b:") + n.userInfo.value(QStringLiteral("k")).toString();
        });
        nc->addObserver(QStringLiteral("kDidLogoutNotif"), &a,
            [&](const auto &) { seen << QStringLiteral("wrong"); });
        nc->post(QStringLiteral("kDidLoginNotif"), nullptr,
            {{QStringLiteral("k"), QStringLiteral("v")}});
        QCOMPARE(seen, (QStringList {QStringLiteral("a:kDidLoginNotif"), QStringLiteral("b:v")}));
        nc->removeObserver(&a);
        nc->removeObserver(&b);
    }

    void observerDiesWithItsContextAndMayRemoveOthersWhileDelivering()
    {
        auto *nc = NotificationCenter::defaultCenter();
        int calls = 0;
        auto *gone = new QObject;
        QObject first, last;
        nc->addObserver(QStringLiteral("x"), gone, [&](const auto &) { ++calls; });
        // gone is deleted before the post, so its observer must not run.
        delete gone;
        nc->addObserver(QStringLiteral("x"), &first, [&](const auto &) {
            ++calls;
            nc->removeObserver(&last);
        });
        nc->addObserver(QStringLiteral("x"), &last, [&](const auto &) { calls += 100; });
        nc->post(QStringLiteral("x"));
        // first removes last during delivery. A total of 1 rather than 101 shows the removal takes
        // effect within the same post.
        QCOMPARE(calls, 1);
        nc->removeObserver(&first);
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
