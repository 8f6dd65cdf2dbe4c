// The composition root's wiring: every upward hook is filled by wireLayers() and by nothing
// else, and each reaches the object of the higher layer that it stands for.
#include "wiring.h"

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "chat/communication/qdcommunication.h"
#include "platform/services/services.h"
#include "shell/shellhooks.h"
#include "shell/user/xusermanager.h"
#include "support/testdatadir.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Every test runs against the same shared singletons, and cleanup puts them back after each one. A
// hook filled by one test therefore can never make the next test pass or fail.
class TestWiring final : public QObject
{
    Q_OBJECT

private slots:
    // Resets the user manager, both hook tables and the services, so each test starts unwired,
    // with no user and no hooks.
    void cleanup()
    {
        XUserManager::resetShared();
        ApiHooks::reset();
        ShellHooks::reset();
        Services::reset();
    }

    // Creating both managers must leave every hook empty. This shows that only wireLayers() fills
    // them, and not the managers' own construction.
    void managersFillNoHookByThemselves()
    {
        TestDataDir data;
        XUserManager::sharedInstance();
        QDCommunication::shareInatance();
        QVERIFY(!ApiHooks::current().normalUser);
        QVERIFY(!ApiHooks::current().loadUserChatID);
        QVERIFY(!ShellHooks::current().removeChatID);
        QVERIFY(!ShellHooks::current().reloadWhenUserLogin);
    }

    // This test checks only that each hook is set. The tests below call the hooks and check where
    // the calls land.
    void everyUpwardHookIsFilled()
    {
        wireLayers();
        const ApiHooks &api = ApiHooks::current();
        QVERIFY(api.normalUser && api.internalUser);
        QVERIFY(api.like && api.mark && api.unMark && api.isLike && api.isMark);
        QVERIFY(api.loadUserChatID && api.synChantUserifnoID);
        const ShellHooks &shell = ShellHooks::current();
        QVERIFY(shell.removeChatID && shell.reloadWhenUserLogin);
    }

    void apiLayerReachesTheUserManager()
    {
        TestDataDir data;
        wireLayers();
        // No user has been set yet, so the hook yields a null pointer.
        QVERIFY(!ApiHooks::callNormalUser());
        auto learner = QSharedPointer<XUser>::create();
        learner->id = u"u1"_s;
        learner->tabUserUserInfo = QSharedPointer<XUser>::create();
        learner->tabUserUserInfo->id = u"in1"_s;
        // The internal user is the normal user's nested tabUserUserInfo. So "in1" coming back
        // through callInternalUser proves that the hook reads that nested object and not the user
        // itself.
        XUserManager::sharedInstance()->setUser(learner);
        QCOMPARE(ApiHooks::callNormalUser()->id, u"u1"_s);
        QCOMPARE(ApiHooks::callInternalUser()->id, u"in1"_s);

        // The like goes in through a hook and is read back both from the manager directly and
        // through callIsLike. This proves both paths share one state. The numeric kinds are passed
        // through unchanged.
        ApiHooks::callLike(4, u"c7"_s);
        ApiHooks::callMark(0, u"t3"_s);
        QVERIFY(XUserManager::sharedInstance()->isLike(4, u"c7"_s));
        QVERIFY(ApiHooks::callIsLike(4, u"c7"_s));
        QVERIFY(ApiHooks::callIsMark(0, u"t3"_s));
        // Unmarking through the hook is visible on the manager at once.
        ApiHooks::callUnMark(0, u"t3"_s);
        QVERIFY(!XUserManager::sharedInstance()->isMark(0, u"t3"_s));
    }

    void apiAndShellReachTheMessagingBridge()
    {
        TestDataDir data;
        wireLayers();
        auto chat = QSharedPointer<ChantModel>::create();
        chat->name = u"u9"_s;
        chat->pass = u"p9"_s;
        chat->cs_name = u"kefu09"_s;
        // The identity is stored through the API hook and read back both from the bridge and
        // through the load hook. Both hooks reach the same bridge.
        ApiHooks::callSynChantUserifnoID(chat);
        QCOMPARE(QDCommunication::shareInatance()->loadUserChatID()->cs_name, u"kefu09"_s);
        QCOMPARE(ApiHooks::callLoadUserChatID()->name, u"u9"_s);
        // The shell hook clears the stored identity, so the bridge then returns a null chat.
        ShellHooks::callRemoveChatID();
        QVERIFY(!QDCommunication::shareInatance()->loadUserChatID());
    }
};

QTEST_MAIN(TestWiring)
#include "tst_wiring.moc"
