#include "topics/detail/topiclinkbridge.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Action = TopicLinkBridge::Action;

Q_DECLARE_METATYPE(Action::Kind)

namespace {
const QUrl kDocument(u"zhitu-app://documents/abc123/page.html"_s);
const QString kTopicLinks = u"http://www.kivanto.com/api/tabBbsTopic_share/"_s;
const QString kToken = u"5f0c2a9e8d7b41c3a6e2f9d04b8c1e7a"_s;

// `link` as the bridge script sends it for the learner's activation of a control.
QString activated(const QString &link, const QString &token = kToken)
{
    return u"zhitu-bridge:"_s + token + u'/' + QString::fromLatin1(QUrl::toPercentEncoding(link));
}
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
        QTest::addColumn<QString>("pageToken");
        QTest::addColumn<Action::Kind>("kind");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("followed");

        const auto row = [](const char *name, const QString &link, Action::Kind kind,
                             const QString &id = {}, bool followed = false) {
            QTest::newRow(name) << link << true << kToken << kind << id << followed;
        };
        row("report", activated(u"js:?action=more&id=17"_s), Action::Report, u"17"_s);
        row("page item like", activated(u"js:?action=appzan&id=9"_s), Action::LikeItem, u"9"_s);
        row("later key wins, fragment dropped", activated(u"js:x?id=1&action=appzan&id=2#id=3"_s),
            Action::LikeItem, u"2"_s);
        row("other action", activated(u"js:?action=delete&id=9"_s), Action::Nothing);
        row("no id", activated(u"js:?action=more"_s), Action::Nothing);
        row("script in id", activated(u"js:?action=more&id=1%27);alert(1)//"_s), Action::Nothing);
        row("id too long", activated(u"js:?action=appzan&id="_s + QString(65, u'7')),
            Action::Nothing);
        row("follow ' 1'", activated(u"follow: 1"_s), Action::ToggleFollow, {}, true);
        row("follow yes", activated(u"follow:yes"_s), Action::ToggleFollow, {}, true);
        row("follow 0", activated(u"follow:0"_s), Action::ToggleFollow, {}, false);
        row("follow empty", activated(u"follow:"_s), Action::ToggleFollow, {}, false);
        row("follow garbage", activated(u"follow:maybe"_s), Action::Nothing);
        row("topic link", activated(kTopicLinks + u"t42"_s), Action::OpenTopic, u"t42"_s);
        row("topic link with a bad id", activated(kTopicLinks + u"t42/../../x"_s), Action::Nothing);
        row("https share link opens outside",
            activated(u"https://www.kivanto.com/api/tabBbsTopic_share/t42"_s), Action::OpenOutside);
        row("http link", activated(u"http://example.com/a?b=1#c"_s), Action::OpenOutside);
        row("mail link activated", activated(u"mailto:a@example.com"_s), Action::Nothing);
        // A script alone reaches nothing of the app: its bare links, and links with a token
        // other than the page's, do nothing.
        row("bare report", u"js:?action=more&id=17"_s, Action::Nothing);
        row("bare like", u"js:?action=appzan&id=9"_s, Action::Nothing);
        row("bare follow", u"follow:yes"_s, Action::Nothing);
        row("bare topic link", kTopicLinks + u"t42"_s, Action::Nothing);
        row("bare outside link", u"https://example.com/a"_s, Action::Nothing);
        row("another token", activated(u"js:?action=appzan&id=9"_s, u"0123"_s), Action::Nothing);
        row("the token and more", activated(u"js:?action=appzan&id=9"_s, kToken + u"0"_s),
            Action::Nothing);
        row("no token", activated(u"js:?action=appzan&id=9"_s, {}), Action::Nothing);
        row("no link after the token", u"zhitu-bridge:"_s + kToken, Action::Nothing);
        QTest::newRow("page without a token") << activated(u"js:?action=appzan&id=9"_s, {}) << true
                                              << QString() << Action::Nothing << QString() << false;
        QTest::newRow("bridge link in a frame") << activated(u"js:?action=appzan&id=9"_s) << false
                                                << kToken << Action::Nothing << QString() << false;
        row("own document", kDocument.toString(), Action::LoadInPage);
        row("blank page", u"about:blank"_s, Action::LoadInPage);
        row("another app document", u"zhitu-app://documents/other/page.html"_s, Action::Nothing);
        row("mail link", u"mailto:a@example.com"_s, Action::Nothing);
        row("local file", u"file:///etc/passwd"_s, Action::Nothing);
    }
    void routes()
    {
        QFETCH(QString, link);
        QFETCH(bool, mainFrame);
        QFETCH(QString, pageToken);
        QFETCH(Action::Kind, kind);
        QFETCH(QString, id);
        QFETCH(bool, followed);

        // The engine hands over the link as a URL, so that is what the bridge reads.
        const WebNavigation navigation {QUrl(link), mainFrame, true};
        const Action action = TopicLinkBridge::route(navigation, kDocument, kTopicLinks, pageToken);
        QCOMPARE(action.kind, kind);
        QCOMPARE(action.id, id);
        QCOMPARE(action.followed, followed);
        if (kind == Action::OpenOutside) {
            const QString inner = link.mid(link.indexOf(u'/') + 1);
            QCOMPARE(action.url, QUrl(QUrl::fromPercentEncoding(inner.toUtf8())));
        }
        // Only the page's own document loads; everything else leaves the page as it is.
        QCOMPARE(action.policy(),
            kind == Action::LoadInPage ? NavigationPolicy::Allow : NavigationPolicy::Handle);
    }

    // Each page has a token of its own: 128 random bits.
    void tokensDiffer()
    {
        const QString first = TopicLinkBridge::newToken();
        QCOMPARE(first.size(), 32);
        QVERIFY(first != TopicLinkBridge::newToken());
    }
};

QTEST_GUILESS_MAIN(TestTopicLinkBridge)
#include "tst_topiclinkbridge.moc"
