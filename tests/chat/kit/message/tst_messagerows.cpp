// The chat list's row rules: which texts are hidden, when a time row is made, what goes with a
// deleted message and how an older page joins the list.
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/lumomessagemodel.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

MessageModelPtr textModel(const QString &text)
{
    return MessageModelPtr(new LumoMessageModel(
        ChatMessage::create(u"zt_kefu"_s, u"zt_amy"_s, u"zt_kefu"_s, MessageBody::textBody(text))));
}

// "t" is a time row, anything else a message with that text.
QVariantList rows(const QStringList &entries)
{
    QVariantList out;
    for (const QString &entry : entries)
        out << (entry.startsWith(u't') ? QVariant(entry)
                                       : MessageRows::messageRow(textModel(entry)));
    return out;
}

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
        QVariantList list = rows({u"t 10:00"_s, u"c"_s});
        MessageRows::prependPage(list, rows({u"t 09:00"_s, u"a"_s, u"t 10:00"_s, u"b"_s}));
        QCOMPARE(
            describe(list), (QStringList {u"t 09:00"_s, u"a"_s, u"t 10:00"_s, u"b"_s, u"c"_s}));

        list = rows({u"t 10:00"_s, u"c"_s});
        MessageRows::prependPage(list, rows({u"t 09:00"_s, u"a"_s}));
        QCOMPARE(describe(list), (QStringList {u"t 09:00"_s, u"a"_s, u"t 10:00"_s, u"c"_s}));
    }

    void rowOfMessageSkipsTimeRows()
    {
        const QVariantList list = rows({u"t1"_s, u"a"_s, u"b"_s});
        const QString id = MessageRows::modelOf(list.at(2))->messageId();
        QCOMPARE(MessageRows::rowOfMessage(list, id), 2);
        QCOMPARE(MessageRows::rowOfMessage(list, u"missing"_s), -1);
    }
};

QTEST_MAIN(TestMessageRows)
#include "tst_messagerows.moc"
