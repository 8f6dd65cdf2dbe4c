/*
 * Table-driven checks of TopicLinkBridge's two static entry points. route maps the link string of
 * an activated control, together with the topic-link prefix, to an Action, and every field of that
 * Action (kind, id, followed, url) is compared. navigationPolicy decides, from the url, the
 * main-frame flag and the user-click flag, whether a page navigation loads (Allow) or is handled
 * (Handle) for the given document. Each navigation row is run with the user-click flag both true
 * and false and must give the same answer.
 */
#include "topics/detail/topiclinkbridge.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Action = TopicLinkBridge::Action;

// Needed so Action::Kind can be a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Action::Kind)

namespace {
// Only this document in the main frame, and about:blank in any frame, may load.
const QUrl kDocument(u"zhitu-app://documents/abc123/page.html"_s);
// Prefix handed to route; an http link under it becomes OpenTopic, with the rest of the path as
// the id.
const QString kTopicLinks = u"http://www.kivanto.com/api/tabBbsTopic_share/"_s;
} // namespace

class TestTopicLinkBridge : public QObject
{
    Q_OBJECT
private slots:
    // Every link the bridge can hand over for a control the learner activated.
    void routes_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<Action::Kind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("followed");

        // id defaults to empty and followed to false, so rows whose kind carries neither give only
        // the link and the kind.
        const auto row
            = [](const char *name, const QString &link, Action::Kind kind, const QString &id = {},
                  bool followed = false) { QTest::newRow(name) << link << kind << id << followed; };
        row("report", u"js:?action=more&id=17"_s, Action::Report, u"17"_s);
        row("page item like", u"js:?action=appzan&id=9"_s, Action::LikeItem, u"9"_s);
        // With a repeated id key the later value wins, and the id=3 after '#' is not read.
        row("later key wins, fragment dropped", u"js:x?id=1&action=appzan&id=2#id=3"_s,
            Action::LikeItem, u"2"_s);
        row("other action", u"js:?action=delete&id=9"_s, Action::Nothing);
        row("no id", u"js:?action=more"_s, Action::Nothing);
        // An id holding quote and parenthesis characters, or one 65 characters long, gives Nothing
        // rather than an action.
        row("script in id", u"js:?action=more&id=1%27);alert(1)//"_s, Action::Nothing);
        row("id too long", u"js:?action=appzan&id="_s + QString(65, u'7'), Action::Nothing);
        // The follow value ' 1' (with its leading space) and 'yes' mean true; '0' and empty mean
        // false; anything else gives Nothing.
        row("follow ' 1'", u"follow: 1"_s, Action::ToggleFollow, {}, true);
        row("follow yes", u"follow:yes"_s, Action::ToggleFollow, {}, true);
        row("follow 0", u"follow:0"_s, Action::ToggleFollow, {}, false);
        row("follow empty", u"follow:"_s, Action::ToggleFollow, {}, false);
        row("follow garbage", u"follow:maybe"_s, Action::Nothing);
        row("topic link", kTopicLinks + u"t42"_s, Action::OpenTopic, u"t42"_s);
        // A topic id carrying path segments is refused outright rather than opened.
        row("topic link with a bad id", kTopicLinks + u"t42/../../x"_s, Action::Nothing);
        // The same path over https does not match the http prefix, so it is treated as an outside
        // link.
        row("https share link opens outside",
            u"https://www.kivanto.com/api/tabBbsTopic_share/t42"_s, Action::OpenOutside);
        row("http link", u"http://example.com/a?b=1#c"_s, Action::OpenOutside);
        row("link with a space", u"https://example.com/a b"_s, Action::Nothing);
        // Together with the next row this bounds the accepted outside-link length: 8000 characters
        // after the host pass and 8200 do not.
        row("long outside link", u"https://example.com/"_s + QString(8000, u'a'),
            Action::OpenOutside);
        row("outside link too long", u"https://example.com/"_s + QString(8200, u'a'),
            Action::Nothing);
        row("mail link", u"mailto:a@example.com"_s, Action::Nothing);
        row("script link", u"javascript:alert(1)"_s, Action::Nothing);
        row("app link", u"qdweb://open?viewId=1&type=course"_s, Action::Nothing);
        row("empty", QString(), Action::Nothing);
        // The link form that once came as a navigation is no link of a control.
        row("navigation form",
            u"zhitu-bridge:5f0c2a9e8d7b41c3a6e2f9d04b8c1e7a/js%3A%3Faction%3Dappzan%26id%3D9"_s,
            Action::Nothing);
    }
    void routes()
    {
        QFETCH(QString, link);
        QFETCH(Action::Kind, kind);
        QFETCH(QString, id);
        QFETCH(bool, followed);

        // url is set only for OpenOutside, to the link parsed as a QUrl, and stays empty for every
        // other kind.
        const Action action = TopicLinkBridge::route(link, kTopicLinks);
        QCOMPARE(action.kind, kind);
        QCOMPARE(action.id, id);
        QCOMPARE(action.followed, followed);
        QCOMPARE(action.url, kind == Action::OpenOutside ? QUrl(link) : QUrl());
    }

    // The page's own navigations: its document and blank pages load, nothing else does, and
    // none of them acts (the page's script can start any and watch them all).
    void navigations_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("mainFrame");
        QTest::addColumn<bool>("loads");
        QTest::newRow("own document") << kDocument.toString() << true << true;
        QTest::newRow("blank page") << u"about:blank"_s << true << true;
        QTest::newRow("blank frame") << u"about:blank"_s << false << true;
        // The own document loads only in the main frame, not in a subframe.
        QTest::newRow("document in a frame") << kDocument.toString() << false << false;
        QTest::newRow("another app document")
            << u"zhitu-app://documents/other/page.html"_s << true << false;
        QTest::newRow("like link") << u"js:?action=appzan&id=9"_s << true << false;
        QTest::newRow("follow link") << u"follow:0"_s << true << false;
        QTest::newRow("topic link") << kTopicLinks + u"t42"_s << true << false;
        QTest::newRow("outside link") << u"https://example.com/a"_s << true << false;
        QTest::newRow("old bridge link")
            << u"zhitu-bridge:0123/js%3A%3Faction%3Dappzan%26id%3D9"_s << true << false;
        QTest::newRow("mail link") << u"mailto:a@example.com"_s << true << false;
        QTest::newRow("local file") << u"file:///etc/passwd"_s << true << false;
    }
    void navigations()
    {
        QFETCH(QString, url);
        QFETCH(bool, mainFrame);
        QFETCH(bool, loads);
        // Whether the user clicked must not change the policy.
        for (const bool userClick : {true, false}) {
            QCOMPARE(
                TopicLinkBridge::navigationPolicy({QUrl(url), mainFrame, userClick}, kDocument),
                loads ? NavigationPolicy::Allow : NavigationPolicy::Handle);
        }
    }
};

QTEST_GUILESS_MAIN(TestTopicLinkBridge)
#include "tst_topiclinkbridge.moc"
