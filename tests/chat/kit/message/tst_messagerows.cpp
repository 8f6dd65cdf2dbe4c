// The chat list's row rules: which texts are hidden, when a time row is made, what goes with a
// deleted message and how an older page joins the list.
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/lumomessagemodel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Wraps a text message in a LumoMessageModel so MessageRows can hold it as a row; the tests read
// back only its text and id.
MessageModelPtr textModel(const QString &text)
{
    return MessageModelPtr(new LumoMessageModel(
        ChatMessage::create(u"zt_kefu"_s, u"zt_amy"_s, u"zt_kefu"_s, MessageBody::textBody(text))));
}

// "t" is a time row, anything else a message with that text.
QVariantList rows(const QStringList &entries)
{
    QVariantList out;
    // Any entry starting with 't' becomes a time row, so message texts in these tests must never
    // start with 't'.
    for (const QString &entry : entries)
        out << (entry.startsWith(u't') ? QVariant(entry)
                                       : MessageRows::messageRow(textModel(entry)));
    return out;
}

// The same with "name@second" entries for messages of that second.
QVariantList timedRows(const QStringList &entries)
{
    QVariantList out;
    for (const QString &entry : entries) {
        if (entry.startsWith(u't')) {
            out << QVariant(entry);
            continue;
        }
        const QStringList parts = entry.split(u'@');
        // The sender and receiver order here differs from textModel; these rows are only placed by
        // time.
        MessagePtr m = ChatMessage::create(
            u"zt_kefu"_s, u"zt_kefu"_s, u"zt_amy"_s, MessageBody::textBody(parts.at(0)));
        // Second 20 becomes 20999 ms, the last millisecond of its second. The "in the second of
        // one" case then passes only if placement compares whole seconds.
        m->timestamp = parts.at(1).toLongLong() * 1000 + 999;
        out << MessageRows::messageRow(MessageModelPtr(new LumoMessageModel(m)));
    }
    return out;
}

// Turns rows back into the strings that built them: time rows as their own text, messages as their
// model's text. The two lists can then be compared with QCOMPARE.
QStringList describe(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &row : list)
        out << (MessageRows::isTimeRow(row) ? row.toString() : MessageRows::modelOf(row)->text());
    return out;
}

} // namespace

class TestMessageRows : public QObject
{
    Q_OBJECT
private slots:
    void onlyTheSenderInformationIsHidden_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("hidden");
        // Only a text that starts with the sender-information prefix is hidden. The "mentioned
        // later" row shows that the same words in the middle of a text do not count.
        QTest::newRow("sender information") << u"反馈者信息：zt_amy, 1.0"_s << true;
        QTest::newRow("learner's feedback") << u"反馈：视频打不开"_s << false;
        QTest::newRow("service's reply") << u"反馈已收到"_s << false;
        QTest::newRow("plain") << u"你好"_s << false;
        QTest::newRow("mentioned later") << u"我的反馈者信息"_s << false;
    }
    void onlyTheSenderInformationIsHidden()
    {
        QFETCH(QString, text);
        QFETCH(bool, hidden);
        QCOMPARE(MessageRows::isHiddenText(text), hidden);
    }

    void timeRowsStartWithTheLearnersOwnText()
    {
        // A null text and the sender-information text both give false; any other text, including
        // the feedback text, gives true.
        QVERIFY(!MessageRows::timeRowsEnabled(QString()));
        QVERIFY(!MessageRows::timeRowsEnabled(u"反馈者信息：zt_amy"_s));
        QVERIFY(MessageRows::timeRowsEnabled(u"反馈：视频打不开"_s));
        QVERIFY(MessageRows::timeRowsEnabled(u"你好"_s));
    }

    void timeRowAfterMoreThanAMinute_data()
    {
        QTest::addColumn<qint64>("tag");
        QTest::addColumn<qint64>("timestamp");
        QTest::addColumn<bool>("row");
        // The limit is strictly more than 60 s, in milliseconds and in both directions. Exactly
        // 60000 ms gives no row, while 60500 gives one. A tag of -1 always asks for a row.
        const qint64 t = 1'700'000'000'000;
        QTest::newRow("before an older page") << qint64(-1) << t << true;
        QTest::newRow("60 s later") << t << t + 60'000 << false;
        QTest::newRow("61 s later") << t << t + 61'000 << true;
        QTest::newRow("60 s earlier") << t << t - 60'000 << false;
        QTest::newRow("61 s earlier") << t << t - 61'000 << true;
        QTest::newRow("60.5 s later") << t << t + 60'500 << true;
    }
    void timeRowAfterMoreThanAMinute()
    {
        QFETCH(qint64, tag);
        QFETCH(qint64, timestamp);
        QFETCH(bool, row);
        QCOMPARE(MessageRows::needsTimeRow(tag, timestamp), row);
    }

    void deletingAMessageTakesItsLoneTimeRow_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("removed");
        // Deleting b at 3 in [t1, a, t2, b] also takes t2 at 2, which would keep no message under
        // it. Deleting a at 1 takes t1, since a time row follows. Another message below keeps the
        // time row. Naming a time row, or a row past the end, deletes nothing.
        QTest::newRow("last message under its time")
            << QStringList {u"t1"_s, u"a"_s, u"t2"_s, u"b"_s} << 3 << QList<int> {2, 3};
        QTest::newRow("only message before the next time")
            << QStringList {u"t1"_s, u"a"_s, u"t2"_s, u"b"_s} << 1 << QList<int> {0, 1};
        QTest::newRow("a message follows")
            << QStringList {u"t1"_s, u"a"_s, u"b"_s} << 1 << QList<int> {1};
        QTest::newRow("second under the time")
            << QStringList {u"t1"_s, u"a"_s, u"b"_s} << 2 << QList<int> {2};
        QTest::newRow("first row of a list without times")
            << QStringList {u"a"_s, u"b"_s} << 0 << QList<int> {0};
        QTest::newRow("a time row itself") << QStringList {u"t1"_s, u"a"_s} << 0 << QList<int> {};
        QTest::newRow("past the end") << QStringList {u"a"_s} << 1 << QList<int> {};
    }
    void deletingAMessageTakesItsLoneTimeRow()
    {
        QFETCH(QStringList, list);
        QFETCH(int, row);
        QFETCH(QList<int>, removed);
        QCOMPARE(MessageRows::rowsToDelete(rows(list), row), removed);
    }

    void anOlderPageDropsTheRepeatedTopTime()
    {
        // The page ends in a "t 10:00" row and the list starts with an equal one, so only one
        // 10:00 row survives, with b and c under it. In the second case the times differ and both
        // time rows stay.
        QVariantList list = rows({u"t 10:00"_s, u"c"_s});
        MessageRows::prependPage(list, rows({u"t 09:00"_s, u"a"_s, u"t 10:00"_s, u"b"_s}));
        QCOMPARE(
            describe(list), (QStringList {u"t 09:00"_s, u"a"_s, u"t 10:00"_s, u"b"_s, u"c"_s}));

        list = rows({u"t 10:00"_s, u"c"_s});
        MessageRows::prependPage(list, rows({u"t 09:00"_s, u"a"_s}));
        QCOMPARE(describe(list), (QStringList {u"t 09:00"_s, u"a"_s, u"t 10:00"_s, u"c"_s}));
    }

    // A message goes below every message of its second or earlier, above the time rows of
    // the later ones.
    void aMessageGoesToThePlaceOfItsTime_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("row");
        // For second 50, b@20 ends at row 2, so the answer is 3: above t2, the time row of the
        // later c. Second 90 gives 5, the end of the list. In the "among time rows" case, second
        // 50 lands directly after a, above both time rows.
        const QStringList list {u"t1"_s, u"a@10"_s, u"b@20"_s, u"t2"_s, u"c@80"_s};
        QTest::newRow("an empty list") << QStringList {} << 5 << 0;
        QTest::newRow("before every message") << list << 5 << 0;
        QTest::newRow("between two") << list << 50 << 3;
        QTest::newRow("in the second of one") << list << 20 << 3;
        QTest::newRow("after every message") << list << 90 << 5;
        QTest::newRow("among time rows without messages")
            << QStringList {u"a@10"_s, u"t1"_s, u"t2"_s, u"c@80"_s} << 50 << 1;
        QTest::newRow("time rows at the end")
            << QStringList {u"a@10"_s, u"t1"_s, u"t2"_s} << 50 << 1;
    }
    void aMessageGoesToThePlaceOfItsTime()
    {
        QFETCH(QStringList, list);
        QFETCH(int, second);
        QFETCH(int, row);
        QCOMPARE(MessageRows::rowForSecond(timedRows(list), second), row);
    }

    // Found by halving, the place is the one that reading the rows from the top would give.
    void theHalvingFindsWhatAWalkFinds()
    {
        // Time rows come every third second and a message every second except each seventh, with a
        // second message every fifth. So some seconds have two messages, some none, and time rows
        // stand apart from messages.
        QStringList entries;
        for (int i = 0; i < 300; ++i) {
            if (i % 3 == 0)
                entries << u"t%1"_s.arg(i);
            if (i % 7 != 0) // every seventh second has no message
                entries << u"m%1@%1"_s.arg(i);
            if (i % 5 == 0)
                entries << u"m%1b@%1"_s.arg(i);
        }
        const QVariantList list = timedRows(entries);
        // Seconds -1 and 300 cover a place before every message and after the last one. The walk
        // keeps the index just past the last message whose second is at most the target.
        for (int second = -1; second <= 300; ++second) {
            int walked = 0;
            for (int i = 0; i < list.size(); ++i) {
                if (!MessageRows::isTimeRow(list.at(i))
                    && MessageRows::modelOf(list.at(i))->message()->orderSecond() <= second)
                    walked = i + 1;
            }
            QCOMPARE(MessageRows::rowForSecond(list, second), walked);
        }
    }

    void rowOfMessageSkipsTimeRows()
    {
        // rowOfMessage counts time rows too, so b is at 2, not 1; an unknown id gives -1.
        const QVariantList list = rows({u"t1"_s, u"a"_s, u"b"_s});
        const QString id = MessageRows::modelOf(list.at(2))->messageId();
        QCOMPARE(MessageRows::rowOfMessage(list, id), 2);
        QCOMPARE(MessageRows::rowOfMessage(list, u"missing"_s), -1);
    }
};

QTEST_MAIN(TestMessageRows)
#include "tst_messagerows.moc"
