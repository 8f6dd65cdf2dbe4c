/*
 * Checks how `LinkRouter` reads app links and what it opens for them. `parse` accepts only the
 * app's own scheme and returns the first `viewId` and `type`, decoded. `open` fetches the linked
 * course or topic from the server while a progress HUD shows, then pushes the registered screen.
 * Both screen names are registered to make `OpenedScreen`, so a push can be identified by object
 * name and the model it received. One `TestServer`, set as both server addresses in the settings,
 * serves every test. Each test clears the recorded requests itself.
 */
#include "api/model/board.h"
#include "api/model/microcourse.h"
#include "platform/core/appdirs.h"
#include "platform/ui/animations.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/app/linkrouter.h"
#include "shell/screens/qdviewcontroller.h"
#include "support/phone.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QSettings>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands for the screens the router opens: keeps what it was given.
class OpenedScreen final : public QDViewController
{
    Q_OBJECT
    Q_PROPERTY(QSharedPointer<MicroCourseListModel> course MEMBER course)
    Q_PROPERTY(QSharedPointer<QDTopic> topic MEMBER topic)
public:
    // Declared `MEMBER` properties so they are writable through the property system; the test
    // tells a course push from a topic push by which one is set.
    QSharedPointer<MicroCourseListModel> course;
    QSharedPointer<QDTopic> topic;
};

} // namespace

class TestLinkRouter : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDataDir> m_data;
    // Shared across all test functions, so requests and replies left by one test must be cleared
    // by the next.
    std::unique_ptr<TestServer> m_server;

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        m_data = std::make_unique<TestDataDir>();
        m_server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(u"servers/main"_s, m_server->baseUrl());
        AppDirs::settings()->setValue(u"servers/old"_s, m_server->baseUrl());
        // Both names map to `OpenedScreen`; the name is captured by value and set as object name,
        // so the test can check which screen the router asked for.
        for (const QString &name :
            {u"QDMicroCourseDetailViewController"_s, u"QDTopicDetailViewController"_s}) {
            ScreenRegistry::registerScreen(name, [name] {
                auto *screen = new OpenedScreen;
                screen->setObjectName(name);
                return screen;
            });
        }
    }
    void cleanupTestCase() { ScreenRegistry::clear(); }

    void parsesOnlyItsOwnScheme_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("routed");
        QTest::addColumn<QString>("viewId");
        QTest::addColumn<QString>("type");
        QTest::newRow("course") << u"qdweb://open?viewId=12&type=course"_s << true << u"12"_s
                                << u"course"_s;
        // URL schemes are case-insensitive and QUrl holds them in lower case: a link in capitals
        // is the app's link all the same.
        QTest::newRow("capitals") << u"QDWEB://open?viewId=12&type=course"_s << true << u"12"_s
                                  << u"course"_s;
        QTest::newRow("other scheme")
            << u"https://open?viewId=12&type=course"_s << false << QString() << QString();
        // With repeated keys the first value of each wins: `viewId` 1 and type bbs, not 2 and
        // course.
        QTest::newRow("first of a repeated key")
            << u"qdweb://open?viewId=1&type=bbs&viewId=2&type=course"_s << true << u"1"_s
            << u"bbs"_s;
        // The value is percent-decoded after the query is split, so the escaped `&` and `=` stay
        // inside the id, giving "课 &=1".
        QTest::newRow("escaped Chinese") << u"qdweb://open?viewId=%E8%AF%BE%20%26%3D1&type=course"_s
                                         << true << u"课 &=1"_s << u"course"_s;
        // A link with no type, or a type without a value, still parses with an empty type.
        QTest::newRow("no type") << u"qdweb://open?viewId=12"_s << true << u"12"_s << QString();
        QTest::newRow("key without value")
            << u"qdweb://open?viewId=12&type"_s << true << u"12"_s << QString();
    }
    void parsesOnlyItsOwnScheme()
    {
        QFETCH(QString, url);
        QFETCH(bool, routed);
        QFETCH(QString, viewId);
        QFETCH(QString, type);
        // Returns an empty optional for any other scheme; only a parsed link has fields to
        // compare.
        const auto link = LinkRouter::parse(QUrl(url));
        QCOMPARE(link.has_value(), routed);
        if (link) {
            QCOMPARE(link->viewId, viewId);
            QCOMPARE(link->type, type);
        }
    }

    // What reaches the server and which screen is pushed with what, for each kind of link and
    // reply. The router pushes only when an item with an id came.
    void opensTheLinkedScreen_data()
    {
        QTest::addColumn<QString>("url");
        // Columns: the API path expected, the query field carrying the id, the id as the server
        // decodes it, the canned reply, and the screen name expected on top.
        QTest::addColumn<QString>("path"); // the request expected, empty for none
        QTest::addColumn<QString>("idField");
        QTest::addColumn<QString>("id"); // as the server reads it
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("screen"); // pushed, empty for none

        const QByteArray course = R"({"ret":0,"weike":{"id":"12","name":"沟通的艺术"}})";
        const QByteArray topic = R"({"ret":0,"topic":{"id":"12","content":"大家好"}})";
        QTest::newRow("course") << u"qdweb://open?viewId=12&type=course"_s << u"weike_info"_s
                                << u"course_id"_s << u"12"_s << course
                                << u"QDMicroCourseDetailViewController"_s;
        QTest::newRow("bbs") << u"qdweb://open?viewId=12&type=bbs"_s << u"topic_info"_s
                             << u"topic_id"_s << u"12"_s << topic
                             << u"QDTopicDetailViewController"_s;
        // Unknown types and schemes that only begin like the app's are ignored: no request and no
        // push.
        QTest::newRow("other type") << u"qdweb://open?viewId=12&type=news"_s << QString()
                                    << QString() << QString() << QByteArray() << QString();
        QTest::newRow("other scheme") << u"qdwebx://open?viewId=12&type=course"_s << QString()
                                      << QString() << QString() << QByteArray() << QString();
        // The decoded id is encoded again for the request, so the server reads "课&x=1" as one
        // `course_id` value.
        QTest::newRow("escaped id reaches the server whole")
            << u"qdweb://open?viewId=%E8%AF%BE%26x%3D1&type=course"_s << u"weike_info"_s
            << u"course_id"_s << u"课&x=1"_s << course << u"QDMicroCourseDetailViewController"_s;
        // Each of the next three replies pushes nothing: no course object, a course without an id,
        // and `ret` 1 even though a topic with an id came.
        QTest::newRow("reply without a course")
            << u"qdweb://open?viewId=12&type=course"_s << u"weike_info"_s << u"course_id"_s
            << u"12"_s << QByteArray(R"({"ret":0})") << QString();
        QTest::newRow("course without an id")
            << u"qdweb://open?viewId=12&type=course"_s << u"weike_info"_s << u"course_id"_s
            << u"12"_s << QByteArray(R"({"ret":0,"weike":{"name":"x"}})") << QString();
        QTest::newRow("failed reply")
            << u"qdweb://open?viewId=12&type=bbs"_s << u"topic_info"_s << u"topic_id"_s << u"12"_s
            << QByteArray(R"({"ret":1,"msg":"不存在","topic":{"id":"12"}})") << QString();
    }
    void opensTheLinkedScreen()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        QFETCH(QString, idField);
        QFETCH(QString, id);
        QFETCH(QByteArray, reply);
        QFETCH(QString, screen);

        m_server->clearRequests();
        m_server->clearReplies();
        // Only a row that expects a request gets a reply registered.
        if (!path.isEmpty())
            m_server->setJson(u"/api/"_s + path, reply);
        auto *home = new QDViewController;
        Phone phone(home);
        LinkRouter router;
        router.open(QUrl(url));
        if (path.isEmpty()) {
            QVERIFY(!ProgressHUD::isShowing());
            // The 50 ms wait gives a stray request time to arrive before the count is checked.
            QTest::qWait(50);
            QCOMPARE(m_server->count(), 0);
            QCOMPARE(phone.nav->topViewController(), home);
            return;
        }
        // The HUD shows as soon as `open` sends the request and hides once the reply is handled,
        // before the path and id are checked.
        QVERIFY(ProgressHUD::isShowing());
        QTRY_COMPARE_WITH_TIMEOUT(m_server->count(), 1, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!ProgressHUD::isShowing(), TestWaits::kTryMs);
        QCOMPARE(m_server->last().path, u"/api/"_s + path);
        QCOMPARE(m_server->last().query.value(idField), id);
        if (screen.isEmpty()) {
            QCOMPARE(phone.nav->topViewController(), home);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(phone.nav->topViewController() != home, TestWaits::kTryMs);
        auto *opened = qobject_cast<OpenedScreen *>(phone.nav->topViewController());
        QVERIFY(opened);
        QCOMPARE(opened->objectName(), screen);
        // A course screen carries the course model; otherwise it must be the topic screen with the
        // topic's content.
        if (opened->course)
            QCOMPARE(opened->course->name, u"沟通的艺术"_s);
        else
            QCOMPARE(opened->topic->content, u"大家好"_s);
    }

    // Two links in a row make two requests, each pushing its own screen.
    void twoLinksOpenTwoScreens()
    {
        m_server->clearRequests();
        m_server->setJson(u"/api/weike_info"_s, R"({"ret":0,"weike":{"id":"12","name":"a"}})");
        m_server->setJson(u"/api/topic_info"_s, R"({"ret":0,"topic":{"id":"9"}})");
        auto *home = new QDViewController;
        Phone phone(home);
        LinkRouter router;
        router.open(QUrl(u"qdweb://open?viewId=12&type=course"_s));
        router.open(QUrl(u"qdweb://open?viewId=9&type=bbs"_s));
        // Three controllers means home plus one push per link; neither link cancels the other, and
        // two requests reach the server.
        QTRY_COMPARE_WITH_TIMEOUT(phone.nav->viewControllers().size(), 3, TestWaits::kTryMs);
        QCOMPARE(m_server->count(), 2);
    }
};

QTEST_MAIN(TestLinkRouter)
#include "tst_linkrouter.moc"
