// The main server's plan, exam and order endpoints: what each call sends, what each reply gives,
// and the completion called exactly once.
#include "endpointtable.h"

#include "api/model/training.h"
#include "api/net/qdmapinet.h"
#include "support/waits.h"

using namespace Qt::StringLiterals;
using namespace endpoints;

namespace {

using Plans = QList<QSharedPointer<QDPlan>>;
using Orders = QList<QSharedPointer<planOrderModel>>;
using Order = QSharedPointer<planOrderModel>;

// Reply shared by both order-creating rows that succeed; its order has id "o1", so each of them
// expects the summary "model o1".
const QByteArray kOrder
    = R"({"ret":0,"order":{"id":"o1","no":"NO1","items":[{"goods_name":"课"}]}})";

// Builds the table anew on every call. endpoints_data names the rows, endpoints runs the current
// one, and withoutInternalAccountLoginNameIsEmpty walks the same list, so a row added here is
// checked by all three.
std::vector<Row> rows()
{
    std::vector<Row> r;
    // plan_list sends only the training account's login_name, and each list entry becomes one
    // plan, so two entries give "2: p1,p2". A reply with ret 0 gives a null text.
    r.push_back({"plan_list",
        [](QObject *c, Done d) { return QDMapiNet::planListComplete(c, report<Plans>(d)); }, "GET",
        u"/api/plan_list"_s, {{u"login_name"_s, u"train01"_s}},
        R"({"ret":0,"list":[{"id":"p1","start_at":1704067200000},{"id":"p2"}]})", u"2: p1,p2"_s,
        QString()});
    // With ret 1 a plan list still hands over the mapped plans together with the server's msg,
    // unlike the failed order list further down.
    r.push_back({"plan_list failed still maps",
        [](QObject *c, Done d) { return QDMapiNet::planListComplete(c, report<Plans>(d)); }, "GET",
        u"/api/plan_list"_s, {{u"login_name"_s, u"train01"_s}},
        R"({"ret":1,"msg":"请稍后","list":[{"id":"p1"}]})", u"1: p1"_s, u"请稍后"_s});
    r.push_back({"plan_info",
        [](QObject *c, Done d) {
            // plan_info is answered with its model even when ret is 1, so the completion gets both
            // the plan and the msg.
            return QDMapiNet::planInfo(u"p1"_s, c, report<QSharedPointer<QDPlanInfo>>(d));
        },
        "GET", u"/api/plan_info"_s, {{u"login_name"_s, u"train01"_s}, {u"plan_id"_s, u"p1"_s}},
        R"({"ret":1,"msg":"未激活","plan":{"id":"p1","courses":[{"id":"c1"}]}})", u"model p1"_s,
        u"未激活"_s});
    r.push_back({"paper_info",
        [](QObject *c, Done d) {
            // The call sends exam_id "x1", but the model is named after the paper's own id,
            // "paper-5", and that id is what answer_question and submit_paper send as paper_id.
            return QDMapiNet::examInfo(u"x1"_s, c, report<QSharedPointer<QDExamItem>>(d));
        },
        "GET", u"/api/paper_info"_s, {{u"login_name"_s, u"train01"_s}, {u"exam_id"_s, u"x1"_s}},
        R"({"ret":0,"paper":{"id":"paper-5","single_list":[{"id":"q1","order":1}]}})",
        u"model paper-5"_s, QString()});
    r.push_back({"paper_info failed gives nothing",
        [](QObject *c, Done d) {
            // A failed paper_info answers null although the reply still holds a paper, unlike
            // plan_info, which keeps its model on failure.
            return QDMapiNet::examInfo(u"x1"_s, c, report<QSharedPointer<QDExamItem>>(d));
        },
        "GET", u"/api/paper_info"_s, {{u"login_name"_s, u"train01"_s}, {u"exam_id"_s, u"x1"_s}},
        R"({"ret":1,"msg":"考试已结束","paper":{"id":"paper-5"}})", u"null"_s, u"考试已结束"_s});
    r.push_back({"answer_question with no answer",
        [](QObject *c, Done d) {
            // A null answer is still sent as an "answer" field, empty rather than left out.
            return QDMapiNet::examAnswer(u"paper-5"_s, u"q1"_s, QString(), c, report<bool>(d));
        },
        "POST", u"/api/answer_question"_s,
        {{u"login_name"_s, u"train01"_s}, {u"paper_id"_s, u"paper-5"_s},
            {u"question_id"_s, u"q1"_s}, {u"answer"_s, u""_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"answer_question",
        [](QObject *c, Done d) {
            // Several choices travel as one comma-joined string. ret 1 turns into false plus the
            // server's msg.
            return QDMapiNet::examAnswer(u"paper-5"_s, u"q1"_s, u"A,C"_s, c, report<bool>(d));
        },
        "POST", u"/api/answer_question"_s,
        {{u"login_name"_s, u"train01"_s}, {u"paper_id"_s, u"paper-5"_s},
            {u"question_id"_s, u"q1"_s}, {u"answer"_s, u"A,C"_s}},
        R"({"ret":1,"msg":"已交卷"})", u"false"_s, u"已交卷"_s});
    r.push_back({"submit_paper",
        [](QObject *c, Done d) {
            // The completion gets the "result" value, not the whole reply.
            return QDMapiNet::examSubmitPaper(u"paper-5"_s, c, report<QJsonValue>(d));
        },
        "POST", u"/api/submit_paper"_s,
        {{u"login_name"_s, u"train01"_s}, {u"paper_id"_s, u"paper-5"_s}},
        R"({"ret":0,"result":{"score":88}})", u"{\"score\":88}"_s, QString()});
    r.push_back({"submit_paper failed still answers the result",
        [](QObject *c, Done d) {
            // Even with ret 1 the "result" is handed over, here a bare string, together with the
            // msg.
            return QDMapiNet::examSubmitPaper(u"paper-5"_s, c, report<QJsonValue>(d));
        },
        "POST", u"/api/submit_paper"_s,
        {{u"login_name"_s, u"train01"_s}, {u"paper_id"_s, u"paper-5"_s}},
        R"({"ret":1,"msg":"超时","result":"late"})", u"[\"late\"]"_s, u"超时"_s});
    r.push_back({"offline_pay",
        [](QObject *c, Done d) {
            // unlockPlanOffline sends only the account and plan; ret 0 gives true with a null
            // text.
            return QDMapiNet::unlockPlanOffline(u"p1"_s, c, report<bool>(d));
        },
        "POST", u"/api/offline_pay"_s, {{u"login_name"_s, u"train01"_s}, {u"plan_id"_s, u"p1"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    r.push_back({"card_pay sends the card password as typed",
        [](QObject *c, Done d) {
            // The card password "Ab 12" reaches the server with its space and letter case
            // unchanged. Any nonzero ret, here 5, gives false plus the msg.
            return QDMapiNet::unlockPlan(u"p1"_s, u"8800123"_s, u"Ab 12"_s, c, report<bool>(d));
        },
        "POST", u"/api/card_pay"_s,
        {{u"login_name"_s, u"train01"_s}, {u"plan_id"_s, u"p1"_s}, {u"card_no"_s, u"8800123"_s},
            {u"card_pass"_s, u"Ab 12"_s}},
        R"({"ret":5,"msg":"卡号或密码错误"})", u"false"_s, u"卡号或密码错误"_s});
    r.push_back({"create_plan_order",
        [](QObject *c, Done d) {
            // planCardOrderCreate needs only the plan id; the order is mapped from the reply's
            // "order" object.
            return QDMapiNet::planCardOrderCreate(u"p1"_s, c, report<Order>(d));
        },
        "POST", u"/api/create_plan_order"_s,
        {{u"login_name"_s, u"train01"_s}, {u"plan_id"_s, u"p1"_s}}, kOrder, u"model o1"_s,
        QString()});
    r.push_back({"create_course_order",
        [](QObject *c, Done d) {
            // The course ids go as the single comma-separated course_list field, exactly as
            // passed.
            return QDMapiNet::orderPlanCoursePlanID(u"p1"_s, u"e1,e2"_s, c, report<Order>(d));
        },
        "POST", u"/api/create_course_order"_s,
        {{u"login_name"_s, u"train01"_s}, {u"plan_id"_s, u"p1"_s}, {u"course_list"_s, u"e1,e2"_s}},
        kOrder, u"model o1"_s, QString()});
    r.push_back({"create_course_order failed",
        [](QObject *c, Done d) {
            // On ret 1 the order in the reply is dropped and null is answered with the msg.
            return QDMapiNet::orderPlanCoursePlanID(u"p1"_s, u"e1"_s, c, report<Order>(d));
        },
        "POST", u"/api/create_course_order"_s,
        {{u"login_name"_s, u"train01"_s}, {u"plan_id"_s, u"p1"_s}, {u"course_list"_s, u"e1"_s}},
        R"({"ret":1,"msg":"余额不足","order":{"id":"o1"}})", u"null"_s, u"余额不足"_s});
    // delete_order identifies the order only by order_id, next to the account's login_name.
    r.push_back({"delete_order",
        [](QObject *c, Done d) { return QDMapiNet::orderDelete(u"o1"_s, c, report<bool>(d)); },
        "POST", u"/api/delete_order"_s, {{u"login_name"_s, u"train01"_s}, {u"order_id"_s, u"o1"_s}},
        R"({"ret":0})", u"true"_s, QString()});
    // Each page asks for its own offset, not always the first page.
    r.push_back({"order_list sends its page offset",
        [](QObject *c, Done d) { return QDMapiNet::orderList(1, 30, c, report<Orders>(d)); }, "GET",
        u"/api/order_list"_s,
        {{u"login_name"_s, u"train01"_s}, {u"order_status"_s, u"1"_s}, {u"page_offset"_s, u"30"_s},
            {u"page_size"_s, u"30"_s}},
        R"({"ret":0,"list":[{"id":"o7"},{"id":"o8"}]})", u"2: o7,o8"_s, QString()});
    // orderList(0, 0) sends order_status "0", page_offset "0" and still page_size "30". Compare
    // the row above, where orderList(1, 30) sends "1", "30" and "30". On ret 1 the list is
    // dropped, giving "0: ".
    r.push_back({"order_list failed",
        [](QObject *c, Done d) { return QDMapiNet::orderList(0, 0, c, report<Orders>(d)); }, "GET",
        u"/api/order_list"_s,
        {{u"login_name"_s, u"train01"_s}, {u"order_status"_s, u"0"_s}, {u"page_offset"_s, u"0"_s},
            {u"page_size"_s, u"30"_s}},
        R"({"ret":1,"msg":"忙","list":[{"id":"o7"}]})", u"0: "_s, u"忙"_s});
    r.push_back({"exam_status",
        [](QObject *c, Done d) {
            // checkExamStatus hands action and record separately, so the row joins their two
            // summaries with a space to compare one string.
            return QDMapiNet::checkExamStatus(u"x1"_s, c,
                [d](SXNetOperation *, const QJsonValue &action, const QJsonValue &record,
                    const QString &text) { d(summary(action) + u' ' + summary(record), text); });
        },
        "GET", u"/api/exam_status"_s, {{u"login_name"_s, u"train01"_s}, {u"exam_id"_s, u"x1"_s}},
        R"({"ret":0,"action":"continue","record_id":55})", u"[\"continue\"] [55]"_s, QString()});
    r.push_back({"exam_status failed still answers",
        [](QObject *c, Done d) {
            // With ret 1 the action is still delivered. The reply has no record_id, and that shows
            // as "undefined".
            return QDMapiNet::checkExamStatus(u"x1"_s, c,
                [d](SXNetOperation *, const QJsonValue &action, const QJsonValue &record,
                    const QString &text) { d(summary(action) + u' ' + summary(record), text); });
        },
        "GET", u"/api/exam_status"_s, {{u"login_name"_s, u"train01"_s}, {u"exam_id"_s, u"x1"_s}},
        R"({"ret":1,"msg":"次数已用完","action":"stop"})", u"[\"stop\"] undefined"_s,
        u"次数已用完"_s});
    // One row per mark value, so the two rows differ only in the flag, the name and the "mark"
    // field they expect.
    for (const bool mark : {true, false}) {
        r.push_back({mark ? "answer_question marks" : "answer_question clears the mark",
            [mark](QObject *c, Done d) {
                // markAnswer posts to the same path as examAnswer, with an empty answer and a
                // "mark" of "2" when set or "0" when cleared. Its completion gets the question id
                // back and the whole reply, even when ret is 1.
                return QDMapiNet::markAnswer(u"paper-5"_s, u"q3"_s, mark, c,
                    [d](SXNetOperation *, const QJsonValue &reply, const QString &questionId,
                        const QString &text) { d(questionId + u' ' + summary(reply), text); });
            },
            "POST", u"/api/answer_question"_s,
            {{u"login_name"_s, u"train01"_s}, {u"question_id"_s, u"q3"_s},
                {u"paper_id"_s, u"paper-5"_s}, {u"answer"_s, u""_s},
                {u"mark"_s, mark ? u"2"_s : u"0"_s}},
            R"({"ret":1,"msg":"已交卷"})", u"q3 {\"msg\":\"已交卷\",\"ret\":1}"_s, u"已交卷"_s});
    }
    return r;
}

} // namespace

// Runs the endpoint table against the fixture's test server, plus two checks of what happens when
// no training account is bound.
class TstEndpointsTraining final : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init and cleanup around every test function, so each one starts from a fresh
    // fixture and hooks changed by one test do not leak into the next.
    void init() { m_fixture.setUp(); }
    void cleanup() { m_fixture.tearDown(); }

    // Both the data function and the test call rows(), so they see the same rows in the same
    // order.
    void endpoints_data() { addRows(rows()); }
    void endpoints() { m_fixture.runTableRow(rows(), this); }

    // Without a bound training account every request goes with an empty "login_name", except
    // the order list, which sends nothing.
    void withoutInternalAccountLoginNameIsEmpty()
    {
        // Clearing the hook leaves no training account to read a login name from.
        ApiHooks::current().internalUser = {};
        for (const Row &row : rows()) {
            // This row is skipped because orderList sends no request in this case, which
            // orderListWithoutInternalAccountAnswersWithError checks instead.
            if (row.path == u"/api/order_list")
                continue;
            expectEmptyLoginName(*m_fixture.server, row, this);
            // Stops at the first failing row so a single fault is reported once, not for every
            // remaining row.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Without an internal account nothing is sent, nullptr is answered, and the completion hears
    // the reason once, after the call returns, so an order list never waits for ever.
    void orderListWithoutInternalAccountAnswersWithError_data()
    {
        // The column only chooses between two setups; its value is never sent anywhere.
        QTest::addColumn<QString>("loginName");
        QTest::newRow("no bound account") << QString();
        QTest::newRow("bound account without a name") << u""_s;
    }
    void orderListWithoutInternalAccountAnswersWithError()
    {
        QFETCH(QString, loginName);
        // A null string stands for no hook at all; an empty one for a hook that returns an account
        // whose fields are left at their defaults.
        if (loginName.isNull()) {
            ApiHooks::current().internalUser = {};
        } else {
            ApiHooks::current().internalUser = [] { return QSharedPointer<XUser>::create(); };
        }
        int calls = 0;
        QString text;
        // Starts at -1 so that a later 0 proves an empty list was actually delivered.
        qsizetype size = -1;
        // No request is made, so the call returns no operation.
        SXNetOperation *op = QDMapiNet::orderList(
            0, 0, this, [&](SXNetOperation *operation, const Orders &list, const QString &t) {
                ++calls;
                // The completion also gets a null operation, matching the null return value.
                QVERIFY(!operation);
                size = list.size();
                text = t;
            });
        QVERIFY(!op);
        QCOMPARE(calls, 0); // never inside the call
        // The answer arrives from the event loop, which QTRY lets run for up to TestWaits::kTryMs.
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
        QCOMPARE(size, 0);
        QCOMPARE(text, QDMapiNet::noInternalAccountText());
        QVERIFY(!text.isEmpty());
        // Running the event loop once more shows the reason is not delivered a second time.
        QCoreApplication::processEvents();
        QCOMPARE(calls, 1);
        // The server saw no request in either setup.
        QCOMPARE(m_fixture.server->count(), 0);

        // A receiver gone before the answer gets nothing.
        auto receiver = std::make_unique<QObject>();
        int late = 0;
        QDMapiNet::orderList(0, 0, receiver.get(),
            [&late](SXNetOperation *, const Orders &, const QString &) { ++late; });
        // The receiver is destroyed before the event loop runs, so the queued answer must not
        // reach it.
        receiver.reset();
        QCoreApplication::processEvents();
        QCOMPARE(late, 0);
    }

private:
    // Owns the test server (`server`) and runs table rows against it; set up and torn down by init
    // and cleanup.
    EndpointFixture m_fixture;
};

// Runs under QCoreApplication, since nothing here needs a GUI.
QTEST_GUILESS_MAIN(TstEndpointsTraining)
#include "tst_endpoints_training.moc"
