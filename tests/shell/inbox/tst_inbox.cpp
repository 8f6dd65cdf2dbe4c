/*
 * Tests the message list and its detail screen against a local TestServer. The Inbox helper roots
 * a navigation stack at QDMyMessageViewController. open() shows the window and waits for
 * messagesLoaded; after that the helper reads cells, or taps rows at the centre of their
 * rectangles. Each test sets replies for message_list and message_read and checks rows, unread
 * dots, the error placeholder, plain-text display of server strings, and the analytics begin and
 * end events. It also checks that opening a message marks it on the server only when its have_read
 * is 0, and that a failed mark is tried again.
 */
#include "api/model/inbox.h"
#include "kit/list/sxtableview.h"
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "shell/inbox/mymsgcell.h"
#include "shell/inbox/newmessagebutton.h"
#include "shell/inbox/qdmsgviewmodel.h"
#include "shell/inbox/qdmymessagedetailviewcontroller.h"
#include "shell/inbox/qdmymessageviewcontroller.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "shell/screens/registershellscreens.h"
#include "shell/widgets/qderrorview.h"
#include "shell/widgets/uiviewcontroller_errmsg.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QLabel>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Three rows covering have_read 0, 1 and the unexpected 2, with markup in the second row to check
// that texts show as plain text.
const QByteArray kThreeMessages = R"({"ret":0,"list":[
    {"id":"11","title":"开课通知","content":"《安全生产》明天开课","published_at":"2015-06-01 09:00","have_read":0},
    {"id":"12","title":"<b>系统</b>","content":"<i>维护</i>完成","published_at":"2015-05-30 18:00","have_read":1},
    {"id":"13","title":"奇怪的状态","content":"状态二","published_at":"2015-05-29 08:00","have_read":2}]})";

struct Inbox
{
    Inbox()
        : screen(new QDMyMessageViewController)
        , nav(new QDNavigationController(screen))
    {
        // The window is not shown here; open() shows it only after its spy is attached, so the
        // first messagesLoaded cannot be missed.
        window.setRootViewController(nav);
    }
    // Shows the window and waits for the first answer of "message_list".
    bool open()
    {
        QSignalSpy loaded(screen, &QDMyMessageViewController::messagesLoaded);
        window.makeKeyAndVisible();
        return loaded.wait(TestWaits::kTryMs);
    }
    MyMsgCell *cell(int row) const
    {
        // qobject_cast gives nullptr if the row's cell is not a MyMsgCell.
        return qobject_cast<MyMsgCell *>(screen->tableView()->cellForRow({0, row}));
    }
    void tap(int row)
    {
        // The row's rectangle is in table content coordinates; its centre is mapped into the
        // viewport, which receives the click.
        const QRectF rect = screen->tableView()->rectForRow({0, row});
        const QPoint at = screen->tableView()->viewport()->mapFromParent(
            rect.center().toPoint()); // content and viewport agree at offset 0
        QTest::mouseClick(screen->tableView()->viewport(), Qt::LeftButton, {}, at);
    }

    PhoneWindow window;
    QDMyMessageViewController *screen;
    QDNavigationController *nav;
};
} // namespace

class TestInbox : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        registerShellScreens();
    }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        // A new analytics fake per test, so calls.first() is this test's first event.
        m_analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(m_analytics));
    }
    void cleanup()
    {
        // Drops the analytics fake made in init.
        Services::reset();
        m_server.reset();
        m_data.reset();
    }

    void listShowsMessagesWithTheirDots()
    {
        m_server->setJson(u"/api/message_list"_s, kThreeMessages);
        Inbox inbox;
        QVERIFY(inbox.open());
        QCOMPARE(m_server->last().path, u"/api/message_list"_s);
        QCOMPARE(m_analytics->calls.first(), u"begin:我的消息"_s);
        QCOMPARE(inbox.screen->tableView()->numberOfRows(0), 3);
        // Each row is 70 high.
        QCOMPARE(inbox.screen->tableView()->rectForRow({0, 0}).height(), 70.0);
        // errorView may return nullptr when no placeholder was made, which counts as hidden.
        QVERIFY(!errorView(inbox.screen) || !errorView(inbox.screen)->isVisible());

        MyMsgCell *first = inbox.cell(0);
        QCOMPARE(first->titleLabel()->text(), u"开课通知"_s);
        QCOMPARE(first->msgLabel()->text(), u"《安全生产》明天开课"_s);
        QCOMPARE(first->timeLabel()->text(), u"2015-06-01 09:00"_s);
        QCOMPARE(first->viewdId(), u"11"_s);
        QCOMPARE(first->dotColor(), MyMsgCell::unreadDotColor());
        QCOMPARE(inbox.cell(1)->dotColor(), MyMsgCell::readDotColor());
        QCOMPARE(inbox.cell(2)->dotColor(), MyMsgCell::unreadDotColor()); // neither 0 nor 1
        // Server texts are shown as they came, never as markup.
        QCOMPARE(inbox.cell(1)->titleLabel()->text(), u"<b>系统</b>"_s);
        QCOMPARE(inbox.cell(1)->titleLabel()->textFormat(), Qt::PlainText);
        QVERIFY(inbox.window.grabScreenshot(u"inbox.png"_s));
    }

    // An empty inbox shows "还没有消息"; a failed request shows its own error text instead.
    void placeholderTells_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("shown");
        // An empty list and a missing list both count as an empty inbox.
        QTest::newRow("empty") << 200 << QByteArray(R"({"ret":0,"list":[]})") << u"还没有消息"_s;
        QTest::newRow("no list") << 200 << QByteArray(R"({"ret":0})") << u"还没有消息"_s;
        // A nonzero ret shows the server's msg; a reply with neither ret nor msg, only status 1,
        // is a refusal with the generic text.
        QTest::newRow("refused") << 200 << QByteArray(R"({"ret":3,"msg":"请先登录"})")
                                 << u"请先登录"_s;
        QTest::newRow("refused without text")
            << 200 << QByteArray(R"({"status":1})") << u"未知错误"_s;
    }
    void placeholderTells()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, reply);
        QFETCH(QString, shown);
        m_server->setJson(u"/api/message_list"_s, reply, status);
        Inbox inbox;
        QVERIFY(inbox.open());
        // Every row leaves the table empty and shows the placeholder with that row's text.
        QCOMPARE(inbox.screen->tableView()->numberOfRows(0), 0);
        QDErrorView *placeholder = errorView(inbox.screen);
        QVERIFY(placeholder);
        QVERIFY(placeholder->isVisible());
        QCOMPARE(placeholder->msg(), shown);
    }

    void transportFailureShowsItsText()
    {
        // Points the app at port 1 of the local host, so the request fails to connect and no reply
        // ever comes.
        AppDirs::settings()->setValue(u"servers/main"_s, u"http://127.0.0.1:1/api/"_s);
        Inbox inbox;
        QVERIFY(inbox.open());
        QDErrorView *placeholder = errorView(inbox.screen);
        QVERIFY(placeholder && placeholder->isVisible());
        QVERIFY(!placeholder->msg().isEmpty());
        // The transport error text must differ from the empty-inbox text.
        QVERIFY(placeholder->msg() != u"还没有消息"_s);
        QVERIFY(inbox.window.grabScreenshot(u"inbox-failed.png"_s));
    }

    // Opening an unread message shows its text and marks it; the dot turns grey once the server
    // confirms. A read message, or one whose have_read is neither 0 nor 1, sends nothing.
    void openingMarksUnreadMessages()
    {
        m_server->setJson(u"/api/message_list"_s, kThreeMessages);
        m_server->setJson(u"/api/message_read"_s, R"({"ret":0})");
        Inbox inbox;
        QVERIFY(inbox.open());
        // Attached before the tap so the confirmation of the mark is caught.
        QSignalSpy marked(inbox.screen, &QDMyMessageViewController::messageMarked);

        // The tap pushes the detail screen at once; the mark request is checked only after
        // messageMarked.
        inbox.tap(0);
        auto *detail
            = qobject_cast<QDMyMessageDetailViewController *>(inbox.nav->topViewController());
        QVERIFY(detail);
        QCOMPARE(detail->textLabel()->text(), u"《安全生产》明天开课"_s);
        QCOMPARE(detail->textLabel()->textFormat(), Qt::PlainText);
        // mid(1) skips the list's begin event; opening the detail ends the list page and then
        // begins the detail page.
        QCOMPARE(
            m_analytics->calls.mid(1), (QStringList {u"end:我的消息"_s, u"begin:消息详情页面"_s}));
        QVERIFY(marked.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().path, u"/api/message_read"_s);
        QCOMPARE(m_server->last().form.value(u"message_id"_s), u"11"_s);
        inbox.nav->popViewController(false);
        // Once the server confirmed, the first row's dot shows the read colour.
        QCOMPARE(inbox.cell(0)->dotColor(), MyMsgCell::readDotColor());

        // From here no tap may send: row 0 is now read, row 1 came read, and row 2's have_read of
        // 2 does not trigger a mark.
        const int requests = m_server->count();
        for (int row : {0, 1, 2}) {
            inbox.tap(row);
            QVERIFY(
                qobject_cast<QDMyMessageDetailViewController *>(inbox.nav->topViewController()));
            inbox.nav->popViewController(false);
        }
        // Gives any stray mark request time to reach the server before counting.
        QTest::qWait(100);
        QCOMPARE(m_server->count(), requests);
        // Row 2 keeps the unread dot although opening it sent nothing.
        QCOMPARE(inbox.cell(2)->dotColor(), MyMsgCell::unreadDotColor());
    }

    void failedMarkLeavesTheMessageUnread()
    {
        m_server->setJson(u"/api/message_list"_s, kThreeMessages);
        m_server->setJson(u"/api/message_read"_s, R"({"ret":1,"msg":"失败"})");
        Inbox inbox;
        QVERIFY(inbox.open());
        inbox.tap(0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->last().path, u"/api/message_read"_s, TestWaits::kTryMs);
        // Lets the refusal be handled before the dot is checked.
        QTest::qWait(50);
        inbox.nav->popViewController(false);
        // A refused mark leaves the dot unread.
        QCOMPARE(inbox.cell(0)->dotColor(), MyMsgCell::unreadDotColor());
        // Clears the log, so a count of 1 below means exactly one new mark request.
        m_server->clearRequests();
        inbox.tap(0); // the next opening tries again
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, TestWaits::kTryMs);
        QCOMPARE(m_server->last().form.value(u"message_id"_s), u"11"_s);
    }

    // The button makes no dot of its own: only the icon shows, whatever it is fed.
    void messageButtonShowsOnlyTheIcon()
    {
        NewMessageButton button;
        button.resize(44, 44);
        QVERIFY(!button.image(XButton::State::Normal).isNull());
        // Even an unread entry creates no message view; the array is still kept as given.
        button.setArray({QVariantMap {{u"have_read"_s, 0}}});
        QCOMPARE(button.messageView(), nullptr);
        QCOMPARE(button.array().size(), 1);
    }

private:
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    FakeAnalyticsClient *m_analytics = nullptr;
};

QTEST_MAIN(TestInbox)
#include "tst_inbox.moc"
