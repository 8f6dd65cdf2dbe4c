// Filling models from JSON: every conversion, the hooks, arrays, and malformed payloads; the
// places where Qt's own conversions differ from what the servers expect are pinned with TZ and
// locale fixed.
#include "testmodels.h"

#include "kit/model/modelconvert.h"

#include <QJsonDocument>
#include <QLocale>
#include <QTest>

using namespace zt::model;

namespace {
// Builds a QJsonObject from key/value pairs in the order given. QJsonObject::insert replaces an
// existing key, so a repeated key keeps its last value.
QJsonObject obj(std::initializer_list<std::pair<QString, QJsonValue>> entries)
{
    QJsonObject o;
    for (const auto &[k, v] : entries)
        o.insert(k, v);
    return o;
}
} // namespace

// Data-driven checks of SXModel::fillObj, fillObjs and strToDate, and of qtDatePattern, against
// the test models TCourse, TChapter, TZoned and TPlain. The expected values are pinned to the time
// zone and locale that initTestCase fixes.
class TestSxModel : public QObject
{
    Q_OBJECT
private slots:
    // The TZ check stops the run early if the environment is wrong. The date test depends on it: a
    // zone-less "2015/03/04" read as local midnight must equal 16:00 UTC on March 3.
    void initTestCase()
    {
        // Tests run with TZ=Asia/Shanghai; a German default locale shows nothing depends on it.
        QCOMPARE(qgetenv("TZ"), QByteArrayLiteral("Asia/Shanghai"));
        // German uses a comma as the decimal separator and a dot for grouping. A conversion that
        // used the default QLocale would therefore give "1.234.567" or accept "3,5", and the
        // number rows would fail.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    // Covers each JSON kind that is not an object. The array row even holds an object, to show
    // that wrapping an object in an array does not count.
    void nonObjectsGiveNothingAndCallTheBlockOnce_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::newRow("undefined") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue();
        QTest::newRow("array") << QJsonValue(QJsonArray {QJsonObject {}});
        QTest::newRow("text") << QJsonValue(QStringLiteral("{}"));
        QTest::newRow("number") << QJsonValue(5);
    }
    // For a non-object, fillObj must return null and call the block exactly once, with a null
    // model and an empty object. The no-block overload must also give null.
    void nonObjectsGiveNothingAndCallTheBlockOnce()
    {
        QFETCH(QJsonValue, json);
        int calls = 0;
        bool sawValues = false;
        const auto model = SXModel::fillObj<TChapter>(
            json, [&](const QSharedPointer<TChapter> &m, const QJsonObject &o) {
                ++calls;
                // The flag accumulates over calls, so it stays false only if every call saw a null
                // model and an empty object.
                sawValues = sawValues || m || !o.isEmpty();
                // A fresh model comes back here, yet the asserts expect null, which shows the
                // block's result cannot turn a non-object into a model.
                return QSharedPointer<TChapter>::create(); // ignored
            });
        QVERIFY(!model);
        QCOMPARE(calls, 1);
        QVERIFY(!sawValues);
        QVERIFY(!SXModel::fillObj<TChapter>(json));
    }

    // A JSON number into a text property: decimal text, no grouping whatever the locale (never
    // "1,234,567"), at most three fraction digits.
    void numbersBecomeTextsWithoutGrouping_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("15") << QJsonValue(15) << QStringLiteral("15");
        QTest::newRow("million") << QJsonValue(1234567) << QStringLiteral("1234567");
        // 9007199254740993 is 2^53 + 1, which has no exact double. If the value passed through a
        // double, the text would end in ...992, so the last digit 3 proves the integer path is
        // kept.
        QTest::newRow("exact 64-bit")
            << QJsonValue(qint64(9007199254740993LL)) << QStringLiteral("9007199254740993");
        // 3.14159 is cut to three fraction digits with rounding: 3.1415|9 gives 3.142.
        QTest::newRow("fraction") << QJsonValue(3.14159) << QStringLiteral("3.142");
        // Trailing zeros are not padded, so -2.5 stays "-2.5" rather than "-2.500".
        QTest::newRow("negative") << QJsonValue(-2.5) << QStringLiteral("-2.5");
        QTest::newRow("true") << QJsonValue(true) << QStringLiteral("1");
        QTest::newRow("text") << QJsonValue(QStringLiteral("x")) << QStringLiteral("x");
    }
    // Only "name" is set, so each row checks the text conversion alone.
    void numbersBecomeTextsWithoutGrouping()
    {
        QFETCH(QJsonValue, json);
        QFETCH(QString, text);
        const auto c = SXModel::fillObj<TCourse>(obj({{QStringLiteral("name"), json}}));
        QCOMPARE(c->name, text);
    }

    // Texts into number properties are read independent of the locale; doubles into integers
    // truncate (Qt's QVariant would round 3.7 to 4); JSON true counts as 1.
    void textsAndNumbersBecomeNumbers_data()
    {
        QTest::addColumn<QJsonValue>("json");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("open");
        QTest::newRow("text 12") << QJsonValue(QStringLiteral("12")) << 12 << 12.0 << true;
        // Surrounding spaces are trimmed. The integer property truncates 3.5 to 3, while the
        // double keeps 3.5.
        QTest::newRow("text 3.5") << QJsonValue(QStringLiteral(" 3.5 ")) << 3 << 3.5 << true;
        // Under the German default locale "3,5" would mean 3.5. It is rejected here, so text
        // parsing does not follow the locale, and all three fields stay 0 or false.
        QTest::newRow("german comma") << QJsonValue(QStringLiteral("3,5")) << 0 << 0.0 << false;
        QTest::newRow("grouped") << QJsonValue(QStringLiteral("1,234")) << 0 << 0.0 << false;
        QTest::newRow("abc") << QJsonValue(QStringLiteral("abc")) << 0 << 0.0 << false;
        // The text "nan" is refused rather than read as a NaN double.
        QTest::newRow("nan text") << QJsonValue(QStringLiteral("nan")) << 0 << 0.0 << false;
        QTest::newRow("3.7") << QJsonValue(3.7) << 3 << 3.7 << true;
        // Truncation goes toward zero: -3.7 gives -3, not -4.
        QTest::newRow("-3.7") << QJsonValue(-3.7) << -3 << -3.7 << true;
        QTest::newRow("true") << QJsonValue(true) << 1 << 1.0 << true;
        QTest::newRow("false") << QJsonValue(false) << 0 << 0.0 << false;
        QTest::newRow("null") << QJsonValue() << 0 << 0.0 << false;
        QTest::newRow("object") << QJsonValue(QJsonObject {}) << 0 << 0.0 << false;
        // A double far beyond int's range clamps to INT_MAX for the integer and stays 1e300 for
        // the double. The bool is true because the value is nonzero.
        QTest::newRow("1e300") << QJsonValue(1e300) << std::numeric_limits<int>::max() << 1e300
                               << true;
    }
    // One JSON value feeds three properties at once, so each row checks the int, double and bool
    // conversions of the same input together.
    void textsAndNumbersBecomeNumbers()
    {
        QFETCH(QJsonValue, json);
        QFETCH(int, level);
        QFETCH(double, price);
        QFETCH(bool, open);
        const auto c = SXModel::fillObj<TCourse>(obj({{QStringLiteral("level"), json},
            {QStringLiteral("price"), json}, {QStringLiteral("open"), json}}));
        QCOMPARE(c->level, level);
        QCOMPARE(c->price, price);
        QCOMPARE(c->open, open);
    }

    // "big" arrives as text. "ubig" is a JSON number above qint64's range, so it is parsed as a
    // double near 2^64. "views" is -5 going into an unsigned property.
    void largeIdsStayExact()
    {
        const auto c = SXModel::fillObj<TCourse>(QJsonDocument::fromJson(
            R"({"big": "9223372036854775807", "ubig": 18446744073709551615, "views": -5})")
                                                     .object());
        QCOMPARE(c->big, std::numeric_limits<qint64>::max());
        QCOMPARE(c->ubig, std::numeric_limits<quint64>::max()); // clamped, not wrapped
        // A negative number into an unsigned property gives 0, rather than wrapping to a large
        // value.
        QCOMPARE(c->views, 0u);
    }

    // Non-ASCII characters and the raw space become UTF-8 percent escapes. The %20 already in the
    // text stays %20 instead of becoming %2520, and the query and fragment are kept.
    void urlsArePercentEncodedOnce()
    {
        const auto c = SXModel::fillObj<TCourse>(obj(
            {{QStringLiteral("image"), QStringLiteral("http://h.example/课 程%20a.png?x=1#f")}}));
        QCOMPARE(c->image.toString(QUrl::FullyEncoded),
            QStringLiteral("http://h.example/%E8%AF%BE%20%E7%A8%8B%20a.png?x=1#f"));
        // An invalid escape such as %zz leaves the URL empty rather than partly filled.
        const auto bad = SXModel::fillObj<TCourse>(
            obj({{QStringLiteral("image"), QStringLiteral("http://h/%zz")}}));
        QVERIFY(bad->image.isEmpty());
        const auto notText = SXModel::fillObj<TCourse>(obj({{QStringLiteral("image"), 5}}));
        QVERIFY(notText->image.isEmpty());
    }

    // The default pattern "yyyy-MM-dd'T'HH:mm:sszzz" is a Unicode pattern where "zzz" is a zone;
    // in Qt "zzz" means milliseconds, so patterns are translated.
    void datesFollowTheClassFormatAndZone()
    {
        // The Unicode zone letters "zzz" become Qt's "t". Quoted literals pass through unchanged.
        QCOMPARE(
            qtDatePattern(u"yyyy-MM-dd'T'HH:mm:sszzz"), QStringLiteral("yyyy-MM-dd'T'HH:mm:sst"));
        // Unicode "SSS" (fraction of a second) becomes Qt "zzz", "a" becomes "AP", and the day
        // name "EEE" becomes "ddd".
        QCOMPARE(qtDatePattern(u"yyyy-MM-dd HH:mm:ss.SSS a EEE"),
            QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz AP ddd"));
        // The doubled quote inside a literal is kept. "G" has no Qt meaning, so it is wrapped in
        // quotes and Qt reads it as literal text.
        QCOMPARE(qtDatePattern(u"'o''clock' G"), QStringLiteral("'o''clock' 'G'"));

        const QDateTime expected(QDate(2015, 3, 4), QTime(5, 6, 7), Qt::OffsetFromUTC, 8 * 3600);
        auto c = SXModel::fillObj<TCourse>(
            obj({{QStringLiteral("created"), QStringLiteral("2015-03-04T05:06:07+08:00")}}));
        // QDateTime equality compares instants, so the parsed value matches whatever spec it
        // carries.
        QCOMPARE(c->created, expected);
        c = SXModel::fillObj<TCourse>(
            obj({{QStringLiteral("created"), QStringLiteral("2015-03-04T05:06:07Z")}}));
        // "Z" is UTC: 05:06:07Z is 13:06:07 at +08:00, the expected time plus eight hours.
        QCOMPARE(c->created, expected.addSecs(8 * 3600));
        // A text that does not match leaves the date as it was (nil).
        c = SXModel::fillObj<TCourse>(
            obj({{QStringLiteral("created"), QStringLiteral("2015/03/04")}}));
        QVERIFY(!c->created.isValid());
        // The same text parses for the class whose format matches, just after another format.
        const auto ch = SXModel::fillObj<TChapter>(
            obj({{QStringLiteral("at"), QStringLiteral("2015/03/04")}}));
        // TChapter's own format reads the zone-less text in local time. Shanghai midnight on March
        // 4 is 16:00 UTC on March 3, which the next comparison pins.
        QCOMPARE(ch->at, QDateTime(QDate(2015, 3, 4), QTime(0, 0))); // local: Asia/Shanghai
        QCOMPARE(ch->at.toSecsSinceEpoch(),
            QDateTime(QDate(2015, 3, 3), QTime(16, 0), Qt::UTC).toSecsSinceEpoch());
        // A class with a zone of its own reads zone-less texts in that zone.
        auto z = SXModel::fillObj<TZoned>(
            obj({{QStringLiteral("at"), QStringLiteral("2015-03-04T05:06:07")}}));
        QVERIFY(!z->at.isValid()); // the pattern wants a zone
        // strToDate parses a single value with the named class's format. A JSON value that is not
        // text gives an invalid date.
        QCOMPARE(SXModel::strToDate<TChapter>(QJsonValue(QStringLiteral("2015/03/04"))).date(),
            QDate(2015, 3, 4));
        QVERIFY(!SXModel::strToDate<TChapter>(QJsonValue(5)).isValid());
    }

    void nestedModelsAndArraysUseTheirOwnClass()
    {
        const auto c = SXModel::fillObj<TCourse>(QJsonDocument::fromJson(R"({
            "first": {"id": "f", "name": "Intro", "at": "2016/01/02"},
            "chapters": [{"id": "a", "index": "1"}, 5, null, "x", {"id": "b"}],
            "tags": [1, "t"], "items": [1, 2], "info": {"k": "v"}, "meta": {"m": null},
            "extra": null, "anything": [1]
        })")
                                                     .object());
        // The nested object is filled as a TChapter, with TChapter's date format and afterFill
        // rather than TCourse's.
        QVERIFY(c->first);
        QCOMPARE(c->first->id, QStringLiteral("f"));
        QCOMPARE(c->first->at.date(), QDate(2016, 1, 2)); // the chapter's own date format
        // The chapter's afterFill derives the title from the name: "Intro" becomes "Intro!".
        QCOMPARE(c->first->title, QStringLiteral("Intro!")); // its own afterFill
        QCOMPARE(c->first->afterFillCalls, 1);
        // Of the five array entries, only the two objects become chapters; 5, null and "x" are
        // dropped. The text "1" fills the integer index as 1.
        QCOMPARE(c->chapters.size(), 2);
        QCOMPARE(c->chapters[0]->index, 1);
        QCOMPARE(c->chapters[1]->id, QStringLiteral("b"));
        // Properties typed as raw JSON or variants keep the values as given, mixed types included,
        // with no per-element conversion.
        QCOMPARE(c->tags, (QJsonArray {1, QStringLiteral("t")}));
        QCOMPARE(c->items, (QVariantList {1, 2}));
        QCOMPARE(c->info.value(QStringLiteral("k")).toString(), QStringLiteral("v"));
        // JSON null in a variant property leaves it null rather than invalid data.
        QVERIFY(c->extra.isNull());
        QCOMPARE(c->anything.toList().size(), 1);

        // Anything but an object leaves a model property empty; anything but an array leaves
        // an array of models empty.
        const auto d = SXModel::fillObj<TCourse>(
            QJsonDocument::fromJson(R"({"first": [{"id": "f"}], "chapters": {"id": "a"}})")
                .object());
        QVERIFY(!d->first);
        QVERIFY(d->chapters.isEmpty());
    }

    void afterBlockMayReplaceOrDropTheModel()
    {
        // The block may return a different model than the one it was given, or null to reject the
        // result.
        const QJsonObject json = obj({{QStringLiteral("id"), QStringLiteral("x")},
            {QStringLiteral("name"), QStringLiteral("n")}});
        auto replacement = QSharedPointer<TChapter>::create();
        const auto replaced = SXModel::fillObj<TChapter>(
            json, [&](const QSharedPointer<TChapter> &m, const QJsonObject &) {
                return m->id == u"x" ? replacement : m;
            });
        // fillObj returns exactly what the block returned, here the replacement and not the model
        // it filled.
        QCOMPARE(replaced, replacement);
        QCOMPARE(replacement->title, QStringLiteral("n!")); // afterFill ran on what was kept
        // A null from the block makes fillObj itself return null.
        QVERIFY(!SXModel::fillObj<TChapter>(
            json, [](const QSharedPointer<TChapter> &, const QJsonObject &) {
                return QSharedPointer<TChapter>();
            }));
    }

    void fillObjsKeepsObjectsInOrder()
    {
        const QJsonArray array {obj({{QStringLiteral("id"), QStringLiteral("1")}}),
            QStringLiteral("skip"), obj({{QStringLiteral("id"), QStringLiteral("2")}}),
            obj({{QStringLiteral("id"), QStringLiteral("drop")}})};
        // "skip" is not an object and is left out; the block drops the "drop" entry. The rest keep
        // their array order, giving "1" then "2".
        const auto list = SXModel::fillObjs<TChapter>(
            array, [](const QSharedPointer<TChapter> &m, const QJsonObject &) {
                return m->id == u"drop" ? QSharedPointer<TChapter>() : m;
            });
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0]->id, QStringLiteral("1"));
        QCOMPARE(list[1]->id, QStringLiteral("2"));
        // An object where an array is expected gives an empty list, as does an empty array.
        QVERIFY(SXModel::fillObjs<TChapter>(obj({})).isEmpty());
        QVERIFY(SXModel::fillObjs<TChapter>(QJsonArray {}).isEmpty());
    }

    // Malformed payloads give a clean model, never a crash: every property keeps its initial
    // value when the JSON value is of the wrong shape.
    void malformedPayloadsLeaveInitialValues_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArrayLiteral("{}");
        QTest::newRow("all null") << QByteArrayLiteral(
            R"({"name":null,"level":null,"image":null,"created":null,"first":null,"chapters":null,"tags":null,"info":null})");
        // Each property gets a JSON kind it cannot take, including an object for text and a number
        // for a date.
        QTest::newRow("wrong types") << QByteArrayLiteral(
            R"({"name":{},"level":[],"image":[1],"created":7,"first":"x","chapters":"x","tags":{},"info":[],"items":{}})");
        // Keys are matched exactly and case-sensitively, so "Name" and "LEVEL" fill nothing.
        QTest::newRow("unknown keys") << QByteArrayLiteral(R"({"Name":"x","LEVEL":3,"":1})");
        // A boolean into a text property may become "0", which is why the name check also accepts
        // "0".
        QTest::newRow("booleans") << QByteArrayLiteral(
            R"({"name":false,"image":true,"created":false})");
    }
    void malformedPayloadsLeaveInitialValues()
    {
        QFETCH(QByteArray, json);
        const auto c = SXModel::fillObj<TCourse>(QJsonDocument::fromJson(json).object());
        // Even the worst payload still yields a model, not null.
        QVERIFY(c);
        QVERIFY(c->name.isNull() || c->name == u"0");
        QCOMPARE(c->level, 0);
        QVERIFY(c->image.isEmpty());
        QVERIFY(!c->created.isValid());
        QVERIFY(!c->first);
        QVERIFY(c->chapters.isEmpty());
        QVERIFY(c->tags.isEmpty());
        QVERIFY(c->info.isEmpty());
        QVERIFY(c->items.isEmpty());
    }

    // The fill reads keys and number texts where the parsed JSON keeps them: ASCII, UTF-8, or
    // UTF-16 for texts written with escapes. Every form must name the same property and give
    // the same number; a key that differs in any character names none.
    void keysAndTextsInEveryStoredForm_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("name");
        const QString learner = QStringLiteral("学员");
        QTest::newRow("ascii") << QByteArray(R"({"level":"12","name":"学员"})") << 12 << learner;
        // The JSON escapes spell "level" and "name", so escaped keys must match the same
        // properties as plain ones.
        QTest::newRow("escaped keys")
            << QByteArray(R"({"lev\u0065l":"12","n\u0061me":"学员"})") << 12 << learner;
        QTest::newRow("escaped texts")
            << QByteArray(R"({"level":"1\u0032","name":"\u5b66\u5458"})") << 12 << learner;
        // No-break spaces around the digits are trimmed like ordinary spaces, in both raw UTF-8
        // and escaped form.
        QTest::newRow("no-break spaces") << QByteArray("{\"level\":\"\xc2\xa0"
                                                       "12\xc2\xa0\"}")
                                         << 12 << QString();
        QTest::newRow("escaped no-break spaces")
            << QByteArray(R"({"level":"\u00a012\u00a0"})") << 12 << QString();
        // Full-width digits are not read as a number, so the level stays 0.
        QTest::newRow("full-width digits") << QByteArray(R"({"level":"１２"})") << 0 << QString();
        QTest::newRow("accented keys")
            << QByteArray(R"({"lévél":"12","nàme":"x"})") << 0 << QString();
        // An escaped accented letter makes a different key, which fills nothing.
        QTest::newRow("escaped accented key")
            << QByteArray(R"({"l\u00e9vel":"12"})") << 0 << QString();
        QTest::newRow("other case") << QByteArray(R"({"Level":"12","NAME":"x"})") << 0 << QString();
        // Neither a prefix nor a longer key matches "level" or "name".
        QTest::newRow("prefix and longer")
            << QByteArray(R"({"lev":"12","levels":"12","nam":"x"})") << 0 << QString();
    }
    void keysAndTextsInEveryStoredForm()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, level);
        QFETCH(QString, name);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        // Guards against a parse failure: an empty object would let the rows expecting 0 and empty
        // pass for the wrong reason.
        QVERIFY(!object.isEmpty());
        const auto c = SXModel::fillObj<TCourse>(object);
        QCOMPARE(c->level, level);
        QCOMPARE(c->name, name);
        // The plain dictionary initialiser finds the same keys.
        const auto p = SXModel::fillObj<TPlain>(object);
        QCOMPARE(p->name, name);
    }

    // TPlain does not convert between types: the number 5 leaves its text name null, while the
    // integer 2 fills level. TCourse, by contrast, turns numbers into text.
    void plainAtcModelsTakeOnlyTypedValues()
    {
        const auto p = SXModel::fillObj<TPlain>(
            obj({{QStringLiteral("name"), 5}, {QStringLiteral("level"), 2}}));
        QVERIFY(p);
        QVERIFY(p->name.isNull());
        QCOMPARE(p->level, 2);
    }
};

// Runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestSxModel)
#include "moc_testmodels.cpp"
#include "tst_sxmodel.moc"
