// JSON text, list mapping, MD5, trimming, name conversion, URL texts, safe key paths, deferred
// calls and cookie helpers.
#include "kit/categories/arraymap.h"
#include "kit/categories/cookies.h"
#include "kit/categories/humpname.h"
#include "kit/categories/jsontext.h"
#include "kit/categories/keypath.h"
#include "kit/categories/performs.h"
#include "kit/categories/stringmd5.h"
#include "kit/categories/stringtrim.h"
#include "kit/categories/stringurl.h"
#include "platform/core/clock.h"
#include "support/waits.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkCookieJar>
#include <QTest>

using namespace std::chrono_literals;

// A jar that keeps its cookies somewhere offers saveCookies(); the helpers call it.
class SavingJar final : public QNetworkCookieJar
{
    Q_OBJECT
public:
    // Q_INVOKABLE puts saveCookies() in the meta-object, so code that only holds a
    // QNetworkCookieJar can reach it by name. saves counts those calls, which lets the test tell
    // how often the helpers saved.
    Q_INVOKABLE void saveCookies() { ++saves; }
    int saves = 0;
};

// Each slot checks one group of helpers through their results. The deferred-call slot switches the
// clock to manual time, then puts the real clock back before its event-loop checks.
class TestTextCategories : public QObject
{
    Q_OBJECT
private slots:
    void jsonTextBothWays()
    {
        // A map that holds a QDateTime has no JSON form, so jsonString answers a null string
        // rather than a partial text.
        QVERIFY(
            jsonString(QVariantMap {{QStringLiteral("d"), QDateTime::currentDateTime()}}).isNull());
        const QString one = jsonString(QVariantMap {{QStringLiteral("n"), 1}});
        // The output is indented with one key per line. The single pair plus its two braces gives
        // three lines once the final newline is trimmed.
        QCOMPARE(one.trimmed().split(u'\n').size(), 3);
        QCOMPARE(jsonObj(one.toUtf8()).toObject().value(QStringLiteral("n")).toInt(), 1);
        QVERIFY(jsonObj(QByteArrayLiteral("5")).isUndefined()); // no fragments
        // Trailing text after a complete object also makes the parse answer undefined, rather than
        // the leading object.
        QVERIFY(jsonObj(QByteArrayLiteral("{\"a\":1} x")).isUndefined());
        // jsonObj also takes UTF-16 text, and it answers arrays as well as objects.
        QVERIFY(jsonObj(u"[1,2]").isArray());
        // Bytes that are not valid UTF-8 give a null string, while valid UTF-8 bytes are decoded
        // as they stand.
        QVERIFY(jsonString(QByteArray("\xff\xfe", 2)).isNull());
        QCOMPARE(jsonString(QByteArray("知途")), QStringLiteral("知途"));
        QVERIFY(jsonData(QVariant(5)).isNull()); // only lists and maps
    }

    void mappingAndFlattening()
    {
        const QList<int> in {1, 2, 3, 2};
        // The callback gets each value with its index: 1 at index 0 gives 10, 2 at index 1 gives
        // 21, and so on.
        QCOMPARE((mapObjects<int>(in, [](int v, qsizetype i, bool &) { return v * 10 + int(i); })),
            (QList<int> {10, 21, 32, 23}));
        // Setting stop ends the walk after the current element. The first 2 sets it yet is still
        // kept, so the result is 1 and 2, and the later 3 and 2 are never visited.
        QCOMPARE((mapObjects<int>(in,
                     [](int v, qsizetype, bool &stop) {
                         stop = v == 2;
                         return v;
                     })),
            (QList<int> {1, 2}));
        // A nullopt answer drops the element, so both 2s vanish.
        QCOMPARE((mapObjectsIgnoreNil<int>(in,
                     [](int v, qsizetype, bool &) {
                         return v == 2 ? std::nullopt : std::optional<int>(v);
                     })),
            (QList<int> {1, 3}));
        // A duplicate result keeps only its first appearance, in input order.
        QCOMPARE((uniqMapObjectsIgnoreNil<int>(
                     in, [](int v, qsizetype, bool &) { return std::optional<int>(v); })),
            (QList<int> {1, 2, 3}));
        const QVariantList nested {1, QVariantList {2, QVariantList {3}}, 4};
        // Nesting of any depth is opened in place, keeping left-to-right order.
        QCOMPARE(flattern(nested), (QVariantList {1, 2, 3, 4}));
        // Duplicates are only dropped among the top-level items, before the nesting is opened. The
        // outer 1 and the list differ, so the 1 inside the list survives.
        QCOMPARE(uniqFlattern(QVariantList {1, QVariantList {1, 2}}), (QVariantList {1, 1, 2}));
        QCOMPARE(uniqFlattern(QVariantList {1, 1, 2}), (QVariantList {1, 2}));
    }

    void md5TrimAndNames()
    {
        QCOMPARE(md5String(u""), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(md5String(u"abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
        const QString withZero = QStringLiteral("abc") + QChar(0) + QStringLiteral("def");
        // Hashing stops at the first NUL character, so nothing after it changes the digest.
        QCOMPARE(md5String(withZero), md5String(u"abc"));
        // Spaces, tabs and both line-end characters go from each end, while the inner space stays.
        QCOMPARE(sx_trim(u" \n\t 知 途 \r\n"), QStringLiteral("知 途"));
        QCOMPARE(lowercaseHumpNameString(u"userName"), QStringLiteral("user_name"));
        QCOMPARE(lowercaseHumpNameString(u"UserName"), QStringLiteral("user_name"));
        // Each capital letter becomes an underscore plus its lower case, except at the start, so a
        // run of capitals splits into single letters.
        QCOMPARE(lowercaseHumpNameString(u"URL"), QStringLiteral("u_r_l"));
        // An empty string has no first character, so it answers false.
        QVERIFY(
            hasLowerCharPrefix(u"abc") && !hasLowerCharPrefix(u"Abc") && !hasLowerCharPrefix(u""));
        // A CJK character has no case, so it does not count as an upper-case prefix.
        QVERIFY(hasUpperCharPrefix(u"Abc") && !hasUpperCharPrefix(u"知"));
        QVERIFY(isFullNumber(u"") && isFullNumber(u"a1b") && !isFullNumber(u"1a")
            && !isFullNumber(u"a1"));
    }

    void urlTexts()
    {
        // Letters, digits and ~-._ stay as they are. Spaces, '&', '=' and '/' are escaped, and a
        // non-ASCII character goes out as its UTF-8 bytes, each written as %XX in upper-case hex.
        QCOMPARE(urlEncode(u"a b&c=知/~-._"), QStringLiteral("a%20b%26c%3D%E7%9F%A5%2F~-._"));
        // Every listed reserved character is escaped, '%' included, so encoded text decodes back
        // without ambiguity.
        QCOMPARE(urlEncode(u"\"!*'();:@+$,?%#[]"),
            QStringLiteral("%22%21%2A%27%28%29%3B%3A%40%2B%24%2C%3F%25%23%5B%5D"));
        QCOMPARE(urlDecode(u"a%20b%E7%9F%A5"), QStringLiteral("a b知"));
        // A truncated or non-hex escape makes the whole decode null, instead of keeping the bad
        // part.
        QVERIFY(urlDecode(u"bad%2").isNull());
        QVERIFY(urlDecode(u"bad%zz").isNull());
        QVERIFY(urlDecode(u"%FF").isNull()); // not UTF-8
        // Empty input is not an error: it answers an empty string.
        QCOMPARE(urlDecode(u""), QStringLiteral(""));
        // Here only spaces and non-ASCII characters are escaped. An escape already present, '?',
        // '#' and the brackets all pass through, so an escaped URL is not encoded twice.
        QCOMPARE(urlEncodedString(u"http://h/a b/课?x=%20#[y]"),
            QStringLiteral("http://h/a%20b/%E8%AF%BE?x=%20#[y]"));

        // Trace: a=1. b has no '=' and maps to an empty value. "=x" gives the empty key. In c=2=3
        // only the text up to the second '=' is the value. The empty piece between "&&" adds
        // nothing. a2 is a key with an empty value. The fragment is cut off first, which leaves
        // five keys.
        const auto query = urlQuery(u"http://h/p?a=1&b&=x&c=2=3&&a2#f=9");
        QCOMPARE(query.value(QStringLiteral("a")), QStringLiteral("1"));
        QVERIFY(query.contains(QStringLiteral("b")) && query.value(QStringLiteral("b")).isEmpty());
        QCOMPARE(query.value(QString()), QStringLiteral("x"));
        QCOMPARE(query.value(QStringLiteral("c")), QStringLiteral("2"));
        QVERIFY(!query.contains(QStringLiteral("f")));
        QCOMPARE(query.size(), 5);
        // A '#' before the '?' turns the rest into the fragment, so there is no query.
        QVERIFY(urlQuery(u"http://h/p#a?b=1").isEmpty());
        // A repeated key keeps its last value.
        QCOMPARE(urlQuery(u"?k=1&k=2").value(QStringLiteral("k")), QStringLiteral("2"));
        QCOMPARE(urlPath(u"http://h/p?q=1#f"), QStringLiteral("http://h/p"));
        QCOMPARE(urlAnchor(u"http://h/p?q=1"), QStringLiteral(""));
        // Only the first '#' splits the URL; any later ones stay in the anchor.
        QCOMPARE(urlAnchor(u"http://h/p#a#b"), QStringLiteral("a#b"));
        // Values are joined as they are, without escaping, so the space in "x y" stays.
        QCOMPARE(urlQueryString(QVariantMap {
                     {QStringLiteral("a"), 1}, {QStringLiteral("b"), QStringLiteral("x y")}}),
            QStringLiteral("a=1&b=x y"));
    }

    // A key path that meets a missing key, a null or the wrong container answers an empty
    // value, never an error.
    void keyPathsNeverFail_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Dots split the path, and a numeric part indexes an array, as "list.1.name" shows.
        QTest::newRow("present") << QStringLiteral("user_info.bind_user.id") << QStringLiteral("7");
        QTest::newRow("index") << QStringLiteral("list.1.name") << QStringLiteral("b");
        QTest::newRow("missing") << QStringLiteral("user_info.nope.id") << QString();
        QTest::newRow("through null") << QStringLiteral("nothing.id") << QString();
        QTest::newRow("array as object") << QStringLiteral("list.name") << QString();
        QTest::newRow("object as array") << QStringLiteral("user_info.0") << QString();
        QTest::newRow("index out of range") << QStringLiteral("list.9.name") << QString();
        // A path that runs into a string answers empty instead of any property of the text.
        QTest::newRow("through text") << QStringLiteral("msg.length") << QString();
        QTest::newRow("empty path") << QString() << QString();
    }
    void keyPathsNeverFail()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        const QJsonValue reply = QJsonDocument::fromJson(R"({
            "user_info": {"bind_user": {"id": "7"}}, "nothing": null, "msg": "x",
            "list": [{"name": "a"}, {"name": "b"}]})")
                                     .object();
        QCOMPARE(stringForKeyPath(reply, path), expected);
        // The QVariant form walks the converted maps and lists and reaches the same answers.
        const QVariant asVariant = valueForKeyPath(reply.toVariant(), path);
        QCOMPARE(asVariant.toString(), expected);
        // The integer form is 0 in every row, the present one included. The id "7" is a JSON
        // string, and integerForKeyPath does not turn text into a number.
        QCOMPARE(integerForKeyPath(reply, path), 0);
    }

    void keyPathsOnNonContainers()
    {
        // A null or scalar root answers undefined, not an empty object.
        QVERIFY(valueForKeyPath(QJsonValue(), u"a.b").isUndefined());
        QVERIFY(valueForKeyPath(QJsonValue(5), u"a").isUndefined());
        // objectForKeyPath answers an empty object when the value it finds, here the number 1, is
        // not an object.
        QVERIFY(objectForKeyPath(QJsonArray {1}, u"0").isEmpty());
        QCOMPARE(
            arrayForKeyPath(QJsonObject {{QStringLiteral("a"), QJsonArray {1}}}, u"a").size(), 1);
        QCOMPARE(integerForKeyPath(QJsonObject {{QStringLiteral("n"), 3}}, u"n"), 3);
        // On a QVariant the failure value is an invalid variant, not an undefined JSON value.
        QVERIFY(!valueForKeyPath(QVariant(5), u"a").isValid());
        // A negative index is out of range; it is never counted from the end.
        QVERIFY(jsonAt(QJsonArray {1}, -1).isUndefined());
    }

    void deferredCallsRunOnceAndRespectTheirContext()
    {
        // Manual time lets Clock::advance fire timers without waiting. The real clock is restored
        // before the event-loop checks below.
        Clock::setManual(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
        int delayed = 0;
        auto *context = new QObject;
        performBlockAfterDelay(context, 2s, [&delayed] { ++delayed; });
        Clock::advance(1s);
        QCOMPARE(delayed, 0);
        Clock::advance(1s);
        // The block fires once the full 2 s have passed, and only once: 5 more seconds run
        // nothing.
        QCOMPARE(delayed, 1);
        Clock::advance(5s);
        QCOMPARE(delayed, 1);
        performBlockAfterDelay(context, 1s, [&delayed] { ++delayed; });
        // Deleting the context before its time comes cancels the pending block, so the count stays
        // at 1.
        delete context;
        Clock::advance(2s);
        QCOMPARE(delayed, 1);
        Clock::setReal();

        int onMain = 0;
        QObject alive;
        auto *doomed = new QObject;
        performBlockOnMainThread(&alive, [&onMain] { ++onMain; });
        performBlockOnMainThread(doomed, [&onMain] { onMain += 10; });
        QCOMPARE(onMain, 0); // never inside the caller's stack
        // doomed is deleted before the event loop runs, so its +10 is dropped and only the call
        // for alive lands, giving 1.
        delete doomed;
        QTRY_COMPARE_WITH_TIMEOUT(onMain, 1, TestWaits::kTryMs);

        // The block runs on another thread, so the counter is atomic.
        std::atomic<int> background = 0;
        performBlockInBackground([&background] { ++background; });
        QTRY_COMPARE_WITH_TIMEOUT(background.load(), 1, TestWaits::kTryMs);
    }

    void cookieHelpers()
    {
        SavingJar jar;
        const QUrl url(QStringLiteral("http://h.example/"));
        QList<QNetworkCookie> cookies;
        for (const QByteArray &name : {QByteArrayLiteral("a"), QByteArrayLiteral("b")}) {
            QNetworkCookie c(name, name + "-v");
            c.setDomain(QStringLiteral("h.example"));
            c.setPath(QStringLiteral("/"));
            cookies.append(c);
        }
        jar.setCookiesFromUrl(cookies, url);
        // cookiesByUrl answers the named cookie for the URL. It answers nothing when the name is
        // absent or the jar is null.
        QCOMPARE(cookiesByUrl(&jar, url.toString(), QStringLiteral("b"))->value(),
            QByteArrayLiteral("b-v"));
        QVERIFY(!cookiesByUrl(&jar, url.toString(), QStringLiteral("zz")));
        QVERIFY(!cookiesByUrl(nullptr, url.toString(), QStringLiteral("b")));
        // Removing by name leaves the other cookie in place and saves the jar once.
        removeCookiesInDomain(&jar, url.toString(), QStringLiteral("b"));
        QVERIFY(!cookiesByUrl(&jar, url.toString(), QStringLiteral("b")));
        QVERIFY(cookiesByUrl(&jar, url.toString(), QStringLiteral("a")));
        QCOMPARE(jar.saves, 1);
        // Without a name every cookie for the domain goes, and the jar is saved a second time.
        removeCookiesInDomain(&jar, url.toString());
        QVERIFY(jar.cookiesForUrl(url).isEmpty());
        QCOMPARE(jar.saves, 2);
        QNetworkCookieJar plain;
        synCookies(&plain); // a jar without storage is left alone
    }
};

QTEST_GUILESS_MAIN(TestTextCategories)
#include "tst_textcategories.moc"
