#include "topics/detail/topiclinkbridge.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Action = TopicLinkBridge::Action;

Q_DECLARE_METATYPE(Action::Kind)

namespace {
const QUrl kDocument(u"zhitu-app://documents/abc123/page.html"_s);
const QString kTopicLinks = u"http://www.kivanto.com/api/tabBbsTopic_share/"_s;
} // namespace

class TestTopicLinkBridge : public QObject
{
    Q_OBJECT
private slots:
    // Every navigation a topic page can start, as the page's navigation check sees it.
    void routes_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("userClick");
        QTest::addColumn<Action::Kind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("followed");

        QTest::newRow("report") << u"js:?action=more&id=17"_s << true << true << Action::Report
                                << u"17"_s << false;
        QTest::newRow("page item like")
            << u"js:?action=appzan&id=9"_s << true << true << Action::LikeItem << u"9"_s << false;
        QTest::newRow("later key wins, fragment dropped")
            << u"js:x?id=1&action=appzan&id=2#id=3"_s << true << true << Action::LikeItem << u"2"_s
            << false;
        QTest::newRow("other action")
            << u"js:?action=delete&id=9"_s << true << true << Action::Nothing << QString() << false;
        QTest::newRow("no id") << u"js:?action=more"_s << true << true << Action::Nothing
                               << QString() << false;
        QTest::newRow("script in id") << u"js:?action=more&id=1%27);alert(1)//"_s << true << true
                                      << Action::Nothing << QString() << false;
        QTest::newRow("id too long") << u"js:?action=appzan&id="_s + QString(65, u'7') << true
                                     << true << Action::Nothing << QString() << false;
        QTest::newRow("bridge link in a frame") << u"js:?action=appzan&id=9"_s << false << true
                                                << Action::Nothing << QString() << false;
        QTest::newRow("follow ' 1'")
            << u"follow: 1"_s << true << true << Action::ToggleFollow << QString() << true;
        QTest::newRow("follow yes")
            << u"follow:yes"_s << true << true << Action::ToggleFollow << QString() << true;
        QTest::newRow("follow 0") << u"follow:0"_s << true << true << Action::ToggleFollow
                                  << QString() << false;
        QTest::newRow("follow empty")
            << u"follow:"_s << true << true << Action::ToggleFollow << QString() << false;
        QTest::newRow("follow garbage")
            << u"follow:maybe"_s << true << true << Action::Nothing << QString() << false;
        QTest::newRow("topic link")
            << kTopicLinks + u"t42"_s << true << true << Action::OpenTopic << u"t42"_s << false;
        QTest::newRow("topic link with a bad id") << kTopicLinks + u"t42/../../x"_s << true << true
                                                  << Action::Nothing << QString() << false;
        QTest::newRow("https share link opens outside")
            << u"https://www.kivanto.com/api/tabBbsTopic_share/t42"_s << true << true
            << Action::OpenOutside << QString() << false;
        QTest::newRow("clicked http link") << u"http://example.com/a"_s << true << true
                                           << Action::OpenOutside << QString() << false;
        // A script alone reaches nothing of the app.
        QTest::newRow("report started by script")
            << u"js:?action=more&id=17"_s << true << false << Action::Nothing << QString() << false;
        QTest::newRow("like started by script") << u"js:?action=appzan&id=9"_s << true << false
                                                << Action::Nothing << QString() << false;
        QTest::newRow("follow started by script")
            << u"follow:yes"_s << true << false << Action::Nothing << QString() << false;
        QTest::newRow("topic link started by script")
            << kTopicLinks + u"t42"_s << true << false << Action::Nothing << QString() << false;
        QTest::newRow("outside link started by script")
            << u"https://example.com/a"_s << true << false << Action::Nothing << QString() << false;
        QTest::newRow("own document")
            << kDocument.toString() << true << false << Action::LoadInPage << QString() << false;
        QTest::newRow("blank page")
            << u"about:blank"_s << true << false << Action::LoadInPage << QString() << false;
        QTest::newRow("another app document") << u"zhitu-app://documents/other/page.html"_s << true
                                              << true << Action::Nothing << QString() << false;
        QTest::newRow("mail link")
            << u"mailto:a@example.com"_s << true << true << Action::Nothing << QString() << false;
        QTest::newRow("local file")
            << u"file:///etc/passwd"_s << true << true << Action::Nothing << QString() << false;
    }
    void routes()
    {
        QFETCH(QString, link);
        QFETCH(bool, mainFrame);
        QFETCH(bool, userClick);
        QFETCH(Action::Kind, kind);
        QFETCH(QString, id);
        QFETCH(bool, followed);

        const WebNavigation navigation {QUrl(link), mainFrame, userClick};
        const Action action = TopicLinkBridge::route(navigation, kDocument, kTopicLinks);
        QCOMPARE(action.kind, kind);
        QCOMPARE(action.id, id);
        QCOMPARE(action.followed, followed);
        if (kind == Action::OpenOutside)
            QCOMPARE(action.url, QUrl(link));
        // Only the page's own document loads; everything else leaves the page as it is.
        QCOMPARE(action.policy(),
            kind == Action::LoadInPage ? NavigationPolicy::Allow : NavigationPolicy::Handle);
    }
};

QTEST_GUILESS_MAIN(TestTopicLinkBridge)
#include "tst_topiclinkbridge.moc"
