// The question before a download over mobile data: the learner's "确定" allows such downloads
// from then on, once the disk has stored it.
#include "learning/download/downloadnetworkgate.h"
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/progresshud.h"
#include "support/fakes/fakereachability.h"
#include "support/fulldisk.h"
#include "support/waits.h"

#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

class TestDownloadNetworkGate final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void cleanup()
    {
        while (AlertView *alert = AlertView::current())
            alert->pressButton(0);
        ProgressHUD::dismiss();
        Services::reset();
        AppDirs::setRoot(QString());
    }

    // A "确定" the disk cannot store starts nothing and says why, and is not kept in memory
    // either; once there is room the same answer is stored and the download starts.
    void answerNotStoredStartsNothing()
    {
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        AppDirs::setRoot(disk.path() + u"/data"_s);
        Services::setReachability(
            std::make_unique<FakeReachability>(Reachability::Status::ReachableViaWWAN));
        QWidget screen; // where the alert and the indicator show
        screen.show();
        auto *gate = new DownloadNetworkGate(&screen);
        int started = 0;
        const auto answerYes = [&] {
            gate->ask([&started] { ++started; });
            QTRY_VERIFY_WITH_TIMEOUT(AlertView::current(), TestWaits::kTryMs);
            AlertView::current()->pressButton(1);
        };
        QVERIFY(disk.fill());
        answerYes();
        QCOMPARE(started, 0);
        QCOMPARE(ProgressHUD::status(), u"无法保存设置，请检查存储空间后重试"_s);
        QVERIFY(!DownloadNetworkGate::allowsMobileNetworkDownload());

        disk.free();
        ProgressHUD::dismiss();
        QTRY_VERIFY_WITH_TIMEOUT(!AlertView::current(), TestWaits::kTryMs);
        answerYes();
        QCOMPARE(started, 1);
        QVERIFY(DownloadNetworkGate::allowsMobileNetworkDownload());
    }
};

QTEST_MAIN(TestDownloadNetworkGate)
#include "tst_downloadnetworkgate.moc"
