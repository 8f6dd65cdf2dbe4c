/*
 * Checks the recent study records screen against a local test server. init gives every test a
 * fresh data directory and server, and points the main server setting at it. It also connects user
 * hooks, registers FakeCourseDetail under the course screen's name and installs fake analytics;
 * cleanup undoes all of these. signIn sets the current user, optionally with a bound internal
 * account whose login name is what the request sends. The tests cover rows and a tap on a row, the
 * placeholder for an empty or failed reply, and sending no request without a bound account.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/list/sxtableview.h"
#include "learning/course/playrecordcell.h"
#include "learning/course/qdplayrecordviewcontroller.h"
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/user/userhooks.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Stands in for the course screen, which the records open by name.
class FakeCourseDetail final : public QDViewController
{
    Q_OBJECT
    Q_PROPERTY(QString course_id MEMBER course_id)
    Q_PROPERTY(bool allowPlayVideo MEMBER allowPlayVideo)
    Q_PROPERTY(bool allowChapterCourse MEMBER allowChapterCourse)
public:
    // Exposed as properties so the records screen can fill them by name; the tap test reads them
    // after the push.
    QString course_id;
    bool allowPlayVideo = false;
    bool allowChapterCourse = false;
};

namespace {

// The second name carries markup so the test can check it is shown as plain text.
const QByteArray kHistory = R"({"ret":0,"course_list":[
    {"id":"c1","name":"安全生产管理","class_hours":12,"study_progress":45},
    {"id":"c2","name":"<b>客户服务</b>","class_hours":8,"study_progress":100}]})";

// The bound account is a second user hung off the main one, with its own id and login name.
void signIn(bool withInternalAccount)
{
    auto user = QSharedPointer<XUser>::create();
    user->id = u"7"_s;
    user->login_name = u"zhang"_s;
    if (withInternalAccount) {
        user->tabUserUserInfo = QSharedPointer<XUser>::create();
        user->tabUserUserInfo->id = u"8"_s;
        user->tabUserUserInfo->login_name = u"train08"_s;
    }
    XUserManager::sharedInstance()->setUser(user);
}

} // namespace

// The server is asked only at /api/study_history; each test sets that reply itself or expects no
// request at all.
class TestQDPlayRecordViewController final : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Animations::setEnabled(false); }
    // Runs before every test, so no server, settings or registration carries over from the last
    // one.
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        // The requests name the bound account through the api layer, as the app wires it.
        fillUserHooks(ApiHooks::current());
        // Opening a course by this name now builds the fake, which only stores the properties it
        // is given.
        ScreenRegistry::registerScreen<FakeCourseDetail>(u"QDCourseDetailViewController"_s);
        // Services owns it; the pointer stays valid until cleanup resets Services.
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
    }
    // Clears the user, hooks, registered screens and services before the server and data directory
    // go away.
    void cleanup()
    {
        XUserManager::resetShared();
        ApiHooks::reset();
        ScreenRegistry::clear();
        Services::reset();
        m_server.reset();
        m_data.reset();
    }

    // One row per course of the history, with its texts; a tap opens the course screen.
    void showsTheRecordsAndOpensACourse()
    {
        m_server->setJson(u"/api/study_history"_s, kHistory);
        signIn(true);
        auto *records = new QDPlayRecordViewController;
        Phone phone(records);
        // recordsLoaded carries a success flag, checked as true after the wait.
        QSignalSpy loaded(records, &QDPlayRecordViewController::recordsLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(loaded.first().first().toBool(), true);
        // The request names the bound account's login name, not the main user's.
        QCOMPARE(m_server->last().query.value(u"login_name"_s), u"train08"_s);
        QCOMPARE(m_analytics->calls.first(), u"begin:最近学习记录"_s);
        QVERIFY(records->isContentLoaded());
        // The error view may not exist at all; if it does it must be hidden.
        QVERIFY(!errorView(records) || !errorView(records)->isVisible());

        TableView *table = records->tableView();
        auto *first = qobject_cast<_PlayRecordCell *>(table->cellForRow({0, 0}));
        auto *second = qobject_cast<_PlayRecordCell *>(table->cellForRow({0, 1}));
        QVERIFY(first && second);
        // Each record row is 110 high, so the click below at y 50 lands inside the second row.
        QCOMPARE(first->height(), 110);
        QCOMPARE(first->nameLabel()->text(), u"安全生产管理"_s);
        QCOMPARE(first->infoLabel()->text(), u"时长:12课时"_s);
        QCOMPARE(first->progressLabel()->text(), u"看到:45%"_s);
        QCOMPARE(second->nameLabel()->text(), u"<b>客户服务</b>"_s);
        // Plain text format makes the markup in the name show as written.
        QCOMPARE(second->nameLabel()->textFormat(), Qt::PlainText);
        QVERIFY(phone.window.grab().save(u"play-records.png"_s));

        QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(200, 50));
        // The tap pushes the course screen onto the navigation stack with the row's id and both
        // permissions set.
        auto *detail = qobject_cast<FakeCourseDetail *>(phone.nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->course_id, u"c2"_s);
        QVERIFY(detail->allowPlayVideo);
        QVERIFY(detail->allowChapterCourse);
    }

    // An empty history and a failed request both show the placeholder.
    void noRecordsShowThePlaceholder_data()
    {
        // Each row gives one JSON reply; the failed one has a nonzero ret and a message.
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("empty") << QByteArray(R"({"ret":0,"course_list":[]})");
        QTest::newRow("failed") << QByteArray(R"({"ret":2,"msg":"忙"})");
    }
    void noRecordsShowThePlaceholder()
    {
        QFETCH(QByteArray, reply);
        m_server->setJson(u"/api/study_history"_s, reply);
        signIn(true);
        auto *records = new QDPlayRecordViewController;
        Phone phone(records);
        QSignalSpy loaded(records, &QDPlayRecordViewController::recordsLoaded);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        // Both an empty list and a failed reply end with the same visible placeholder and message.
        QVERIFY(errorView(records) && errorView(records)->isVisible());
        QCOMPARE(errorView(records)->msg(), u"还没有记录"_s);
    }

    // Without a bound account nothing is asked; the screen still counts as loaded and a pull
    // ends instead of spinning.
    void withoutABoundAccountNothingIsAsked()
    {
        // Signed in without a bound account, so no login name is available for the request.
        signIn(false);
        auto *records = new QDPlayRecordViewController;
        Phone phone(records);
        // Polled because no request means no server reply to wait for.
        QTRY_VERIFY_WITH_TIMEOUT(records->isContentLoaded(), TestWaits::kTryMs);
        // A reload still sends nothing, and the list stays empty.
        records->reloadData();
        QCOMPARE(m_server->count(), 0);
        QVERIFY(records->list().isEmpty());
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    FakeAnalyticsClient *m_analytics = nullptr;
};

QTEST_MAIN(TestQDPlayRecordViewController)
#include "tst_qdplayrecordviewcontroller.moc"
