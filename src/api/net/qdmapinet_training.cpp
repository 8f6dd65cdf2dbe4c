// The main server's plan, exam and order endpoints. All send the internal login name (the bound
// training account's, "" when there is none).
#include "api/net/qdmapinet.h"

#include "api/model/training.h"

#include <QNetworkAccessManager>

using namespace Qt::StringLiterals;

namespace {

// markAnswer sends one of these two values as mark: kMarkSet for true, kMarkCleared for false.
constexpr int kMarkSet = 2;
constexpr int kMarkCleared = 0;

} // namespace

SXNetOperation *QDMapiNet::planListComplete(QObject *context, ListComplete<QDPlan> complete)
{
    // Only the internal login name is sent. With no bound training account the server is asked
    // with an empty name.
    const QVariantMap pars {{u"login_name"_s, internalLoginName()}};
    return shared().get(u"plan_list"_s, pars, context,
        deliver(std::move(complete), listWhenShaped<QDPlan>(u"list"_s)));
}

SXNetOperation *QDMapiNet::planInfo(
    const QString &planId, QObject *context, ObjectComplete<QDPlanInfo> complete)
{
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"plan_id"_s, orEmpty(planId)}};
    // Read with objectAsRead on "plan", while examInfo and the order calls use objectWhenNoError.
    return shared().get(u"plan_info"_s, pars, context,
        deliver(std::move(complete), objectAsRead<QDPlanInfo>(u"plan"_s)));
}

SXNetOperation *QDMapiNet::examInfo(
    const QString &examId, QObject *context, ObjectComplete<QDExamItem> complete)
{
    // The request key is exam_id, but the reply is read from "paper".
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"exam_id"_s, orEmpty(examId)}};
    return shared().get(u"paper_info"_s, pars, context,
        deliver(std::move(complete), objectWhenNoError<QDExamItem>(u"paper"_s)));
}

SXNetOperation *QDMapiNet::examAnswer(const QString &paperId, const QString &questionId,
    const QString &answer, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"login_name"_s, internalLoginName()},
        {u"paper_id"_s, orEmpty(paperId)}, {u"question_id"_s, orEmpty(questionId)},
        {u"answer"_s, orEmpty(answer)}};
    // Each answer is its own request; markAnswer uses the same endpoint with an empty answer.
    return shared().post(u"answer_question"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::markAnswer(const QString &paperId, const QString &questionId, bool mark,
    QObject *context, MarkComplete complete)
{
    // answer is always "" here, so this request carries the mark and no answer. mark=true sends
    // kMarkSet.
    const QVariantMap pars {{u"login_name"_s, internalLoginName()},
        {u"question_id"_s, orEmpty(questionId)}, {u"paper_id"_s, orEmpty(paperId)},
        {u"answer"_s, u""_s}, {u"mark"_s, mark ? kMarkSet : kMarkCleared}};
    // The question id comes back so the caller knows which question the reply belongs to.
    return shared().post(u"answer_question"_s, pars, context,
        [complete = std::move(complete), questionId](
            SXNetOperation *op, const QJsonValue &reply, const std::optional<SXNetError> &error) {
            // The text is null on success; the raw reply is passed on whatever the outcome.
            const QString text = strErr(reply, error);
            if (complete)
                complete(op, reply, questionId, text);
        });
}

SXNetOperation *QDMapiNet::examSubmitPaper(
    const QString &paperId, QObject *context, QDComplete<QJsonValue> complete)
{
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"paper_id"_s, orEmpty(paperId)}};
    // Returns whatever "result" holds regardless of the text, Undefined when absent, so the caller
    // must check the text first.
    auto result = [](const QJsonValue &reply, const QString &) { return obj(reply, u"result"); };
    return shared().post(u"submit_paper"_s, pars, context, deliver(std::move(complete), result));
}

SXNetOperation *QDMapiNet::checkExamStatus(
    const QString &examId, QObject *context, ExamStatusComplete complete)
{
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"exam_id"_s, orEmpty(examId)}};
    return shared().get(u"exam_status"_s, pars, context,
        [complete = std::move(complete)](
            SXNetOperation *op, const QJsonValue &reply, const std::optional<SXNetError> &error) {
            // action and record_id are read even on failure. obj gives Undefined for a missing key
            // or a non-object reply, so the caller must test the text before using them.
            const QString text = strErr(reply, error);
            if (complete)
                complete(op, obj(reply, u"action"), obj(reply, u"record_id"), text);
        });
}

SXNetOperation *QDMapiNet::unlockPlanOffline(
    const QString &planId, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"plan_id"_s, orEmpty(planId)}};
    // Only the login name and plan id are sent with this request.
    return shared().post(u"offline_pay"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::unlockPlan(const QString &planId, const QString &cardNo,
    const QString &pwd, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {{u"login_name"_s, internalLoginName()}, {u"plan_id"_s, orEmpty(planId)},
        {u"card_no"_s, orEmpty(cardNo)}, {u"card_pass"_s, orEmpty(pwd)}};
    return shared().post(u"card_pay"_s, pars, context, deliver(std::move(complete), flag));
}

SXNetOperation *QDMapiNet::planCardOrderCreate(
    const QString &planId, QObject *context, ObjectComplete<planOrderModel> complete)
{
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"plan_id"_s, orEmpty(planId)}};
    // Both order-creating endpoints read the new order from "order" into planOrderModel.
    return shared().post(u"create_plan_order"_s, pars, context,
        deliver(std::move(complete), objectWhenNoError<planOrderModel>(u"order"_s)));
}

SXNetOperation *QDMapiNet::orderPlanCoursePlanID(const QString &planId,
    const QString &couseListEntityIds, QObject *context, ObjectComplete<planOrderModel> complete)
{
    // course_list carries the caller's text unchanged; this code does not split or check the ids.
    const QVariantMap pars {{u"login_name"_s, internalLoginName()}, {u"plan_id"_s, orEmpty(planId)},
        {u"course_list"_s, orEmpty(couseListEntityIds)}};
    return shared().post(u"create_course_order"_s, pars, context,
        deliver(std::move(complete), objectWhenNoError<planOrderModel>(u"order"_s)));
}

SXNetOperation *QDMapiNet::orderDelete(
    const QString &orderId, QObject *context, QDFlagComplete complete)
{
    const QVariantMap pars {
        {u"login_name"_s, internalLoginName()}, {u"order_id"_s, orEmpty(orderId)}};
    return shared().post(u"delete_order"_s, pars, context, deliver(std::move(complete), flag));
}

const QString &QDMapiNet::noInternalAccountText()
{
    // A function-local static, built on first call; the reference returned stays valid for the
    // whole run.
    static const QString text = u"未绑定培训账号"_s;
    return text;
}

SXNetOperation *QDMapiNet::orderList(
    qint64 orderStatus, qint64 pageOffset, QObject *context, ListComplete<planOrderModel> complete)
{
    const QString loginName = internalLoginName();
    // An empty name covers both no internal account and an account with a null login name, since
    // loginNameOf gives "" for either.
    if (loginName.isEmpty()) {
        // Orders belong to the training account: without one nothing is asked, but the caller
        // still hears once (later, like any answer) so its list does not wait forever.
        if (complete) {
            // invokeMethod needs a receiver: the network manager stands in when no context is
            // given, so the completion still runs queued on that object's thread.
            QObject *target = context ? context : static_cast<QObject *>(SXNet::networkManager());
            QMetaObject::invokeMethod(
                target,
                [complete = std::move(complete)] {
                    // No operation, an empty list and the no-account text: the same shape as a
                    // failed answer.
                    complete(nullptr, {}, noInternalAccountText());
                },
                Qt::QueuedConnection);
        }
        // No request exists, so callers must accept a null operation here.
        return nullptr;
    }
    // Numbers travel as decimal text, and the page size is kOrderPageSize for every call.
    const QVariantMap pars {{u"login_name"_s, loginName},
        {u"order_status"_s, QString::number(orderStatus)},
        {u"page_offset"_s, QString::number(pageOffset)},
        {u"page_size"_s, QString::number(kOrderPageSize)}};
    return shared().get(u"order_list"_s, pars, context,
        deliver(std::move(complete), listWhenNoError<planOrderModel>(u"list"_s)));
}
