// The codable-property list, dictionary initialisation, keyed access, copies, archives and debug
// texts of the model base.
#include "testmodels.h"

#include "kit/model/modelconvert.h"
#include "kit/model/modeldebug.h"
#include "platform/foundation/propertylist.h"
#include "support/testdatadir.h"

#include <QCborArray>
#include <QCborMap>
#include <QFile>
#include <QTest>

using namespace zt::model;

namespace {

// Gathers the property names in table order, so tests can compare whole lists and check
// membership.
QStringList names(const QList<PropertyAttr> &attrs)
{
    QStringList out;
    for (const auto &a : attrs)
        out.append(a.name);
    return out;
}

// Sets every codable property of TPaidCourse and its ancestors, so copies and archives can be
// checked for all of them. The value under "big" is above 2^53, so it stays exact only if it is
// kept as an integer. The first chapter's date uses TChapter's own yyyy/MM/dd format, and the
// second chapter has no date.
QJsonObject fullCourseJson()
{
    return QJsonObject {
        {QStringLiteral("name"), QStringLiteral("安全生产")},
        {QStringLiteral("code"), QStringLiteral("C-7")},
        {QStringLiteral("level"), 3},
        {QStringLiteral("views"), 12},
        {QStringLiteral("big"), QJsonValue(qint64(9007199254740993LL))},
        {QStringLiteral("ubig"), 77},
        {QStringLiteral("open"), true},
        {QStringLiteral("price"), 12.5},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("image"), QStringLiteral("http://img.example/a b.png")},
        {QStringLiteral("created"), QStringLiteral("2015-03-04T05:06:07+08:00")},
        {QStringLiteral("first"), QJsonObject {{QStringLiteral("id"), QStringLiteral("c1")}}},
        {QStringLiteral("chapters"),
            QJsonArray {QJsonObject {{QStringLiteral("id"), QStringLiteral("c1")},
                            {QStringLiteral("at"), QStringLiteral("2016/01/02")}},
                QJsonObject {
                    {QStringLiteral("id"), QStringLiteral("c2")}, {QStringLiteral("index"), 2}}}},
        {QStringLiteral("extra"), QJsonObject {{QStringLiteral("k"), QJsonArray {1, 2}}}},
        {QStringLiteral("tags"), QJsonArray {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("meta"), QJsonObject {{QStringLiteral("m"), 1}}},
        {QStringLiteral("anything"), QStringLiteral("x")},
        {QStringLiteral("items"), QJsonArray {1, QStringLiteral("two")}},
        {QStringLiteral("info"), QJsonObject {{QStringLiteral("i"), true}}},
        {QStringLiteral("order_no"), QStringLiteral("NO-1")},
        {QStringLiteral("secret"), QStringLiteral("s3cret")},
    };
}

// Compares every codable property of two models by value (nested models by content).
void compareModels(const ATCModel &a, const ATCModel &b)
{
    // The models must be of the same class; the loop below walks only that class's codable table.
    QCOMPARE(a.metaObject(), b.metaObject());
    for (const PropertyAttr &attr : a.codableProperties().properties) {
        // Nested models are compared by content, because copies and archives may hold different
        // objects.
        if (attr.kind == PropertyKind::Model) {
            const auto ma = a.modelValue(attr.name);
            const auto mb = b.modelValue(attr.name);
            QCOMPARE(ma.isNull(), mb.isNull());
            if (ma)
                compareModels(*ma, *mb);
        } else if (attr.kind == PropertyKind::ModelList) {
            // readList is given a non-const model pointer, so constness is cast away; the lists
            // are only read.
            const auto la = attr.modelClass->readList(const_cast<ATCModel *>(&a), attr.index);
            const auto lb = attr.modelClass->readList(const_cast<ATCModel *>(&b), attr.index);
            QCOMPARE(la.size(), lb.size());
            for (qsizetype i = 0; i < la.size(); ++i)
                compareModels(*la[i], *lb[i]);
        } else {
            // QVERIFY2 names the property that differs when the check fails.
            QVERIFY2(a.value(attr.name) == b.value(attr.name), qPrintable(attr.name));
        }
    }
}

} // namespace

class TestAtcModel : public QObject
{
    Q_OBJECT
private slots:
    void codableListTakesStoredPropertiesOfKnownKinds()
    {
        // codablePropertiesOf lists only the properties a class declares itself, here the two that
        // TPaidCourse adds.
        const QStringList own = names(ATCModel::codablePropertiesOf(TPaidCourse::staticMetaObject));
        QCOMPARE(own, (QStringList {QStringLiteral("order_no"), QStringLiteral("secret")}));

        const ModelTable &table = TPaidCourse().codableProperties();
        const QStringList merged = names(table.properties);
        QVERIFY(merged.contains(QStringLiteral("name")));
        QVERIFY(merged.contains(QStringLiteral("order_no")));
        QVERIFY(!merged.contains(QStringLiteral("ratio"))); // ignoreCodingProperty
        QVERIFY(!merged.contains(QStringLiteral("computed"))); // read-only
        QVERIFY(!merged.contains(QStringLiteral("owner"))); // a raw pointer
        QVERIFY(!merged.contains(QStringLiteral("objectName")));
        // TCourse declares 21 properties. Leaving out computed and owner gives 19, and ratio is
        // ignored by TPaidCourse, which leaves 18. The two subclass properties bring the total to
        // 20. secret stays in the list; it is hidden only from the debug texts.
        QCOMPARE(merged.size(), 20);

        const PropertyAttr *chapters = table.find(u"chapters");
        QVERIFY(chapters);
        QCOMPARE(chapters->kind, PropertyKind::ModelList);
        QCOMPARE(chapters->modelClass->metaObject, &TChapter::staticMetaObject);
        QVERIFY(chapters->debugDescription().contains(QStringLiteral("<TChapter>")));
        // The list is computed once per class.
        QCOMPARE(&TPaidCourse().codableProperties(), &table);
    }

    void initWithDictionaryTakesOnlyValuesOfTheRightType()
    {
        TCourse course;
        course.level = 9;
        course.initWithDictionary(
            QJsonObject {{QStringLiteral("level"), QStringLiteral("3")}, // a text is not a number
                {QStringLiteral("name"), 5}, // a number is not a text
                {QStringLiteral("code"), QStringLiteral("ok")}, {QStringLiteral("open"), 1},
                {QStringLiteral("tags"), QJsonObject {}}, // an object is not an array
                {QStringLiteral("first"), QJsonObject {}}, // a dictionary is not a model
                {QStringLiteral("nonsense"), 1}});
        // The text "3" is not taken, so the value set earlier stays; the number 1 under "open" is
        // accepted as true, and the unknown key "nonsense" is skipped.
        QCOMPARE(course.level, 9);
        QVERIFY(course.name.isNull());
        QCOMPARE(course.code, QStringLiteral("ok"));
        QCOMPARE(course.open, true);
        QVERIFY(course.tags.isEmpty());
        QVERIFY(course.first.isNull());
    }

    void keyedAccessNeverFails()
    {
        TCourse course;
        course.level = 4;
        // Unknown names, the empty name and the inherited objectName all give an invalid variant;
        // none of them counts as an error.
        QVERIFY(!course.value(u"nope").isValid());
        QVERIFY(!course.value(u"").isValid());
        QVERIFY(!course.value(u"objectName").isValid());
        course.setValue(u"nope", 3);
        course.setValue(u"level", QVariant()); // nil on a number leaves it
        QCOMPARE(course.level, 4);
        course.setValue(u"level", QStringLiteral("abc"));
        QCOMPARE(course.level, 4);
        course.setValue(u"name", QStringLiteral("n"));
        course.setValue(u"name", QVariant()); // nil on an object clears it
        QVERIFY(course.name.isNull());
        // A model of another class is refused for a model property, while a TChapter is stored and
        // can also be read back through modelValue.
        course.setValue(u"first", QVariant::fromValue(QSharedPointer<TCourse>::create()));
        QVERIFY(course.first.isNull()); // a course is no chapter
        auto chapter = QSharedPointer<TChapter>::create();
        course.setValue(u"first", QVariant::fromValue(chapter));
        QCOMPARE(course.first, chapter);
        QCOMPARE(course.modelValue(u"first"), chapter.staticCast<ATCModel>());
        // computed can be read as a property but is not codable, so keyed access gives an empty
        // value, and writing to it has no effect.
        QCOMPARE(course[u"computed"].toString(), QString()); // readable, not codable
        course.setValue(u"computed", QStringLiteral("x")); // read-only: nothing happens
    }

    // Qt's QVariant rounds 3.7 to 4; the models truncate toward zero, as the servers' numbers
    // have always been read.
    void numbersAreTruncatedAndBooleansCount_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<int>("level");
        QTest::addColumn<qint64>("big");
        // Fractions are cut toward zero, so 3.7 gives 3 and -3.7 gives -3.
        QTest::newRow("3.7") << QVariant(3.7) << 3 << qint64(3);
        QTest::newRow("-3.7") << QVariant(-3.7) << -3 << qint64(-3);
        QTest::newRow("true") << QVariant(true) << 1 << qint64(1);
        QTest::newRow("text 12") << QVariant(QStringLiteral("12")) << 12 << qint64(12);
        // Values out of range clamp to the type's maximum. 2^40 clamps for int but fits in qint64.
        QTest::newRow("huge") << QVariant(1e30) << std::numeric_limits<int>::max()
                              << std::numeric_limits<qint64>::max();
        QTest::newRow("long long")
            << QVariant(qint64(1) << 40) << std::numeric_limits<int>::max() << (qint64(1) << 40);
    }
    void numbersAreTruncatedAndBooleansCount()
    {
        QFETCH(QVariant, in);
        QFETCH(int, level);
        QFETCH(qint64, big);
        TCourse course;
        // The same input goes into both an int and a qint64 property, so the two columns show how
        // each width handles it.
        course.setValue(u"level", in);
        course.setValue(u"big", in);
        QCOMPARE(course.level, level);
        QCOMPARE(course.big, big);
    }

    void copyKeepsEveryPropertyOfTheChainAndSharesValues()
    {
        auto paid = SXModel::fillObj<TPaidCourse>(fullCourseJson());
        QVERIFY(paid);
        // copyOf builds a new object of the same class; the pointer check shows that it is not the
        // original.
        const auto copy = ATCModel::copyOf(paid);
        QVERIFY(copy && copy != paid);
        compareModels(*paid, *copy);
        QCOMPARE(copy->order_no, QStringLiteral("NO-1"));
        QCOMPARE(copy->name, QStringLiteral("安全生产")); // an ancestor's property
        // The copy points at the same nested chapter, so changing that chapter in one model also
        // changes it in the other.
        QCOMPARE(copy->first, paid->first); // shallow: nested models shared
    }

    void archiveRoundTripKeepsEveryProperty()
    {
        auto paid = SXModel::fillObj<TPaidCourse>(fullCourseJson());
        // Ignored properties are not archived, so ratio comes back as the default 0; setting it to
        // 0 first lets compareModels match.
        paid->ratio = 0; // left out of coding: must not come back
        const QByteArray data = paid->archiverToData();
        const auto back = ATCModel::unArchiverWithData<TPaidCourse>(data);
        QVERIFY(back);
        compareModels(*paid, *back);
        QCOMPARE(back->chapters.size(), 2);
        // The chapter's date is read with TChapter's own format, and a date without a time gives
        // midnight.
        QCOMPARE(back->chapters[0]->at, QDateTime(QDate(2016, 1, 2), QTime(0, 0)));
        // Asked for as an ancestor it still comes back as what it is.
        const auto asCourse = ATCModel::unArchiverWithData<TCourse>(data);
        // The archive records the concrete class, so asking for an ancestor still gives back a
        // TPaidCourse.
        QVERIFY(asCourse && asCourse->metaObject() == &TPaidCourse::staticMetaObject);
        // Asked for as an unrelated class it does not.
        QVERIFY(!ATCModel::unArchiverWithData<TChapter>(data));
        // Nil values stay nil.
        const auto empty = ATCModel::unArchiverWithData<TCourse>(TCourse().archiverToData());
        QVERIFY(empty && empty->name.isNull() && !empty->first && !empty->created.isValid());
    }

    void archiveDecodingTrustsOnlyRegisteredClassesOfTheRightKind()
    {
        auto course = SXModel::fillObj<TCourse>(fullCourseJson());
        // The archive is CBOR: a root map whose "$top" map holds the object's properties and a
        // "$class" name; nested models carry their own "$class".
        QCborMap root = QCborValue::fromCbor(course->archiverToData()).toMap();
        QCborMap top = root.value(QStringLiteral("$top")).toMap();
        // A nested model that claims an unrelated or unknown class is made as the property's
        // class.
        QCborMap first = top.value(QStringLiteral("first")).toMap();
        first.insert(QStringLiteral("$class"), QStringLiteral("TCourse"));
        top.insert(QStringLiteral("first"), first);
        QCborArray chapters = top.value(QStringLiteral("chapters")).toArray();
        QCborMap c0 = chapters.at(0).toMap();
        c0.insert(QStringLiteral("$class"), QStringLiteral("QFile"));
        chapters[0] = c0;
        top.insert(QStringLiteral("chapters"), chapters);
        root.insert(QStringLiteral("$top"), top);
        // A nested class name that is not the property's model class is not followed; the
        // property's declared class is built instead.
        const auto back = ATCModel::unArchiverWithData<TCourse>(root.toCborValue().toCbor());
        QVERIFY(back);
        QCOMPARE(back->first->metaObject(), &TChapter::staticMetaObject);
        QCOMPARE(back->chapters.at(0)->metaObject(), &TChapter::staticMetaObject);

        // An unknown top class gives nothing.
        top.insert(QStringLiteral("$class"), QStringLiteral("QFile"));
        root.insert(QStringLiteral("$top"), top);
        // Without a registered class for the top object, decoding gives nothing at all.
        QVERIFY(!ATCModel::unArchiverWithData<TCourse>(root.toCborValue().toCbor()));
    }

    void malformedArchivesGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        const QByteArray good = TPlain().archiverToData();
        // Each row breaks the archive a different way: no bytes, bytes that are not CBOR, cut-off
        // CBOR, JSON text, no "$top", a newer "$version", and an array instead of a map. Every one
        // must give a null model.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArrayLiteral("hello");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("json") << QByteArrayLiteral("{\"$archiver\":\"zhitu.model\"}");
        QCborMap noTop {{QStringLiteral("$archiver"), QStringLiteral("zhitu.model")},
            {QStringLiteral("$version"), 1}};
        QTest::newRow("no top") << noTop.toCborValue().toCbor();
        QCborMap future = noTop;
        future.insert(QStringLiteral("$version"), 2);
        future.insert(QStringLiteral("$top"),
            QCborMap {{QStringLiteral("$class"), QStringLiteral("TPlain")}});
        QTest::newRow("future version") << future.toCborValue().toCbor();
        QTest::newRow("array") << QCborValue(QCborArray {1, 2}).toCbor();
    }
    void malformedArchivesGiveNothing()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!ATCModel::unArchiverWithData<TPlain>(data));
    }

    void mistypedArchiveValuesAreReported()
    {
        // A hand-built archive whose values have the wrong types: a number for the text name and a
        // text for the number level.
        QCborMap root {{QStringLiteral("$archiver"), QStringLiteral("zhitu.model")},
            {QStringLiteral("$version"), 1},
            {QStringLiteral("$top"),
                QCborMap {{QStringLiteral("$class"), QStringLiteral("TPlain")},
                    {QStringLiteral("name"), 5}, {QStringLiteral("level"), QStringLiteral("x")}}}};
        const auto back = ATCModel::unArchiverWithData<TPlain>(root.toCborValue().toCbor());
        QVERIFY(back);
        QVERIFY(back->name.isNull());
        QCOMPARE(back->level, 0);
        // Wrongly typed values keep the property's default, and decodeErrorKey hears of each one
        // in table order.
        QCOMPARE(
            back->decodeErrors, (QStringList {QStringLiteral("name"), QStringLiteral("level")}));
    }

    void filesAreWrittenWholeAndReadBack()
    {
        TestDataDir dir;
        const QString path = dir.path() + QStringLiteral("/course.archive");
        auto course = SXModel::fillObj<TCourse>(fullCourseJson());
        // A model can be written to a file and read back; reading a missing file, writing into a
        // missing directory and reading a file of plain text all fail.
        QVERIFY(course->writeToFile(path));
        const auto back = ATCModel::objectWithContentsOfFile<TCourse>(path);
        QVERIFY(back);
        compareModels(*course, *back);
        QVERIFY(!ATCModel::objectWithContentsOfFile<TCourse>(path + QStringLiteral(".missing")));
        QVERIFY(!course->writeToFile(dir.path() + QStringLiteral("/no/such/dir/file")));
        QFile text(dir.path() + QStringLiteral("/text"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("just text");
        text.close();
        QVERIFY(!ATCModel::objectWithContentsOfFile<TCourse>(text.fileName()));
    }

    void didSetIsToldOfEveryPropertyTakenOrNot()
    {
        const QJsonObject dict {{QStringLiteral("name"), QStringLiteral("甲")},
            {QStringLiteral("level"), QStringLiteral("3")}, {QStringLiteral("other"), 1}};
        // Strict initialiser: the text under "level" is told but not taken; "note" is absent.
        TWatched plain;
        // The strict initialiser calls didSet once for every codable property in table order.
        // "level" shows the offered text and the unchanged 0, absent "note" is marked "-", and the
        // unknown key "other" is never reported.
        plain.initWithDictionary(dict);
        QCOMPARE(plain.told,
            (QStringList {QStringLiteral("name=甲/甲"), QStringLiteral("level=3/0"),
                QStringLiteral("note=-/")}));
        // The JSON fill converts the text and tells the same properties.
        const auto filled = SXModel::fillObj<TWatchedSx>(dict);
        QVERIFY(filled);
        // The JSON fill turns "3" into 3; TWatchedSx has no note, so only two properties are
        // reported.
        QCOMPARE(filled->told,
            (QStringList {QStringLiteral("name=甲/甲"), QStringLiteral("level=3/3")}));
        // A class that does not override it is not asked at all.
        QVERIFY(registerModel<TWatched>().observesDidSet);
        QVERIFY(registerModel<TWatchedSx>().observesDidSet);
        QVERIFY(!registerModel<TPlain>().observesDidSet);
        QVERIFY(!registerModel<TCourse>().observesDidSet);
    }

    void filesAreReadAsArchivePropertyListOrBytes()
    {
        TestDataDir dir;
        const QString archive = dir.path() + QStringLiteral("/course.archive");
        auto course = SXModel::fillObj<TCourse>(fullCourseJson());
        QVERIFY(course->writeToFile(archive));
        // Returns the written file's path, or an empty string when opening or writing fails; the
        // check below catches that case.
        const auto write = [&](const QString &name, const QByteArray &bytes) {
            QFile file(dir.path() + u'/' + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                return QString();
            return file.fileName();
        };
        const QString plist = write(QStringLiteral("list.plist"),
            PropertyList::toXml(QVariantMap {{QStringLiteral("k"), QStringLiteral("v")}}));
        const QString text = write(QStringLiteral("text"), "just text");
        // An archive header whose object names no registered class: unreadable, not bytes.
        QCborMap bogus {{QStringLiteral("$archiver"), QStringLiteral("zhitu.model")},
            {QStringLiteral("$version"), 1},
            {QStringLiteral("$top"),
                QCborMap {{QStringLiteral("$class"), QStringLiteral("QFile")}}}};
        const QString foreign = write(QStringLiteral("foreign"), bogus.toCborValue().toCbor());
        QVERIFY(!plist.isEmpty() && !text.isEmpty() && !foreign.isEmpty());

        // Without a requested class, objectWithContentsOfFile gives one of four results: a model
        // for an archive, a variant for a property list, the raw bytes for any other readable
        // file, or monostate when the file cannot be read.
        const auto fromArchive = ATCModel::objectWithContentsOfFile(archive);
        QVERIFY(std::holds_alternative<ATCModelPtr>(fromArchive));
        const auto back = std::get<ATCModelPtr>(fromArchive).objectCast<TCourse>();
        QVERIFY(back);
        compareModels(*course, *back);

        const auto fromPlist = ATCModel::objectWithContentsOfFile(plist);
        QVERIFY(std::holds_alternative<QVariant>(fromPlist));
        QCOMPARE(std::get<QVariant>(fromPlist).toMap().value(QStringLiteral("k")).toString(),
            QStringLiteral("v"));

        const auto fromText = ATCModel::objectWithContentsOfFile(text);
        QVERIFY(std::holds_alternative<QByteArray>(fromText));
        QCOMPARE(std::get<QByteArray>(fromText), QByteArray("just text"));

        // A header for an archive of an unknown class counts as unreadable, not as bytes, and so
        // do a missing file, a directory and /dev/zero.
        for (const QString &unreadable :
            QStringList {foreign, dir.path() + QStringLiteral("/missing"), dir.path(),
                QStringLiteral("/dev/zero")}) {
            QVERIFY2(std::holds_alternative<std::monostate>(
                         ATCModel::objectWithContentsOfFile(unreadable)),
                qPrintable(unreadable));
        }
    }

    void debugTextsNameEveryPropertyAndHideSecrets()
    {
        auto paid = SXModel::fillObj<TPaidCourse>(fullCourseJson());
        const QString debug = paid->debugDescription();
        // The debug text starts with the class name and the object's address and nests each
        // chapter the same way.
        QVERIFY(debug.startsWith(QStringLiteral("|-(TPaidCourse *)0x")));
        QVERIFY(debug.contains(QStringLiteral("| code = \"C-7\" ;\n")));
        QVERIFY(debug.contains(QStringLiteral("| level = @(3) ;\n")));
        QVERIFY(debug.contains(QStringLiteral("| image = URL(")));
        QVERIFY(debug.contains(QStringLiteral("|-(TChapter *)0x"))); // nested models nest
        // The value of the property named by secretCodingProperty appears in neither the debug
        // text nor the description.
        QVERIFY(!debug.contains(QStringLiteral("s3cret")));
        QVERIFY(!paid->description().contains(QStringLiteral("s3cret")));
        QVERIFY(paid->description().contains(QStringLiteral("order_no = \"NO-1\" ;")));
        QCOMPARE(debugText(QVariantList {1, QStringLiteral("a")}),
            QStringLiteral("(\n@(1),\n\"a\",\n)"));
        QCOMPARE(debugText(QVariantMap {{QStringLiteral("k"), 2.5}}),
            QStringLiteral("{\n   k = @(2.5) ;\n}"));
    }

    void dictionaryValueAndRepresentation()
    {
        TPaidCourse paid;
        paid.order_no = QStringLiteral("n");
        // dictionaryValue covers only the class's own properties and keeps a key for a nil value,
        // with an invalid variant.
        const QVariantMap own = paid.dictionaryValue();
        QCOMPARE(own.keys(), (QStringList {QStringLiteral("order_no"), QStringLiteral("secret")}));
        QVERIFY(!own.value(QStringLiteral("secret")).isValid());
        // dictionaryRepresentation covers the whole class chain and leaves nil values out; numbers
        // always have a value, so they are always included.
        const QVariantMap all = paid.dictionaryRepresentation();
        QVERIFY(all.contains(QStringLiteral("level"))); // numbers always hold a value
        QVERIFY(!all.contains(QStringLiteral("name"))); // nil left out
    }
};

// Runs without a GUI; the header's Q_OBJECT classes get their moc code here, the one file that
// includes them.
QTEST_GUILESS_MAIN(TestAtcModel)
#include "moc_testmodels.cpp"
#include "tst_atcmodel.moc"
