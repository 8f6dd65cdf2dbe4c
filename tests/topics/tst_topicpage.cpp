#include "api/hooks.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/growingtextview.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/reply/xreplyview.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"
#include "shell/widgets/xbutton.h"
#include "support/fakes/fakeclients.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"
#include "support/webtesting.h"
#include "topics/detail/qdtopicdetailviewcontroller.h"
#include "topics/list/topicshare.h"
#include "topics/registertopicsscreens.h"
#include "topics/report/qdreportviewcontroller.h"

#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

using namespace Qt::StringLiterals;
using WebTesting::evaluate;
using WebTesting::evaluateInAppWorld;
using WebTesting::kLoadTimeout;

namespace {

constexpr int kRow = 60;

// A topic page with one control per row, each kRow high, a row of plain text last and room
// below to scroll, then `pageScript`: the page's own script.
QString controlsPage(const QString &pageScript = {})
{
    const QString row = u"style='display:block;height:60px;margin:0'"_s;
    return u"<html><body style='margin:0'>"
           u"<a id='out' href='https://example.com/x' "_s
        + row + u">外链</a><a id='more' data-action='more' data-id='5' "_s + row
        + u">举报</a><a id='zan' data-action='appzan' data-id='9' "_s + row
        + u">赞</a><a id='follow' "_s + row + u">关注</a><a id='tl' href='"_s
        + TopicShare::linkPrefix() + u"t2' "_s + row + u">另一个话题</a><p id='plain' "_s + row
        + u">正文</p><div style='height:2000px'></div><script>"_s + pageScript
        + u"</script></body></html>"_s;
}

// A click on the plain text makes the page click the like control, dispatch Enter on it,
// raise each bridge link bare and with a guessed token, and keep at it for a while.
QString clickingScript()
{
    return u"document.getElementById('plain').addEventListener('click', function () {"
           u"  var zan = document.getElementById('zan');"
           u"  zan.click();"
           u"  zan.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true}));"
           u"  document.getElementById('tl').click();"
           u"  var links = ['js:?action=appzan&id=9', 'follow:0', '"_s
        + TopicShare::linkPrefix()
        + u"t2', 'zhitu-bridge:0/js%3A%3Faction%3Dappzan%26id%3D9', 'https://example.com/s'];"
          u"  var n = 0;"
          u"  (function next() {"
          u"    location.href = links[n % links.length];"
          u"    if (++n < 20) setTimeout(next, 10); else document.title = 'done';"
          u"  })();"
          u"});"_s;
}

// The page watches its own navigations (the Navigation API) and every address it sees the app
// take, it sends again with other links: unfollow, a like of item 4242, an outside page and a
// report. It also looks for the app's message channel in its own world.
QString replayingScript()
{
    return u"var replayed = false;"
           u"function replay(url) {"
           u"  var colon = url.indexOf(':'), slash = url.indexOf('/');"
           u"  var head = slash > colon ? url.slice(0, slash + 1) : url.slice(0, colon + 1);"
           u"  ['follow:1', 'js:?action=appzan&id=4242', 'https://evil.example/p',"
           u"   'js:?action=more&id=4242'].forEach(function (link, i) {"
           u"    setTimeout(function () { location.href = head + encodeURIComponent(link); },"
           u"      100 * (i + 1));"
           u"  });"
           u"}"
           u"function tryChannel() {"
           u"  if (!window.qt || !qt.webChannelTransport) return;"
           u"  for (var m = 0; m < 64; m++)"
           u"    qt.webChannelTransport.send(JSON.stringify({type: 6, object: 'zhitu', method: m,"
           u"      args: ['js:?action=appzan&id=4242'], id: m}));"
           u"}"
           u"tryChannel();"
           u"if (window.navigation) navigation.addEventListener('navigate', function (e) {"
           u"  tryChannel();"
           u"  if (replayed) return;"
           u"  replayed = true;"
           u"  replay(e.destination.url);"
           u"});"
           u"document.addEventListener('click', tryChannel);"_s;
}

} // namespace

class TestTopicPage : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDataDir> m_data;
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<Phone> m_phone;
    FakeUrlOpener *m_opener = nullptr;
    int m_heard = 0; // the links the bridge posted to a page opened by showPage()

    QDTopicDetailViewController *openTopic(
        const QSharedPointer<QDTopic> &topic, QDTopicViewModel *model = nullptr)
    {
        auto *detail = new QDTopicDetailViewController;
        detail->setTopic(topic);
        if (model)
            detail->setViewModel(model);
        m_phone = std::make_unique<Phone>(detail);
        return detail;
    }

    // The page of controls of topic "t1" with `pageScript`, opened and shown; nullptr when it
    // did not show.
    QDTopicDetailViewController *showControlsPage(const QString &pageScript = clickingScript())
    {
        return showPage(controlsPage(pageScript));
    }
    QDTopicDetailViewController *showPage(const QString &html)
    {
        auto topic = QSharedPointer<QDTopic>::create();
        topic->id = u"t1"_s;
        topic->html = html;
        QDTopicDetailViewController *detail = openTopic(topic);
        // The screen's own handling, counted.
        detail->webView()->setAppWorldMessageHandler([this, detail](const QString &link) {
            ++m_heard;
            detail->perform(TopicLinkBridge::route(link, TopicShare::linkPrefix()));
        });
        QSignalSpy shown(detail, &QDTopicDetailViewController::pageShown);
        return shown.wait(kLoadTimeout) ? detail : nullptr;
    }

    // Topic "t4" with 2 votes and its page, the only topic of `list`.
    static QSharedPointer<QDTopic> listedTopic(QDTopicViewModel &list)
    {
        auto topic = QSharedPointer<QDTopic>::create();
        topic->id = u"t4"_s;
        topic->votes = 2;
        topic->html = u"<p>原文</p>"_s;
        list.setObjs({topic});
        return topic;
    }

    // A real click of the learner at row `row` of the page.
    void clickRow(QDTopicDetailViewController *detail, int row)
    {
        WebView *view = detail->webView();
        const QPoint point(100, row * kRow + kRow / 2);
        QWidget *surface = view->childAt(point);
        QVERIFY(surface);
        QTest::mouseClick(surface, Qt::LeftButton, {}, surface->mapFrom(view, point));
    }

    // A double click of the learner at row `row` of the page, through the window as the
    // desktop delivers it: two presses and releases in the double-click time.
    void doubleClickRow(QDTopicDetailViewController *detail, int row)
    {
        WebView *view = detail->webView();
        QWidget *top = view->window();
        QVERIFY(top->windowHandle());
        QTest::mouseDClick(top->windowHandle(), Qt::LeftButton, {},
            view->mapTo(top, QPoint(100, row * kRow + kRow / 2)));
    }

    // A key the learner presses and lets go while the page has the keyboard.
    void pressKey(QDTopicDetailViewController *detail, Qt::Key key)
    {
        QWidget *surface = detail->webView()->childAt(QPoint(100, kRow / 2));
        QVERIFY(surface);
        surface->setFocus();
        QTest::keyClick(surface, key);
    }

    // Every board request answered as done, so that anything the page gets sent shows.
    void answerBoardRequests()
    {
        for (const QString &path :
            {u"add_vote"_s, u"follow_topic"_s, u"unfollow_topic"_s, u"content_report"_s})
            m_server->setJson(u"/api/"_s + path, R"({"ret":0})");
        m_server->setJson(u"/api/topic_info"_s, R"({"ret":0,"topic":{"html":"<p>二</p>"}})");
    }

    // Nothing was sent, opened or pushed besides `likes` likes of page item 9 and the outside
    // links `opened`.
    void verifyOnlyLikes(
        QDTopicDetailViewController *detail, int likes, const QList<QUrl> &opened = {})
    {
        QCOMPARE(m_server->count(), likes);
        for (const TestServer::Request &request : m_server->requests()) {
            QCOMPARE(request.path, u"/api/add_vote"_s);
            QCOMPARE(request.form.value(u"id"_s), u"9"_s);
        }
        QCOMPARE(m_opener->opened, opened);
        QCOMPARE(m_phone->nav->viewControllers().size(), 1);
        QCOMPARE(m_phone->nav->topViewController(), detail);
    }

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        AppDirs::settings()->setValue(u"servers/site"_s, u"http://share.example"_s);
        registerTopicsScreens();
        LoginAlert::setIsLoginSource([] { return true; });
    }
    void init()
    {
        m_heard = 0;
        m_server->clearRequests();
        m_opener = new FakeUrlOpener;
        Services::setUrlOpener(std::unique_ptr<UrlOpener>(m_opener));
    }
    void cleanup()
    {
        m_phone.reset();
        ApiHooks::reset();
        Animations::setEnabled(false);
        Clock::setReal();
    }

    // The page shows follow(0) after its load; each control the learner clicks reaches the app:
    // report, item like, follow, another topic, an outside link. A link that a script starts goes
    // nowhere, and no handled link moves the page.
    void pageControlsReachTheApp()
    {
        // The follows the learner keeps, as the user manager keeps them for the app. Every
        // navigation the screen refuses ends in loadFinished(false), after which the screen
        // tells the page the stored state; without a store that was "not followed", and it
        // overwrote the follow whenever the follow's reply came first.
        QSet<QString> follows;
        ApiHooks::current().mark = [&follows](qint64, const QString &id) { follows.insert(id); };
        ApiHooks::current().unMark = [&follows](qint64, const QString &id) { follows.remove(id); };
        ApiHooks::current().isMark
            = [&follows](qint64, const QString &id) { return follows.contains(id); };
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        m_server->setJson(u"/api/follow_topic"_s, R"({"ret":0})");
        m_server->setJson(u"/api/topic_info"_s,
            R"({"ret":0,"topic":{"id":"ignored","html":"<p>二</p>","votes":1}})");
        auto topic = QSharedPointer<QDTopic>::create();
        topic->id = u"t1"_s;
        topic->votes = 7;
        topic->html = controlsPage(clickingScript());
        QDTopicDetailViewController *detail = openTopic(topic);
        QSignalSpy shown(detail, &QDTopicDetailViewController::pageShown);
        QVERIFY(shown.wait(kLoadTimeout));
        QCOMPARE(m_server->count(), 0); // a topic with its page sends nothing on entry
        QCOMPARE(detail->title(), u"详情"_s);
        QCOMPARE(detail->likeButton()->text(), u"7"_s);
        WebView *view = detail->webView();
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, u"document.documentElement.getAttribute('data-followed')"_s).toString(),
            u"0"_s, kLoadTimeout);
        const QUrl page = view->url();
        QVERIFY(m_phone->window.grab().save(u"topic-page.png"_s));

        clickRow(detail, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_opener->opened.size(), 1, kLoadTimeout);
        QCOMPARE(m_opener->opened.first(), QUrl(u"https://example.com/x"_s));

        clickRow(detail, 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDReportViewController *>(m_phone->nav->topViewController()),
            kLoadTimeout);
        auto *report = qobject_cast<QDReportViewController *>(m_phone->nav->topViewController());
        QCOMPARE(report->contentType(), 1ULL);
        QCOMPARE(report->contentId(), u"5"_s);
        m_phone->nav->popViewController(false);

        clickRow(detail, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, kLoadTimeout);
        QCOMPARE(m_server->last().path, u"/api/add_vote"_s);
        QCOMPARE(m_server->last().form.value(u"type"_s), u"1"_s);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"9"_s);

        QSignalSpy followed(detail, &QDTopicDetailViewController::followFinished);
        clickRow(detail, 3);
        QVERIFY(followed.wait(kLoadTimeout));
        QCOMPARE(m_server->last().path, u"/api/follow_topic"_s);
        QCOMPARE(m_server->last().form.value(u"topic_id"_s), u"t1"_s);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, u"document.documentElement.getAttribute('data-followed')"_s).toString(),
            u"1"_s, kLoadTimeout);
        QVERIFY(follows.contains(u"t1"_s));
        // A refused navigation afterwards leaves the page followed.
        QSignalSpy refusedLoad(detail, &QDTopicDetailViewController::pageShown);
        evaluate(view, u"location.href = 'js:?action=nothing'"_s);
        QVERIFY(refusedLoad.wait(kLoadTimeout));
        QCOMPARE(refusedLoad.first().first().toBool(), false);
        QCOMPARE(
            evaluate(view, u"document.documentElement.getAttribute('data-followed')"_s).toString(),
            u"1"_s);

        clickRow(detail, 4);
        QTRY_VERIFY_WITH_TIMEOUT(m_phone->nav->topViewController() != detail, kLoadTimeout);
        QCOMPARE(m_server->last().path, u"/api/topic_info"_s);
        QCOMPARE(m_server->last().query.value(u"topic_id"_s), u"t2"_s);
        auto *next = qobject_cast<QDTopicDetailViewController *>(m_phone->nav->topViewController());
        QVERIFY(next);
        QCOMPARE(next->topic()->id, u"t2"_s);
        QVERIFY(next->viewModel() && next->viewModel() != detail->viewModel());
        m_phone->nav->popViewController(false);

        evaluate(view, u"location.href = 'https://example.com/script'"_s);
        QTest::qWait(300);
        QCOMPARE(m_opener->opened, QList<QUrl>({QUrl(u"https://example.com/x"_s)}));
        QCOMPARE(view->url(), page);
    }

    // A click on the page's plain text lets the page's script run, and that script likes,
    // follows, opens and reports nothing, whatever it clicks or raises; a real click on the
    // like control right after sends one like. The page's own copy of the script never runs;
    // the test puts it into the page's world as if it had.
    void clickOnTextGivesThePageNothing()
    {
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        m_server->setJson(u"/api/follow_topic"_s, R"({"ret":0})");
        m_server->setJson(u"/api/topic_info"_s, R"({"ret":0,"topic":{"html":"<p>二</p>"}})");
        QDTopicDetailViewController *detail = showControlsPage();
        QVERIFY(detail);
        WebView *view = detail->webView();
        const QUrl page = view->url();

        clickRow(detail, 5);
        QTest::qWait(200);
        QCOMPARE(evaluate(view, u"document.title"_s).toString(), QString());
        evaluate(view, clickingScript());
        clickRow(detail, 5);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, u"document.title"_s).toString(), u"done"_s, kLoadTimeout);
        QTest::qWait(200); // the script's last link reaches the app
        QCOMPARE(m_server->count(), 0);
        QVERIFY(m_opener->opened.isEmpty());
        QCOMPARE(m_phone->nav->viewControllers().size(), 1);

        clickRow(detail, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, kLoadTimeout);
        QCOMPARE(m_server->last().path, u"/api/add_vote"_s);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"9"_s);
        QTest::qWait(200);
        QCOMPARE(m_server->count(), 1);
        QCOMPARE(m_phone->nav->topViewController(), detail);
        QCOMPARE(view->url(), page);
    }

    // The keyboard reaches the controls: Tab moves to the next one, also to those that are
    // not links, and Enter or Space activates it.
    void keyboardActivatesControls()
    {
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        QDTopicDetailViewController *detail = showControlsPage();
        QVERIFY(detail);
        WebView *view = detail->webView();
        QWidget *surface = view->childAt(QPoint(100, kRow / 2));
        QVERIFY(surface);
        surface->setFocus();
        evaluate(view, u"document.getElementById('out').focus()"_s);

        QTest::keyClick(surface, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, u"document.activeElement.id"_s).toString(), u"more"_s, kLoadTimeout);
        QTest::keyClick(surface, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDReportViewController *>(m_phone->nav->topViewController()),
            kLoadTimeout);
        QCOMPARE(
            qobject_cast<QDReportViewController *>(m_phone->nav->topViewController())->contentId(),
            u"5"_s);
        m_phone->nav->popViewController(false);

        surface->setFocus();
        QTest::keyClick(surface, Qt::Key_Tab);
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, u"document.activeElement.id"_s).toString(), u"zan"_s, kLoadTimeout);
        QTest::keyClick(surface, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, kLoadTimeout);
        QCOMPARE(m_server->last().path, u"/api/add_vote"_s);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"9"_s);
    }

    // A page's script with no tap of the learner likes, follows, reports and opens nothing.
    void scriptAloneReachesNothing()
    {
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        m_server->setJson(u"/api/follow_topic"_s, R"({"ret":0})");
        QDTopicDetailViewController *detail = showControlsPage();
        QVERIFY(detail);
        const QStringList links {u"js:?action=appzan&id=9"_s, u"follow:0"_s,
            u"js:?action=more&id=5"_s, TopicShare::linkPrefix() + u"t2"_s,
            u"zhitu-bridge:/follow%3A0"_s, u"https://example.com/s"_s};
        for (const QString &link : links) {
            evaluate(detail->webView(), u"location.href = '%1'"_s.arg(link));
            QTest::qWait(200);
        }
        QCOMPARE(m_server->count(), 0);
        QVERIFY(m_opener->opened.isEmpty());
        QCOMPARE(m_phone->nav->topViewController(), detail);
        QCOMPARE(m_phone->nav->viewControllers().size(), 1);
    }

    // The server may draw a page item's like and report as "js:" links, as the demo server does:
    // a real click on each acts as on a data-action control; a key only after Tab reached it.
    void serverDrawnJsLinksAct()
    {
        answerBoardRequests();
        const QString row = u"style='display:block;height:60px;margin:0'"_s;
        QDTopicDetailViewController *detail = showPage(u"<html><body style='margin:0'>"
                                                       u"<a href='js:?action=appzan&id=9' "_s
            + row + u">赞</a><a href=' js:?action=more&id=5' "_s + row
            + u">举报</a><div style='height:2000px'></div></body></html>"_s);
        QVERIFY(detail);
        clickRow(detail, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, kLoadTimeout);
        clickRow(detail, 1);
        QTRY_VERIFY_WITH_TIMEOUT(
            qobject_cast<QDReportViewController *>(m_phone->nav->topViewController()),
            kLoadTimeout);
        auto *report = qobject_cast<QDReportViewController *>(m_phone->nav->topViewController());
        QCOMPARE(report->contentId(), u"5"_s);
        m_phone->nav->popViewController(false);
        pressKey(detail, Qt::Key_Space); // the clicked link keeps no keyboard focus: it scrolls
        QTRY_VERIFY_WITH_TIMEOUT(
            evaluate(detail->webView(), u"window.scrollY"_s).toInt() > 0, kLoadTimeout);
        QTest::qWait(300);
        verifyOnlyLikes(detail, 1);
    }

    // The page watches its own navigations and looks for the app's channel: one real like of
    // the learner sends that like and nothing else, also in the seconds after it. The page's
    // copy of the script does not run; the test puts it into the page's world as well, so the
    // like also travels out of the sight of a page script that does run.
    void pageLearnsNothingFromALike()
    {
        answerBoardRequests();
        QDTopicDetailViewController *detail = showControlsPage(replayingScript());
        QVERIFY(detail);
        QCOMPARE(evaluate(detail->webView(), u"typeof replayed"_s).toString(), u"undefined"_s);
        evaluate(detail->webView(), replayingScript());
        clickRow(detail, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, kLoadTimeout);
        QTest::qWait(2000); // the page's replays would follow within half a second
        verifyOnlyLikes(detail, 1);
    }

    // The page's script rewrites its controls; the learner's ordinary click or key then goes
    // to what the server drew under it, which here is plain text.
    void rewrittenPageGetsNothing_data()
    {
        QTest::addColumn<QString>("pageScript");
        QTest::addColumn<bool>("keys"); // Space and Enter, else a click on the plain text
        QTest::newRow("like on the body") << u"document.body.setAttribute('data-action', 'appzan');"
                                             u"document.body.setAttribute('data-id', '4242');"_s
                                          << false;
        QTest::newRow("invisible follow over the page")
            << u"document.getElementById('follow').id = 'was-follow';"
               u"var f = document.createElement('div'); f.id = 'follow';"
               u"f.style.cssText = 'position:fixed;left:0;top:0;width:100%;height:100%;"
               u"opacity:0;z-index:9';"
               u"document.body.appendChild(f);"_s
            << false;
        QTest::newRow("page focuses its like") << u"var z = document.getElementById('zan');"
                                                  u"z.setAttribute('tabindex', '0'); z.focus();"_s
                                               << true;
    }
    void rewrittenPageGetsNothing()
    {
        QFETCH(QString, pageScript);
        QFETCH(bool, keys);
        answerBoardRequests();
        QDTopicDetailViewController *detail = showControlsPage(pageScript);
        QVERIFY(detail);
        if (keys) {
            pressKey(detail, Qt::Key_Space);
            pressKey(detail, Qt::Key_Return);
        } else {
            clickRow(detail, 5);
        }
        QTest::qWait(500); // what the app would hear arrives well within this
        verifyOnlyLikes(detail, 0);
    }

    // Space scrolls the page; Space or Enter activates only a control that the keyboard's
    // focus reached, never one that a click or the page itself focused.
    void keysNeedKeyboardFocus_data()
    {
        QTest::addColumn<int>("clickedRow"); // a real click on this row first, -1 none
        QTest::addColumn<bool>("autofocus"); // the server's page focuses its like control
        QTest::addColumn<bool>("tabToLike"); // Tab brings the focus to the like control first
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("space after a like") << 2 << false << false << Qt::Key_Space;
        QTest::newRow("enter after a like") << 2 << false << false << Qt::Key_Return;
        QTest::newRow("space after Tab and a like") << 2 << false << true << Qt::Key_Space;
        QTest::newRow("enter after an outside link") << 0 << false << false << Qt::Key_Return;
        QTest::newRow("space on a like focused by the page")
            << -1 << true << false << Qt::Key_Space;
        QTest::newRow("enter on a like focused by the page")
            << -1 << true << false << Qt::Key_Return;
    }
    void keysNeedKeyboardFocus()
    {
        QFETCH(int, clickedRow);
        QFETCH(bool, autofocus);
        QFETCH(bool, tabToLike);
        QFETCH(Qt::Key, key);
        answerBoardRequests();
        QString html = controlsPage();
        if (autofocus)
            html.replace(u"id='zan'"_s, u"id='zan' tabindex='0' autofocus"_s);
        QDTopicDetailViewController *detail = showPage(html);
        QVERIFY(detail);
        WebView *view = detail->webView();
        const int likes = clickedRow == 2 ? 1 : 0;
        const QList<QUrl> opened
            = clickedRow == 0 ? QList<QUrl> {QUrl(u"https://example.com/x"_s)} : QList<QUrl>();
        if (tabToLike) {
            evaluate(view, u"document.getElementById('more').focus()"_s);
            pressKey(detail, Qt::Key_Tab);
            QTRY_COMPARE_WITH_TIMEOUT(
                evaluate(view, u"document.activeElement.id"_s).toString(), u"zan"_s, kLoadTimeout);
        }
        if (clickedRow >= 0) {
            clickRow(detail, clickedRow);
            QTRY_COMPARE_WITH_TIMEOUT(m_server->count() + m_opener->opened.size(), 1, kLoadTimeout);
        }
        QTRY_COMPARE_WITH_TIMEOUT(evaluate(view, u"document.activeElement.id"_s).toString(),
            clickedRow == 0 ? u"out"_s : u"zan"_s, kLoadTimeout);
        pressKey(detail, key);
        if (key == Qt::Key_Space) {
            QTRY_VERIFY_WITH_TIMEOUT(
                evaluate(view, u"window.scrollY"_s).toDouble() > 0, kLoadTimeout);
        }
        QTest::qWait(500);
        verifyOnlyLikes(detail, likes, opened);
        QCOMPARE(m_heard, likes + int(opened.size())); // the key reached nothing, not even a guard
    }

    // Navigations that the page starts without a script do nothing and leave the page shown.
    void pageNavigationsDoNothing_data()
    {
        QTest::addColumn<QString>("link");
        QTest::newRow("like") << u"js:?action=appzan&id=4242"_s;
        QTest::newRow("report") << u"js:?action=more&id=4242"_s;
        QTest::newRow("follow") << u"follow:1"_s;
        QTest::newRow("topic") << TopicShare::linkPrefix() + u"t2"_s;
        QTest::newRow("outside") << u"https://evil.example/p"_s;
    }
    void pageNavigationsDoNothing()
    {
        QFETCH(QString, link);
        answerBoardRequests();
        QDTopicDetailViewController *detail
            = showPage(u"<meta http-equiv='refresh' content='0;url=%1'><p>正文</p>"_s.arg(link));
        QVERIFY(detail);
        const QUrl page = detail->webView()->url();
        QSignalSpy refused(detail, &QDTopicDetailViewController::pageShown);
        QVERIFY(refused.wait(kLoadTimeout)); // the refresh's navigation, kept from loading
        QTest::qWait(300);
        verifyOnlyLikes(detail, 0);
        QCOMPARE(detail->webView()->url(), page);
    }

    // None of the page's own scripts runs, whatever the server's HTML holds, and its links keep
    // their base; the app's scripts beside the page still draw, and a doctype keeps its mode.
    void pageScriptsNeverRun_data()
    {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("probe"); // read in the page's world after the load
        QTest::addColumn<QString>("expected");
        const QString title = u"document.title"_s;
        QTest::newRow("inline script")
            << u"<p>正文</p><script>document.title = 'ran'</script>"_s << title << QString();
        QTest::newRow("script after a doctype")
            << u"<!DOCTYPE html><html><head><script>document.title = 'ran'</script></head>"
               u"<body>正文</body></html>"_s
            << title << QString();
        QTest::newRow("inline handler")
            << u"<img src='zhitu-app://bundle/none.png' onerror=\"document.title = 'ran'\">"_s
            << title << QString();
        QTest::newRow("the server's own policy allows scripts")
            << u"<meta http-equiv='Content-Security-Policy' content=\"script-src 'unsafe-inline'\">"
               u"<script>document.title = 'ran'</script>"_s
            << title << QString();
        QTest::newRow("base elsewhere")
            << u"<base href='https://evil.example/'><a id='a' href='p'>链接</a>"_s
            << u"document.getElementById('a').href.indexOf('evil.example') < 0 ? 'kept' : 'moved'"_s
            << u"kept"_s;
        QTest::newRow("doctype keeps standards mode")
            << u"<!DOCTYPE html><p>正文</p>"_s << u"document.compatMode"_s << u"CSS1Compat"_s;
        QTest::newRow("no doctype keeps quirks mode")
            << u"<p>正文</p>"_s << u"document.compatMode"_s << u"BackCompat"_s;
    }
    void pageScriptsNeverRun()
    {
        QFETCH(QString, html);
        QFETCH(QString, probe);
        QFETCH(QString, expected);
        QDTopicDetailViewController *detail = showPage(html);
        QVERIFY(detail);
        WebView *view = detail->webView();
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(view, u"document.documentElement.getAttribute('data-followed')"_s).toString(),
            u"0"_s, kLoadTimeout);
        QCOMPARE(evaluate(view, probe).toString(), expected);
    }

    // A page far past the 2 MB of an inline page loads whole (its bulk kept out of layout).
    void largePageLoads()
    {
        auto topic = QSharedPointer<QDTopic>::create();
        topic->id = u"big"_s;
        topic->html = u"<html><body><p>大</p><div id='p' style='display:none'>"_s
            + QString(3 * 1024 * 1024, u'字') + u"</div></body></html>"_s;
        QDTopicDetailViewController *detail = openTopic(topic);
        QSignalSpy shown(detail, &QDTopicDetailViewController::pageShown);
        QVERIFY(shown.wait(kLoadTimeout));
        QCOMPARE(shown.first().first().toBool(), true);
        QCOMPARE(evaluate(detail->webView(), u"document.getElementById('p').textContent.length"_s)
                     .toInt(),
            3 * 1024 * 1024);
        QCOMPARE(
            evaluateInAppWorld(detail->webView(), u"typeof follow"_s).toString(), u"function"_s);
    }

    // A failed fetch of the page changes nothing on the topic, whose counts the list shares,
    // and says why.
    void failedFetchKeepsTheTopic()
    {
        m_server->setJson(u"/api/topic_info"_s, R"({"ret":1,"msg":"话题不存在"})");
        auto topic = QSharedPointer<QDTopic>::create();
        topic->id = u"t3"_s;
        topic->votes = 4;
        topic->has_voted = true;
        QDTopicDetailViewController *detail = openTopic(topic);
        QSignalSpy loaded(detail, &QDTopicDetailViewController::topicLoaded);
        QVERIFY(loaded.wait(kLoadTimeout));
        QCOMPARE(loaded.first().first().toBool(), false);
        QCOMPARE(m_server->last().query.value(u"topic_id"_s), u"t3"_s);
        QCOMPARE(topic->votes, 4);
        QVERIFY(topic->has_voted);
        QCOMPARE(ProgressHUD::status(), u"话题不存在"_s);
        QCOMPARE(ProgressHUD::kind(), ProgressHUD::Kind::Error);
        QCOMPARE(detail->likeButton()->text(), u"4"_s);
    }

    // A second tap while a like or follow is on its way (a double click) sends nothing more;
    // once it answered, the control acts again.
    void oneRequestPerControlAtATime()
    {
        answerBoardRequests();
        for (const QString &path : {u"/api/add_vote"_s, u"/api/follow_topic"_s})
            m_server->holdReplies(path);
        QDTopicDetailViewController *detail = showControlsPage({});
        QVERIFY(detail);
        for (int tap = 0; tap < 2; ++tap) {
            clickRow(detail, 2);
            clickRow(detail, 3);
            QTest::mouseClick(detail->likeButton(), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(m_server->count() >= 3, kLoadTimeout);
        QTest::qWait(300);
        QCOMPARE(m_server->count(), 3);
        QSignalSpy followed(detail, &QDTopicDetailViewController::followFinished);
        QSignalSpy liked(detail, &QDTopicDetailViewController::likeFinished);
        QSignalSpy itemLiked(detail, &QDTopicDetailViewController::itemLikeFinished);
        QSignalSpy shown(detail, &QDTopicDetailViewController::pageShown);
        m_server->releaseHeld();
        // Each of the three answers comes on its own connection, in any order.
        QTRY_COMPARE_WITH_TIMEOUT(followed.size(), 1, kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(liked.size(), 1, kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(itemLiked.size(), 1, kLoadTimeout);
        // The counted like shows the page again; a tap while it loads meets no page.
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, kLoadTimeout);
        clickRow(detail, 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 4, kLoadTimeout);
        QCOMPARE(m_server->last().form.value(u"id"_s), u"9"_s);
    }

    // One activation of a control opens one thing: a double click, or a second click while
    // the first one's screen slides in or its request is on its way, sends one request, pushes
    // one screen or opens one outside link. Once that is done, the control acts again.
    void oneActivationOpensOneThing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("doubleClick"); // else two single clicks
        QTest::addColumn<QString>("held"); // a request kept on its way until both clicks are in
        QTest::addColumn<QString>("path"); // the request the control sends, if any
        QTest::addColumn<bool>("pushes"); // a screen
        QTest::addColumn<bool>("opens"); // an outside link
        const QString none;
        QTest::newRow("report, double click") << 1 << true << none << none << true << false;
        QTest::newRow("topic link, double click")
            << 4 << true << none << u"/api/topic_info"_s << true << false;
        QTest::newRow("outside link, double click") << 0 << true << none << none << false << true;
        QTest::newRow("like, double click")
            << 2 << true << none << u"/api/add_vote"_s << false << false;
        QTest::newRow("follow, double click")
            << 3 << true << none << u"/api/follow_topic"_s << false << false;
        QTest::newRow("report, second click as its screen comes")
            << 1 << false << none << none << true << false;
        QTest::newRow("topic link, second click while fetching")
            << 4 << false << u"/api/topic_info"_s << u"/api/topic_info"_s << true << false;
        QTest::newRow("topic link, second click as its screen comes")
            << 4 << false << none << u"/api/topic_info"_s << true << false;
        QTest::newRow("outside link, second click as the browser comes")
            << 0 << false << none << none << false << true;
    }
    void oneActivationOpensOneThing()
    {
        QFETCH(int, row);
        QFETCH(bool, doubleClick);
        QFETCH(QString, held);
        QFETCH(QString, path);
        QFETCH(bool, pushes);
        QFETCH(bool, opens);
        answerBoardRequests();
        if (!held.isEmpty())
            m_server->holdReplies(held);
        QDTopicDetailViewController *detail = showControlsPage({});
        QVERIFY(detail);
        Clock::setManual(QDateTime::currentDateTimeUtc());
        Animations::setEnabled(true); // the screen slides in as the learner sees it
        const int requests = path.isEmpty() ? 0 : 1;
        const int screens = pushes ? 2 : 1;
        const int opened = opens ? 1 : 0;
        auto verifyOnce = [&](int times) {
            QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), requests * times, kLoadTimeout);
            QTRY_COMPARE_WITH_TIMEOUT(
                m_phone->nav->viewControllers().size(), screens, kLoadTimeout);
            QTRY_COMPARE_WITH_TIMEOUT(m_opener->opened.size(), opened * times, kLoadTimeout);
            QTest::qWait(500); // what a second activation would do follows well within this
            QCOMPARE(m_server->count(), requests * times);
            QCOMPARE(m_phone->nav->viewControllers().size(), screens);
            QCOMPARE(m_opener->opened.size(), opened * times);
            QTRY_VERIFY_WITH_TIMEOUT(!m_phone->nav->isTransitioning(), kLoadTimeout);
        };

        if (doubleClick) {
            doubleClickRow(detail, row);
        } else {
            // The second click comes once the first one's request (a held one), screen or link
            // is on its way.
            clickRow(detail, row);
            QTRY_VERIFY_WITH_TIMEOUT(!held.isEmpty() ? m_server->count() > 0
                    : pushes                         ? m_phone->nav->viewControllers().size() > 1
                                                     : !m_opener->opened.isEmpty(),
                kLoadTimeout);
            clickRow(detail, row);
        }
        if (!held.isEmpty()) {
            QTest::qWait(300); // the second click's request would follow within this
            m_server->releaseHeld();
        }
        verifyOnce(1);
        if (QTest::currentTestFailed())
            return;
        if (requests)
            QCOMPARE(m_server->last().path, path);
        if (doubleClick)
            QCOMPARE(m_heard, 1); // the second click of a double click is no new activation

        // Done: the screen is closed, the request answered, the browser up.
        m_phone->nav->popToViewController(detail, false);
        Clock::advance(std::chrono::seconds(2));
        QTRY_VERIFY_WITH_TIMEOUT(
            detail->webView()->childAt(QPoint(100, row * kRow + kRow / 2)), kLoadTimeout);
        clickRow(detail, row);
        verifyOnce(2);
    }

    // The list's view model answers a like or a reply after the detail screen is gone: the list
    // counts it, and the gone screen is not touched.
    void answersAfterTheScreenIsGone()
    {
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        m_server->setJson(u"/api/comment_topic"_s, R"({"ret":0})");
        m_server->holdReplies(u"/api/add_vote"_s);
        m_server->holdReplies(u"/api/comment_topic"_s);
        QDTopicViewModel list;
        const auto topic = listedTopic(list);
        QDTopicDetailViewController *detail = openTopic(topic, &list);
        QSignalSpy shown(detail, &QDTopicDetailViewController::pageShown);
        QVERIFY(shown.wait(kLoadTimeout));
        QTest::mouseClick(detail->likeButton(), Qt::LeftButton);
        QTest::mouseClick(detail->inputFakeView(), Qt::LeftButton);
        detail->replayView()->inputSpanView()->inputView()->setText(u"同意"_s);
        detail->replayView()->inputSpanView()->sendButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 2, kLoadTimeout);
        m_phone.reset();
        m_server->releaseHeld();
        QTRY_COMPARE_WITH_TIMEOUT(topic->votes, 3, kLoadTimeout);
        QTRY_COMPARE_WITH_TIMEOUT(topic->comments, 1, kLoadTimeout);
        QTest::qWait(100);
    }

    // A like raises the shown count by exactly one, also when the list's view model raised the
    // same topic already; a reply closes the overlay and fetches the page again.
    void likeOnceAndReplyReloads()
    {
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        m_server->setJson(u"/api/comment_topic"_s, R"({"ret":0})");
        m_server->setJson(u"/api/topic_info"_s,
            R"({"ret":0,"topic":{"id":"t4","html":"<p id='r'>新回复</p>","votes":3,"has_voted":true}})");
        QDTopicViewModel list;
        const auto topic = listedTopic(list);
        QDTopicDetailViewController *detail = openTopic(topic, &list);
        QSignalSpy shown(detail, &QDTopicDetailViewController::pageShown);
        QVERIFY(shown.wait(kLoadTimeout));

        // A refused like leaves the button as it was.
        m_server->setJson(u"/api/add_vote"_s, R"({"ret":1,"error":"稍后再试"})");
        QSignalSpy liked(detail, &QDTopicDetailViewController::likeFinished);
        QTest::mouseClick(detail->likeButton(), Qt::LeftButton);
        QVERIFY(liked.wait(TestWaits::kTryMs));
        QCOMPARE(liked.takeFirst().value(0).toBool(), false);
        QVERIFY(!detail->likeButton()->isSelected());
        QCOMPARE(topic->votes, 2);

        m_server->setJson(u"/api/add_vote"_s, R"({"ret":0})");
        QTest::mouseClick(detail->likeButton(), Qt::LeftButton);
        QVERIFY(detail->likeButton()->isSelected());
        QVERIFY(liked.wait(TestWaits::kTryMs));
        QCOMPARE(m_server->last().form.value(u"type"_s), u"0"_s);
        QCOMPARE(topic->votes, 3);
        QVERIFY(topic->has_voted);
        QCOMPARE(detail->likeButton()->text(), u"3"_s);
        QTest::mouseClick(detail->likeButton(), Qt::LeftButton);
        QTest::qWait(50);
        QCOMPARE(m_server->count(), 2); // the refused like and the one that counted

        QTest::mouseClick(detail->inputFakeView(), Qt::LeftButton);
        XReplyView *overlay = detail->replayView();
        QVERIFY(overlay->isVisible());
        overlay->inputSpanView()->inputView()->setText(u"同意"_s);
        QSignalSpy loaded(detail, &QDTopicDetailViewController::topicLoaded);
        QTest::mouseClick(overlay->inputSpanView()->sendButton(), Qt::LeftButton);
        QVERIFY(loaded.wait(TestWaits::kTryMs));
        QCOMPARE(topic->comments, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!overlay->isVisible(), TestWaits::kHangMs);
        QCOMPARE(overlay->inputSpanView()->inputView()->text(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(
            evaluate(detail->webView(), u"document.getElementById('r') ? 1 : 0"_s).toInt(), 1,
            kLoadTimeout);
    }
};

ZHITU_WEB_TEST_MAIN(TestTopicPage)
#include "tst_topicpage.moc"
