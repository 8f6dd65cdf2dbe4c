// The conversation list's rows over the messaging client's store, and their default texts.
#include "chat/kit/conversation/conversationrows.h"
#include "chat/kit/conversation/conversationtexts.h"
#include "chat/kit/conversation/lumoconversationmodel.h"
#include "chat/kit/kitresources.h"
#include "platform/core/clock.h"
#include "platform/messaging/messagingtransport.h"
#include "platform/services/services.h"
#include "support/fakes/fakemessaging.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a conversation for zt_kefu whose latest message starts as a text and is then relabelled
// with the given kind. The text stays in the body, so the non-text rows show whether that text is
// ignored.
ConversationInfo withLatest(BodyKind kind, const QString &text, qint64 timestamp = 0)
{
    ConversationInfo info;
    info.conversationId = u"zt_kefu"_s;
    info.latestMessage
        = ChatMessage::create(u"zt_kefu"_s, u"zt_kefu"_s, u"zt_amy"_s, MessageBody::textBody(text));
    info.latestMessage->body.kind = kind;
    info.latestMessage->timestamp = timestamp;
    return info;
}

// Lists the conversation ids in row order.
QStringList ids(const ConversationRows &rows)
{
    QStringList out;
    for (const ConversationModelPtr &model : rows.models())
        out << model->conversation().conversationId;
    return out;
}

// Wraps each conversation in the kit's own model, so every stored conversation gets a row.
ConversationModelPtr ownModel(const ConversationInfo &conversation)
{
    return std::make_shared<LumoConversationModel>(conversation);
}

} // namespace

class TestConversationList : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_data;
    FakeMessaging m_chat;

    // Adds the account to the fake transport before logging in. It is used again after a logout to
    // reopen the store.
    void logIn()
    {
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        bool done = false;
        m_chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QVERIFY(m_chat.client->isLoggedIn());
    }

    // A text from `from`, stamped by the server at `stamp` (ms).
    void receive(const QString &from, const QString &id, qint64 stamp)
    {
        // The spy exists before the stanza is injected, so the signal cannot be missed.
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        IncomingStanza in;
        in.id = id;
        in.from = from;
        in.body = u"text "_s + id;
        in.stamp = stamp;
        m_chat.transport->receiveStanza(in);
        // wait returns false on timeout, which fails the test if the message never reaches the
        // client.
        QVERIFY(arrived.wait(TestWaits::kTryMs));
    }

private slots:
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        m_chat = FakeMessaging::install();
        logIn();
    }
    void cleanup()
    {
        Services::reset();
        m_data.reset();
    }

    void latestMessageTextByKind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // An emoji code in brackets becomes its character, and the rest of the text is kept.
        QTest::newRow("text with emoji codes") << int(BodyKind::Text) << u"好的[:D]"_s
                                               << (u"好的"_s + QString::fromUcs4(U"\U0001F603"));
        QTest::newRow("markup stays text") << int(BodyKind::Text) << u"<b>x</b>"_s << u"<b>x</b>"_s;
        QTest::newRow("image") << int(BodyKind::Image) << u"ignored"_s << u"[图片]"_s;
        QTest::newRow("video") << int(BodyKind::Video) << u""_s << u"[视频]"_s;
        QTest::newRow("location") << int(BodyKind::Location) << u""_s << u"[位置]"_s;
        QTest::newRow("voice") << int(BodyKind::Voice) << u""_s << u"[语音]"_s;
        QTest::newRow("file") << int(BodyKind::File) << u""_s << u"[文件]"_s;
        // A kind with no label shows an empty string rather than its body text.
        QTest::newRow("another kind") << int(BodyKind::Command) << u"cmd"_s << u""_s;
    }
    void latestMessageTextByKind()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(latestMessageTitle(withLatest(BodyKind(kind), text)), shown);
    }

    // TZ is Asia/Shanghai in the tests.
    void latestMessageDateFromSecondsOrMilliseconds_data()
    {
        QTest::addColumn<qint64>("stamp");
        QTest::addColumn<QString>("date");
        QTest::newRow("seconds") << qint64(1'400'000'000) << u"2014-05-14"_s;
        QTest::newRow("milliseconds") << qint64(1'400'000'000'000) << u"2014-05-14"_s;
        // Values above 140'000'000'000 are read as milliseconds and values up to it as seconds.
        // These two rows sit on either side of that boundary, one apart.
        QTest::newRow("first stamp read as ms") << qint64(140'000'000'001) << u"1974-06-09"_s;
        QTest::newRow("last stamp read as s") << qint64(140'000'000'000) << u"6406-06-04"_s;
    }
    void latestMessageDateFromSecondsOrMilliseconds()
    {
        QFETCH(qint64, stamp);
        QFETCH(QString, date);
        QCOMPARE(latestMessageTime(withLatest(BodyKind::Text, u"x"_s, stamp)), date);
    }

    // A conversation with no latest message gives an empty title and an empty time.
    void noLatestMessageShowsNothing()
    {
        ConversationInfo empty;
        empty.conversationId = u"zt_bob"_s;
        QCOMPARE(latestMessageTitle(empty), QString());
        QCOMPARE(latestMessageTime(empty), QString());
    }

    void rowsNewestFirstEqualStampsInStoreOrderEmptyLast()
    {
        // Made in this order; the store answers the newest conversation first: d c b a.
        receive(u"a"_s, u"a1"_s, 100'000);
        // An empty group conversation, so it has no message stamp to sort by.
        m_chat.client->conversation(u"b"_s, ChatType::GroupChat, true);
        receive(u"c"_s, u"c1"_s, 300'000);
        receive(u"d"_s, u"d1"_s, 100'000);
        // d gets two messages with the same stamp, so its unread count is 2 and its latest message
        // is d2.
        receive(u"d"_s, u"d2"_s, 100'000);

        ConversationRows rows;
        rows.reload(ownModel);
        // c has the newest stamp. d and a tie at 100'000 and keep the store's order, d before a,
        // and b has no message, so it goes last.
        QCOMPARE(ids(rows), QStringList({u"c"_s, u"d"_s, u"a"_s, u"b"_s}));
        const ConversationModelPtr d = rows.at(1);
        QCOMPARE(d->title(), u"d"_s);
        QCOMPARE(d->conversation().unreadCount, 2);
        QCOMPARE(d->conversation().latestMessage->messageId, u"d2"_s);
        // One-to-one chats get the kit's user picture and group chats the group picture.
        QCOMPARE(d->avatarImage(), kitImage(u"LumoUIResource.bundle/user"_s));
        QCOMPARE(rows.at(3)->avatarImage(), kitImage(u"LumoUIResource.bundle/group"_s));
        QVERIFY(!rows.at(3)->avatarImage().isNull());

        // A host that gives no model for a conversation leaves it out.
        rows.reload([](const ConversationInfo &c) {
            // The null model leaves d out, and the other rows keep their order.
            return c.conversationId == u"d"_s ? nullptr : ownModel(c);
        });
        QCOMPARE(ids(rows), QStringList({u"c"_s, u"a"_s, u"b"_s}));
    }

    void aRowLeavesOnlyWhenItsConversationWasDeleted()
    {
        receive(u"a"_s, u"a1"_s, 100'000);
        receive(u"c"_s, u"c1"_s, 300'000);
        ConversationRows rows;
        rows.reload(ownModel);
        QCOMPARE(ids(rows), QStringList({u"c"_s, u"a"_s}));

        // With the store closed (the account logged out) the delete fails: the row stays.
        m_chat.client->logout();
        // While the store is closed, remove returns false and the row stays.
        QVERIFY(!rows.remove(1));
        QCOMPARE(ids(rows), QStringList({u"c"_s, u"a"_s}));
        // With two rows, index 2 is past the end, so remove reports false.
        QVERIFY(!rows.remove(2)); // beyond the rows

        logIn();
        // Once logged in again the delete succeeds: the row goes, and the store loses both the
        // conversation and its messages.
        QVERIFY(rows.remove(1));
        QCOMPARE(ids(rows), QStringList({u"c"_s}));
        QCOMPARE(m_chat.client->allConversations().size(), 1);
        QVERIFY(m_chat.client->loadMessages(u"a"_s, QString(), 10).isEmpty());
    }
};

QTEST_MAIN(TestConversationList)
#include "tst_conversationlist.moc"
