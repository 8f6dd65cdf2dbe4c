/*
 * Drives the feedback form end to end. Each test builds a Form, which pushes the feedback screen
 * over a plain first screen inside a phone window. It then fills the two text views, taps send,
 * and checks what reached the local TestServer and what the progress indicator shows. initTestCase
 * installs a fake location source and a fake analytics client once for the whole run. init gives
 * every test a fresh server, points the "servers/main" setting at it and pins the clock, and
 * cleanup undoes these so no indicator, hook or server leaks into the next test. Success or
 * failure of a send is read from the first argument of feedbackFinished.
 */
#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/net/sxapp.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/placeholdertextview.h"
#include "platform/ui/progresshud.h"
#include "shell/feedback/qdfeedbackviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "support/fakes/fakeclients.h"
#include "support/fakes/fakelocationsource.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {
// The form pushed over a first screen, so a success can pop back.
struct Form
{
    // The stack starts with an empty QDViewController, so a successful send that pops the form
    // leaves exactly one screen behind, which replyDecidesSuccess counts.
    Form()
        : form(new QDFeedBackViewController)
        , nav(new QDNavigationController(new QDViewController))
    {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
        nav->pushViewController(form, false);
    }
    // Sets both views directly instead of typing keys, so the Chinese test texts go in unchanged.
    void type(const QString &message, const QString &contact)
    {
        form->textView()->setText(message); // QTest types only ASCII
        form->inuptTextView()->setText(contact);
    }

    PhoneWindow window;
    // form and nav point into the stack shown by window; Form has no destructor of its own and
    // never deletes them.
    QDFeedBackViewController *form;
    QDNavigationController *nav;
};
} // namespace

class TestFeedback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Switched off for the whole run, since tests check the navigation stack straight after a
        // push or pop.
        Animations::setEnabled(false);
        m_data = std::make_unique<TestDataDir>();
        // The shared location object is made once, over this source.
        m_location = new FakeLocationSource;
        Services::setLocation(std::unique_ptr<LocationSource>(m_location));
        // Services owns both fakes through unique_ptr; raw pointers are kept only so tests can
        // call deliverFix and read the recorded analytics calls.
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
    }
    void init()
    {
        // A new server per test gives each one an empty request log, so count() and last() see
        // only that test's requests.
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        // Pins the clock at 1,700,000,000 seconds since the epoch for the length of the test;
        // cleanup returns it to real time.
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
    }
    void cleanup()
    {
        // Several tests end with the indicator still showing, and the next test checks isShowing
        // from a clean state.
        ProgressHUD::dismiss();
        // Undoes hooks such as normalUser, which the signed-in test replaces.
        ApiHooks::reset();
        Clock::setReal();
        m_server.reset();
    }

    void emptyMessageSendsNothingAndMissingContactIsHinted()
    {
        Form f;
        // Building the form logs its begin event, so it must be the latest analytics call.
        QCOMPARE(m_analytics->calls.last(), u"begin:意见反馈"_s);
        // With an empty message the tap sends nothing and shows no indicator at all.
        f.form->onTapSend();
        QVERIFY(!ProgressHUD::isShowing());
        f.form->textView()->setText(u"播放卡顿"_s);
        // The message is now there but the contact is empty, so the tap shows an Info hint instead
        // of a request.
        f.form->onTapSend();
        QVERIFY(ProgressHUD::isShowing());
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Info);
        QCOMPARE(ProgressHUD::status(), u"请输入手机／邮箱／QQ"_s);
        // Gives any stray request time to reach the server before the count is checked.
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 0);
    }

    // A guest's feedback without a position fix: every field as the server expects it.
    void guestFeedbackCarriesTheDeviceFacts()
    {
        // The server answers ret 0, so the send succeeds and feedbackFinished fires.
        m_server->setJson(u"/api/feedback"_s, R"({"ret":0})");
        Form f;
        f.type(u"视频无法播放"_s, u"13800000000"_s);
        QVERIFY(f.window.grabScreenshot(u"feedback-form.png"_s));
        QSignalSpy finished(f.form, &QDFeedBackViewController::feedbackFinished);
        f.form->onTapSend();
        QVERIFY(finished.wait(TestWaits::kTryMs));
        const TestServer::Request &sent = m_server->last();
        QCOMPARE(sent.method, QByteArray("POST"));
        QCOMPARE(sent.path, u"/api/feedback"_s);
        QCOMPARE(sent.form.value(u"message"_s), u"视频无法播放"_s);
        QCOMPARE(sent.form.value(u"contact"_s), u"13800000000"_s);
        // With no signed-in user the id goes out as the literal text "(null)", and with no fix
        // both parts of the position are zero with six decimals.
        QCOMPARE(sent.form.value(u"user_id"_s), u"(null)"_s);
        QCOMPARE(sent.form.value(u"geo_location"_s), u"0.000000/0.000000"_s);
        QCOMPARE(sent.form.value(u"app_version"_s), SXAppVersion());
        QVERIFY(sent.form.contains(u"device_info"_s));
        QVERIFY(sent.form.contains(u"os_type"_s));
    }

    void signedInFeedbackCarriesTheAccountAndThePosition()
    {
        auto user = QSharedPointer<XUser>::create();
        user->id = u"42"_s;
        // The hook hands back this user, so the request carries its id 42.
        ApiHooks::current().normalUser = [user] { return user; };
        m_server->setJson(u"/api/feedback"_s, R"({"ret":0})");
        Form f;
        // The fix arrives after the form exists; the QTRY waits until the form has taken it in, so
        // the request carries this position rather than zeros, written longitude first with six
        // decimals.
        m_location->deliverFix(116.397128, 39.916527);
        QTRY_COMPARE_WITH_TIMEOUT(
            f.form->geoLocation(), u"116.397128/39.916527"_s, TestWaits::kTryMs);
        f.type(u"好"_s, u"qq 10000"_s);
        QSignalSpy finished(f.form, &QDFeedBackViewController::feedbackFinished);
        f.form->onTapSend();
        QVERIFY(finished.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().form.value(u"user_id"_s), u"42"_s);
        QCOMPARE(m_server->last().form.value(u"geo_location"_s), u"116.397128/39.916527"_s);
    }

    // A reply whose "ret" reads as 0 (missing and null count as 0) is a success; every failure
    // shows its text and keeps the form.
    void replyDecidesSuccess_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ret 0") << 200 << QByteArray(R"({"ret":0})") << true << u"反馈成功"_s;
        // A ret given as the string "0" counts as success too, while the string "x" in the row
        // below fails with the generic text.
        QTest::newRow("ret \"0\"") << 200 << QByteArray(R"({"ret":"0"})") << true << u"反馈成功"_s;
        QTest::newRow("no ret") << 200 << QByteArray(R"({"msg":"ok"})") << true << u"反馈成功"_s;
        QTest::newRow("ret null") << 200 << QByteArray(R"({"ret":null})") << true << u"反馈成功"_s;
        QTest::newRow("ret not a number")
            << 200 << QByteArray(R"({"ret":"x"})") << false << u"未知错误"_s;
        // A null shown text leaves the message unchecked; the test then only requires that some
        // non-empty text is shown.
        QTest::newRow("html page")
            << 200 << QByteArray("<html><body>登录</body></html>") << false << QString();
        QTest::newRow("refused") << 200 << QByteArray(R"({"ret":2,"msg":"内容太短"})") << false
                                 << u"内容太短"_s;
        QTest::newRow("not an object") << 200 << QByteArray(R"([0])") << false << u"未知错误"_s;
        // A 500 status fails even though its body would count as success.
        QTest::newRow("server error") << 500 << QByteArray(R"({"ret":0})") << false << QString();
    }
    void replyDecidesSuccess()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(bool, ok);
        QFETCH(QString, shown);
        // The third argument sets the HTTP status, so the 500 row gets its JSON body with a server
        // error status.
        m_server->setJson(u"/api/feedback"_s, reply, status);
        Form f;
        f.type(u"意见"_s, u"a@b.cn"_s);
        QSignalSpy finished(f.form, &QDFeedBackViewController::feedbackFinished);
        f.form->onTapSend();
        QVERIFY(finished.wait(TestWaits::kTryMs));
        // The signal's first argument is the success flag compared with ok.
        QCOMPARE(finished.first().first().toBool(), ok);
        QVERIFY(ProgressHUD::isShowing());
        QCOMPARE(ProgressHUD::kind(), ok ? ProgressHUD::Kind::Success : ProgressHUD::Kind::Error);
        if (!shown.isNull())
            QCOMPARE(ProgressHUD::status(), shown);
        QVERIFY(!ProgressHUD::status().isEmpty());
        if (ok) {
            QCOMPARE(f.nav->viewControllers().size(), 1); // popped back
        } else {
            // On failure the form stays on top with both texts kept, so the send can be repeated
            // without retyping.
            QCOMPARE(f.nav->topViewController(), f.form);
            QCOMPARE(f.form->textView()->text(), u"意见"_s);
            QCOMPARE(f.form->inuptTextView()->text(), u"a@b.cn"_s);
        }
    }

    void lineBreakEndsEditing()
    {
        Form f;
        // Focus is set first so the key events reach the message view.
        f.form->textView()->setFocus();
        QTest::keyClicks(f.form->textView(), u"ab"_s);
        // Return must not add a line: the text stays "ab" and the view gives up its focus.
        QTest::keyClick(f.form->textView(), Qt::Key_Return);
        QCOMPARE(f.form->textView()->text(), u"ab"_s);
        QVERIFY(!f.form->textView()->hasFocus());
    }

private:
    // m_data lives for the whole run; m_server is replaced in each init and dropped in cleanup.
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    // Owned by Services; kept only to drive and inspect the fakes.
    FakeLocationSource *m_location = nullptr;
    FakeAnalyticsClient *m_analytics = nullptr;
};

QTEST_MAIN(TestFeedback)
#include "tst_feedback.moc"
