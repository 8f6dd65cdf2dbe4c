// Board and inbox models: fill, the device's likes and follows, level colours, archive round
// trips and payloads of the wrong shape.
#include "api/hooks.h"
#include "api/model/board.h"
#include "api/model/inbox.h"
#include "modeltesthelpers.h"
#include "platform/core/appdirs.h"
#include "support/testdatadir.h"

#include <QJsonArray>
#include <QSet>
#include <QSettings>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace modeltest;

// Tests board and inbox models against fake like and follow hooks that init installs.
class TestBoardModels final : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void topicFill();
    void topicWithoutAuthor_data();
    void topicWithoutAuthor();
    void likesAndFollows();
    void levelColor_data();
    void levelColor();
    void messageRead_data();
    void messageRead();
    void olderServerComment();
    void roundTrip();
    void malformed_data();
    void malformed();

private:
    // A member, so one data directory serves every test function of this object.
    TestDataDir m_data;
    // Likes keyed as "type@id", with the type kept.
    QSet<QString> m_likes;
    // Follows keyed with type 0 whatever the caller passes.
    QSet<QString> m_marks;
};

// Clears both sets first, so every test function starts with nothing liked or followed, then
// points the current ApiHooks at them.
void TestBoardModels::init()
{
    // A fake of the signed-in user manager's records: "%td@%@" keys as there.
    m_likes.clear();
    m_marks.clear();
    // Type 3 and id "c9" give "3@c9", so a comment like and a topic like on the same id stay
    // apart.
    auto key = [](qint64 type, const QString &id) -> QString {
        return QString::number(type) + u'@' + id;
    };
    ApiHooks &hooks = ApiHooks::current();
    hooks.like = [this, key](qint64 t, const QString &id) { m_likes.insert(key(t, id)); };
    hooks.isLike
        = [this, key](qint64 t, const QString &id) { return m_likes.contains(key(t, id)); };
    // mark, unMark and isMark ignore the type, so a follow belongs to the id alone.
    hooks.mark = [this, key](qint64, const QString &id) { m_marks.insert(key(0, id)); };
    hooks.unMark = [this, key](qint64, const QString &id) { m_marks.remove(key(0, id)); };
    hooks.isMark = [this, key](qint64, const QString &id) { return m_marks.contains(key(0, id)); };
}

// Undoes init's hooks after every test function.
void TestBoardModels::cleanup()
{
    ApiHooks::reset();
}

void TestBoardModels::topicFill()
{
    const auto topic = SXModel::fillObj<QDTopic>(fixture("board.json", u"QDTopic"_s));
    QVERIFY(topic);
    QVERIFY(topic->author);
    QCOMPARE(topic->author->name, u"李明"_s);
    QCOMPARE(topic->author->level, 3);
    // The fixture's loose types are converted: reads sent as text become 340, and on_top sent as 1
    // becomes true.
    QCOMPARE(topic->reads, 340); // sent as text
    QVERIFY(topic->on_top); // sent as 1
    QVERIFY(topic->has_voted);
    QCOMPARE(topic->image_urls.size(), 2);
    QCOMPARE(topic->timestamp, u"1717203600"_s);
    QCOMPARE(topic->html, u"<p>大家好</p>"_s);
}

void TestBoardModels::topicWithoutAuthor_data()
{
    QTest::addColumn<QJsonValue>("writer");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null);
    QTest::newRow("text") << QJsonValue(u"李明"_s);
    QTest::newRow("array") << QJsonValue(QJsonArray {QJsonObject {{u"level"_s, 3}}});
}

// An author that is absent, null, text or an array leaves author null. The level colour then falls
// to the third colour, the same as level 0.
void TestBoardModels::topicWithoutAuthor()
{
    QFETCH(QJsonValue, writer);
    QJsonObject json {{u"id"_s, u"t1"_s}};
    if (!writer.isUndefined())
        json.insert(u"author"_s, writer);
    const auto topic = SXModel::fillObj<QDTopic>(json);
    QVERIFY(topic);
    QVERIFY(!topic->author);
    QCOMPARE(topic->levelColor(), QColor::fromRgbF(0.98f, 0.65f, 0.39f, 1.0f));
}

void TestBoardModels::likesAndFollows()
{
    // A topic made by hand with only its id answers like a filled one.
    QDTopic topic;
    topic.id = u"t100"_s;
    QVERIFY(!topic.isLike());
    QVERIFY(!topic.isFollow());

    ApiHooks::callMark(0, u"t100"_s);
    QVERIFY(topic.isFollow());
    ApiHooks::callUnMark(0, u"t100"_s);
    QVERIFY(!topic.isFollow());

    // The topic asks with type 0, so only the type-0 like below counts for it.
    ApiHooks::callLike(3, u"t100"_s); // a comment's like is not the topic's
    QVERIFY(!topic.isLike());
    ApiHooks::callLike(0, u"t100"_s);
    QVERIFY(topic.isLike());

    // Nobody signed in (no hooks): nothing is liked or followed.
    ApiHooks::reset();
    // With the hooks reset, both answers are false despite the earlier like and follow.
    QVERIFY(!topic.isLike());
    QVERIFY(!topic.isFollow());
}

// Levels 1 and 2 give the second colour, 3 and 4 the first, 0 and 5 the third.
void TestBoardModels::levelColor_data()
{
    QTest::addColumn<qint64>("level");
    QTest::addColumn<QColor>("colour");
    const QColor first = QColor::fromRgbF(0.33f, 0.8f, 0.88f, 1.0f);
    const QColor second = QColor::fromRgbF(0.49f, 0.86f, 0.74f, 1.0f);
    const QColor third = QColor::fromRgbF(0.98f, 0.65f, 0.39f, 1.0f);
    QTest::newRow("0") << qint64(0) << third;
    QTest::newRow("1") << qint64(1) << second;
    QTest::newRow("2") << qint64(2) << second;
    QTest::newRow("3") << qint64(3) << first;
    QTest::newRow("4") << qint64(4) << first;
    QTest::newRow("5") << qint64(5) << third;
}

void TestBoardModels::levelColor()
{
    QFETCH(qint64, level);
    QFETCH(QColor, colour);
    // The level sits on the nested author object, so the topic's colour comes from its author.
    const auto topic
        = SXModel::fillObj<QDTopic>(QJsonObject {{u"author"_s, QJsonObject {{u"level"_s, level}}}});
    QCOMPARE(topic->levelColor(), colour);
}

// Only have_read equal to 1 counts as read; 0, 2 and an absent key do not.
void TestBoardModels::messageRead_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("read");
    QTest::newRow("1") << QJsonObject {{u"have_read"_s, 1}} << true;
    QTest::newRow("0") << QJsonObject {{u"have_read"_s, 0}} << false;
    QTest::newRow("2") << QJsonObject {{u"have_read"_s, 2}} << false;
    QTest::newRow("absent") << QJsonObject {{u"id"_s, u"m"_s}} << false;
}

void TestBoardModels::messageRead()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, read);
    QCOMPARE(SXModel::fillObj<MyMessagelistModel>(json)->isRead(), read);
}

void TestBoardModels::olderServerComment()
{
    // The root is stored with a trailing slash, yet the expected URL has a single slash between
    // root and path.
    AppDirs::settings()->setValue(u"servers/resource"_s, u"http://res.example.cn/"_s);
    const auto comment = SXModel::fillObj<QDComment>(QJsonObject {
        {u"FId"_s, u"c9"_s}, {u"FHeadUrl"_s, u"/head/9.png"_s}, {u"FContent"_s, u"好"_s}});
    QCOMPARE(comment->FHeadUrl, QUrl(u"http://res.example.cn/head/9.png"_s));
    QVERIFY(!comment->isLike());
    // A comment's like uses type 3.
    ApiHooks::callLike(3, u"c9"_s);
    QVERIFY(comment->isLike());
    // An empty difference means every codable property, nested models included, survived the
    // archive.
    QCOMPARE(difference(comment.data(), modeltest::roundTrip(comment).data()), QString());
}

void TestBoardModels::roundTrip()
{
    // Each fixture model is filled, archived and restored, then compared property by property.
    const auto topic = SXModel::fillObj<QDTopic>(fixture("board.json", u"QDTopic"_s));
    const auto topicBack = modeltest::roundTrip(topic);
    QVERIFY(topicBack && topicBack->author);
    QCOMPARE(difference(topic.data(), topicBack.data()), QString());

    const auto post = SXModel::fillObj<QDPost>(fixture("board.json", u"QDPost"_s));
    QCOMPARE(post->title, u"消防演练心得"_s);
    QCOMPARE(difference(post.data(), modeltest::roundTrip(post).data()), QString());

    const auto mark = SXModel::fillObj<QDMark>(fixture("board.json", u"QDMark"_s));
    QCOMPARE(mark->id, u"t100"_s);
    QCOMPARE(difference(mark.data(), modeltest::roundTrip(mark).data()), QString());

    const auto message
        = SXModel::fillObj<MyMessagelistModel>(fixture("board.json", u"MyMessagelistModel"_s));
    QCOMPARE(message->content, u"您的培训计划已开通。"_s);
    QCOMPARE(difference(message.data(), modeltest::roundTrip(message).data()), QString());
}

void TestBoardModels::malformed_data()
{
    QTest::addColumn<QJsonValue>("payload");
    // One data row per malformed payload, named by its kind.
    for (const auto &[name, value] : malformedPayloads())
        QTest::newRow(name) << value;
}

// No payload of the wrong shape makes a model or a non-empty list. Used as field values inside a
// valid object, the same payloads leave those fields at their defaults.
void TestBoardModels::malformed()
{
    QFETCH(QJsonValue, payload);
    QVERIFY(!SXModel::fillObj<QDTopic>(payload));
    QVERIFY(!SXModel::fillObj<QDPost>(payload));
    QVERIFY(!SXModel::fillObj<QDMark>(payload));
    QVERIFY(!SXModel::fillObj<MyMessagelistModel>(payload));
    QVERIFY(SXModel::fillObjs<QDTopic>(payload).isEmpty());

    const auto topic = SXModel::fillObj<QDTopic>(
        QJsonObject {{u"image_urls"_s, payload}, {u"votes"_s, payload}, {u"title"_s, payload}});
    QVERIFY(topic);
    // image_urls fills only from an array, so the array row [1, "x"] leaves it non-empty.
    QCOMPARE(topic->image_urls.isEmpty(), !payload.isArray()); // an array is the right shape
    // votes takes the number 42 and is 0 otherwise. title is checked only for payloads that are
    // neither a number nor text, and there it stays null.
    QCOMPARE(topic->votes, payload.isDouble() ? 42 : 0);
    if (!payload.isDouble() && !payload.isString())
        QVERIFY(topic->title.isNull());
}

QTEST_GUILESS_MAIN(TestBoardModels)
#include "tst_board_models.moc"
