#include "platform/core/appdirs.h"
#include "platform/ui/animations.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/qdviewcontroller.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "topics/registertopicsscreens.h"
#include "topics/report/qdreportviewcontroller.h"

#include <QAbstractButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

class TestTopicScreens : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;

    // The report screen pushed over a first screen, its inputs set by name as a segue does.
    QDReportViewController *pushReport(Phone &phone)
    {
        ViewController *screen = ScreenRegistry::instantiate(u"QDReportViewController"_s);
        screen->setProperty("contentType", 3);
        screen->setProperty("contentId", u"c9"_s);
        phone.nav->pushViewController(screen, false);
        return qobject_cast<QDReportViewController *>(screen);
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        registerTopicsScreens();
    }
    void init() { m_server->clearRequests(); }

    // Nothing goes out without a reason; the chosen reason is checked and sent with the
    // content's kind and id; success closes the screen with "举报成功".
    void reportSendsTheChosenReason()
    {
        m_server->setJson(u"/api/content_report"_s, R"({"ret":0})");
        auto *first = new QDViewController;
        Phone phone(first);
        QDReportViewController *report = pushReport(phone);
        QVERIFY(report);
        QCOMPARE(report->title(), u"举报"_s);
        QCOMPARE(report->reasonRows().size(), QDReportViewController::reasons().size());

        report->submitItem()->trigger();
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);

        QTest::mouseClick(report->reasonRows()[2], Qt::LeftButton);
        QTest::mouseClick(report->reasonRows()[1], Qt::LeftButton);
        QVERIFY(report->reasonRows()[1]->isChecked());
        QVERIFY(!report->reasonRows()[2]->isChecked());
        QSignalSpy finished(report, &QDReportViewController::reportFinished);
        report->submitItem()->trigger();
        report->submitItem()->trigger(); // a second tap while the first runs sends nothing
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->count(), 1);
        const TestServer::Request &sent = m_server->last();
        QCOMPARE(sent.path, u"/api/content_report"_s);
        QCOMPARE(sent.form.value(u"content_type"_s), u"3"_s);
        QCOMPARE(sent.form.value(u"object_id"_s), u"c9"_s);
        QCOMPARE(sent.form.value(u"content"_s), QDReportViewController::reasons()[1]);
        QCOMPARE(finished.first().first().toBool(), true);
        QCOMPARE(ProgressHUD::status(), u"举报成功"_s);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Info);
        QTRY_COMPARE_WITH_TIMEOUT(phone.nav->topViewController(), first, TestWaits::kTryMs);
    }

    void failedReportStays()
    {
        m_server->setJson(u"/api/content_report"_s, R"({"ret":1,"msg":"已经举报过了"})");
        auto *first = new QDViewController;
        Phone phone(first);
        QDReportViewController *report = pushReport(phone);
        QTest::mouseClick(report->reasonRows()[0], Qt::LeftButton);
        QSignalSpy finished(report, &QDReportViewController::reportFinished);
        report->submitItem()->trigger();
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QCOMPARE(finished.first().first().toBool(), false);
        QCOMPARE(ProgressHUD::status(), u"已经举报过了"_s);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
        QCOMPARE(phone.nav->topViewController(), report);
    }
};

QTEST_MAIN(TestTopicScreens)
#include "tst_topicscreens.moc"
