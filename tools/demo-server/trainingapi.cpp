/*
 * Serves the training routes from seed data copied in by the constructor: plans, papers keyed by
 * exam id, study cards and per-login seed orders. Every change a learner makes lives in a Learner
 * record that learner() creates on first use. Readers such as planFor and examFor lay that record
 * over the read-only seed, so a changed plan status or exam result shows only for the login that
 * caused it. An exam runs as paperInfo opening an Attempt, answerQuestion filling it and
 * submitPaper scoring and closing it, while examStatus reads the same attempt to decide start,
 * continue or stop. Orders made by newOrder are settled by pay, which unlocks a plan or records
 * bought courses that planInfo then lists.
 */
#include "trainingapi.h"

#include "courseapi.h"
#include "envelope.h"
#include "jsonlist.h"
#include "servertime.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

using namespace envelope;

namespace {

const QString kId = QStringLiteral("id");
const QString kLogin = QStringLiteral("login_name");
const QString kPlanId = QStringLiteral("plan_id");
const QString kExamId = QStringLiteral("exam_id");
const QString kPaperId = QStringLiteral("paper_id");
const QString kStatus = QStringLiteral("status");
const QString kExams = QStringLiteral("exams");
const QString kRetest = QStringLiteral("retest_remains");
const QString kCorrect = QStringLiteral("correct");
// Order matters here: paperInfo, answerQuestion and submitPaper walk the types in this order, and
// each reads that type's questions from the paper key type + "_list", e.g. "multi_list".
const QStringList kQuestionTypes {QStringLiteral("single"), QStringLiteral("multi"),
    QStringLiteral("fill"), QStringLiteral("judge"), QStringLiteral("qa"), QStringLiteral("line")};

// Keys of a plan that only the detail or the server itself uses.
const QStringList kPlanPrivateKeys {QStringLiteral("course_ids"), QStringLiteral("unselected_ids"),
    kExams, QStringLiteral("no"), QStringLiteral("account_balance"), QStringLiteral("platform_id")};

// Status codes written into the per-learner overlays and orders; the seed in m_plans is never
// changed, only overridden for one login.
constexpr int kPlanNotActivated = 1;
constexpr int kPlanActive = 2;
constexpr int kExamPassed = 3;
constexpr int kExamFailed = 4;
constexpr int kExamRetake = 5;
constexpr int kOrderNew = 0;
constexpr int kOrderPaid = 5;
constexpr int kPaidStatus = 9000; // the payment service's "paid"

// Gives the points for one correct question of a type, read from the paper summary. The summary
// names its multiple-choice section "multiple" while the questions use "multi", so type "multi"
// reads summary.multiple.score. A missing section yields 0, so its questions add nothing.
int summaryScore(const QJsonObject &summary, const QString &type)
{
    const QString key = type == QLatin1String("multi") ? QStringLiteral("multiple") : type;
    return summary.value(key).toObject().value(QStringLiteral("score")).toInt();
}

// Whether a learner's answer earns the question's score, by the question's type:
// - multiple choice: the same letters in any order ("CA" is "AC"), spaces and commas ignored;
// - fill-in: blank by blank (the app joins several blanks with U+001F), each trimmed;
// - matching: position by position, one character per left item (" " unlinked);
// - single choice and true/false ("1" or "0"): the same text, trimmed.
// Letters compare without case.
bool answerIsCorrect(const QString &type, const QString &given, const QString &correct)
{
    // A blank answer is wrong even when the expected answer is blank too, because this check runs
    // before any comparison.
    if (given.trimmed().isEmpty())
        return false;
    if (type == QLatin1String("multi")) {
        // Normalises one multiple-choice answer: "c, a" loses its space and comma, becomes "CA",
        // then sorts to "AC", which equals a correct "AC".
        const auto letters = [](QString answer) {
            answer.remove(u' ');
            answer.remove(u',');
            answer = answer.toUpper();
            std::sort(answer.begin(), answer.end());
            return answer;
        };
        return letters(given) == letters(correct);
    }
    if (type == QLatin1String("fill")) {
        // Splitting on U+001F gives one entry per blank, and a count mismatch fails at once, e.g.
        // two blanks given for a three-blank question.
        const QStringList blanks = given.split(QChar(0x1f));
        const QStringList expected = correct.split(QChar(0x1f));
        if (blanks.size() != expected.size())
            return false;
        for (qsizetype i = 0; i < blanks.size(); ++i)
            if (blanks.at(i).trimmed().compare(expected.at(i).trimmed(), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    }
    // Matching answers are compared without trimming, because a space is itself a position
    // ("unlinked"); trimming would drop positions at the ends.
    if (type == QLatin1String("line"))
        return given.compare(correct, Qt::CaseInsensitive) == 0;
    return given.trimmed().compare(correct.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace

// Only copies seed data. m_courses is held by reference, so the CourseApi must outlive this
// object.
TrainingApi::TrainingApi(const QJsonObject &data, const CourseApi &courses)
    : m_courses(courses)
    , m_plans(data.value(QStringLiteral("plans")).toArray())
    , m_papers(data.value(QStringLiteral("papers")).toObject())
    , m_cards(data.value(QStringLiteral("cards")).toArray())
    , m_seedOrders(data.value(QStringLiteral("orders")).toObject())
{ }

void TrainingApi::addRoutes(ServerRoutes &routes)
{
    // Turns a member-function pointer into a route handler. The login check runs before the
    // method, so no routed handler sees an empty login and learner() is never keyed by an empty
    // name through these routes.
    const auto bind = [this](auto method) {
        return [this, method](const ApiRequest &request) {
            // Every training request names the bound internal account.
            if (request.value(kLogin).isEmpty())
                return noInternalAccount();
            return (this->*method)(request);
        };
    };
    routes.main.insert(QStringLiteral("plan_list"), bind(&TrainingApi::planList));
    routes.main.insert(QStringLiteral("plan_info"), bind(&TrainingApi::planInfo));
    routes.main.insert(QStringLiteral("paper_info"), bind(&TrainingApi::paperInfo));
    routes.main.insert(QStringLiteral("answer_question"), bind(&TrainingApi::answerQuestion));
    routes.main.insert(QStringLiteral("submit_paper"), bind(&TrainingApi::submitPaper));
    routes.main.insert(QStringLiteral("exam_status"), bind(&TrainingApi::examStatus));
    routes.main.insert(QStringLiteral("offline_pay"), bind(&TrainingApi::offlinePay));
    routes.main.insert(QStringLiteral("card_pay"), bind(&TrainingApi::cardPay));
    routes.main.insert(QStringLiteral("create_plan_order"), bind(&TrainingApi::createPlanOrder));
    routes.main.insert(
        QStringLiteral("create_course_order"), bind(&TrainingApi::createCourseOrder));
    routes.main.insert(QStringLiteral("delete_order"), bind(&TrainingApi::deleteOrder));
    routes.main.insert(QStringLiteral("order_list"), bind(&TrainingApi::orderList));
}

// Finds or creates the login's state. On creation its orders are copied from that login's seed
// orders (an empty array when there are none), so deleting or adding orders never touches
// m_seedOrders.
TrainingApi::Learner &TrainingApi::learner(const QString &login)
{
    auto it = m_learners.find(login);
    if (it == m_learners.end()) {
        it = m_learners.insert(login, {});
        it->orders = m_seedOrders.value(login).toArray();
    }
    return *it;
}

// Strips the server-only keys and applies the learner's own status change, if any. It uses value()
// on m_learners, so a login with no record gets an empty default and nothing is created, which
// keeps the method const.
QJsonObject TrainingApi::planFor(const QJsonObject &plan, const QString &login) const
{
    QJsonObject result = plan;
    for (const QString &key : kPlanPrivateKeys)
        result.remove(key);
    const auto changed = m_learners.value(login).planStatus;
    const QString id = plan.value(kId).toString();
    if (changed.contains(id))
        result.insert(kStatus, changed.value(id));
    return result;
}

// An exam stored by submitPaper replaces the seed exam entirely; otherwise the seed exam comes
// back unchanged.
QJsonObject TrainingApi::examFor(const QJsonObject &exam, const QString &login) const
{
    const QJsonObject changed = m_learners.value(login).exams.value(exam.value(kId).toString());
    return changed.isEmpty() ? exam : changed;
}

// Scans the exams of every plan in order and returns the first with that id, or an empty object.
QJsonObject TrainingApi::findExam(const QString &examId) const
{
    for (const QJsonValue &plan : m_plans) {
        const QJsonObject exam = jsonlist::find(plan.toObject().value(kExams).toArray(), examId);
        if (!exam.isEmpty())
            return exam;
    }
    return {};
}

// Reverse lookup from a paper id to its exam-id key in m_papers, scanning every paper. An empty
// paperId returns empty rather than matching a paper that has no id.
QString TrainingApi::examOfPaper(const QString &paperId) const
{
    for (auto it = m_papers.begin(); it != m_papers.end(); ++it) {
        if (!paperId.isEmpty() && it.value().toObject().value(kId).toString() == paperId)
            return it.key();
    }
    return {};
}

QJsonObject TrainingApi::planList(const ApiRequest &request) const
{
    QJsonArray list;
    for (const QJsonValue &plan : m_plans)
        list.append(planFor(plan.toObject(), request.value(kLogin)));
    return ok(QStringLiteral("list"), list);
}

QJsonObject TrainingApi::planInfo(const ApiRequest &request) const
{
    const QString login = request.value(kLogin);
    const QJsonObject plan = jsonlist::find(m_plans, request.value(kPlanId));
    if (plan.isEmpty())
        return fail(QStringLiteral("培训计划不存在"), 404);
    // Elective courses the learner bought count among the plan's courses.
    const QStringList bought
        = m_learners.value(login).boughtCourses.value(plan.value(kId).toString());
    const auto ids = [&plan](const QString &key) {
        QStringList list;
        for (const QJsonValue &id : plan.value(key).toArray())
            list.append(id.toString());
        return list;
    };
    const auto entries = [&](const QStringList &courseIds) {
        QJsonArray list;
        for (const QString &id : courseIds) {
            // An id that CourseApi cannot resolve for this login comes back as an empty entry and
            // is left out.
            const QJsonObject entry = m_courses.courseEntry(id, login);
            if (!entry.isEmpty())
                list.append(entry);
        }
        return list;
    };
    QStringList courseIds = ids(QStringLiteral("course_ids"));
    for (const QString &id : bought)
        if (!courseIds.contains(id))
            courseIds.append(id);
    QStringList electives = ids(QStringLiteral("unselected_ids"));
    electives.removeIf([&bought](const QString &id) { return bought.contains(id); });
    QJsonArray exams;
    for (const QJsonValue &exam : plan.value(kExams).toArray())
        exams.append(examFor(exam.toObject(), login));
    return ok(QStringLiteral("plan"),
        QJsonObject {{kId, plan.value(kId)},
            {QStringLiteral("no"), plan.value(QStringLiteral("no"))},
            {QStringLiteral("platform_id"), plan.value(QStringLiteral("platform_id"))},
            {QStringLiteral("account_balance"), plan.value(QStringLiteral("account_balance"))},
            {QStringLiteral("courses"), entries(courseIds)},
            {QStringLiteral("unselected"), entries(electives)}, {kExams, exams}});
}

QJsonObject TrainingApi::paperInfo(const ApiRequest &request)
{
    const QString examId = request.value(kExamId);
    QJsonObject paper = m_papers.value(examId).toObject();
    if (paper.isEmpty())
        return fail(QStringLiteral("试卷不存在"), 404);
    // attempts[] creates an empty, closed attempt when none exists, so the first fetch opens it. A
    // fetch while it is open keeps the answers and the start time, so reloading the paper does not
    // restart the clock.
    Attempt &attempt = learner(request.value(kLogin)).attempts[paper.value(kId).toString()];
    if (!attempt.open) {
        attempt = {};
        attempt.open = true;
        attempt.beganMs = servertime::nowMs();
    }
    for (const QString &type : kQuestionTypes) {
        const QString key = type + QStringLiteral("_list");
        QJsonArray questions;
        for (const QJsonValue &value : paper.value(key).toArray()) {
            QJsonObject question = value.toObject();
            const QString id = question.value(kId).toString();
            question.remove(kCorrect); // the answers stay on the server
            question.insert(QStringLiteral("my_answer"), attempt.answers.value(id));
            question.insert(QStringLiteral("mark"), attempt.marks.value(id));
            questions.append(question);
        }
        // Only lists the paper already has are replaced, so a fetch never adds empty lists for
        // absent types.
        if (paper.contains(key))
            paper.insert(key, questions);
    }
    // Times go out as doubles because QJsonValue keeps every number as a double.
    paper.insert(QStringLiteral("begin_at"), double(attempt.beganMs));
    paper.insert(QStringLiteral("current_time"), double(servertime::nowMs()));
    return ok(QStringLiteral("paper"), paper);
}

QJsonObject TrainingApi::answerQuestion(const ApiRequest &request)
{
    const QString paperId = request.value(kPaperId);
    const QString examId = examOfPaper(paperId);
    if (examId.isEmpty())
        return fail(QStringLiteral("试卷不存在"), 404);
    const QJsonObject paper = m_papers.value(examId).toObject();
    const QString questionId = request.value(QStringLiteral("question_id"));
    bool known = false;
    for (const QString &type : kQuestionTypes)
        known = known
            || jsonlist::indexOf(paper.value(type + QStringLiteral("_list")).toArray(), questionId)
                >= 0;
    if (!known)
        return fail(QStringLiteral("题目不存在"), 404);
    // Answering before paperInfo opened the attempt, or after submitPaper closed it, is refused.
    // The [] lookup still leaves a closed entry behind.
    Attempt &attempt = learner(request.value(kLogin)).attempts[paperId];
    if (!attempt.open)
        return fail(QStringLiteral("考试已结束"));
    // A request carrying "mark" sets only the mark and leaves the answer alone; otherwise the
    // answer is stored, replacing any earlier one.
    if (request.has(QStringLiteral("mark")))
        attempt.marks.insert(questionId, request.value(QStringLiteral("mark")).toInt());
    else
        attempt.answers.insert(questionId, request.value(QStringLiteral("answer")));
    return ok();
}

QJsonObject TrainingApi::submitPaper(const ApiRequest &request)
{
    const QString paperId = request.value(kPaperId);
    const QString examId = examOfPaper(paperId);
    if (examId.isEmpty())
        return fail(QStringLiteral("试卷不存在"), 404);
    const QString login = request.value(kLogin);
    Learner &state = learner(login);
    // A paper goes once: a repeat (a hand-in whose answer was lost, sent again) is refused
    // rather than scored on the cleared answers of the attempt it closed.
    const auto open = state.attempts.find(paperId);
    if (open == state.attempts.end() || !open->open)
        return fail(QStringLiteral("试卷已提交,请勿重复提交"));
    Attempt &attempt = *open;
    const QJsonObject paper = m_papers.value(examId).toObject();
    const QJsonObject summary = paper.value(QStringLiteral("summary")).toObject();

    // Objective types add the summary score for each correct question. "qa" answers are never
    // scored, only noted, so the reply can say the subjective part still awaits marking.
    int score = 0;
    bool subjective = false;
    for (const QString &type : kQuestionTypes) {
        for (const QJsonValue &value : paper.value(type + QStringLiteral("_list")).toArray()) {
            const QJsonObject question = value.toObject();
            if (type == QLatin1String("qa")) {
                subjective = subjective
                    || !attempt.answers.value(question.value(kId).toString()).isEmpty();
                continue;
            }
            const QString given = attempt.answers.value(question.value(kId).toString());
            if (answerIsCorrect(type, given, question.value(kCorrect).toString()))
                score += summaryScore(summary, type);
        }
    }
    // Clearing the attempt closes it (open becomes false). That makes a second submit fail above
    // and lets paperInfo start a fresh attempt later.
    attempt = {};

    // Works on the learner's current view of the exam, so the retest count keeps falling across
    // submissions. E.g. with remains 1, a failing score takes it to 0 and gives kExamFailed, while
    // a pass gives kExamPassed whatever is left. A missing retest_remains reads as -1, never
    // decrements and never reaches 0, so each failure gives kExamRetake with no limit.
    QJsonObject exam = examFor(findExam(examId), login);
    const int passScore = exam.value(QStringLiteral("pass_scores")).toInt();
    int remains = exam.value(kRetest).toInt(-1);
    if (remains > 0)
        --remains;
    const bool passed = score >= passScore;
    exam.insert(kStatus, passed ? kExamPassed : (remains == 0 ? kExamFailed : kExamRetake));
    exam.insert(kRetest, remains);
    exam.insert(QStringLiteral("result"), QString::number(score));
    state.exams.insert(examId, exam);

    QJsonObject result {{QStringLiteral("score"), score}, {QStringLiteral("pass_score"), passScore},
        {kRetest, remains}, {QStringLiteral("actual_retest"), QString()},
        {QStringLiteral("show_type"), 0}, {QStringLiteral("sentence"), QString()}};
    if (subjective) {
        result.insert(QStringLiteral("show_type"), 1);
        result.insert(
            QStringLiteral("sentence"), QStringLiteral("客观题得分%1分，主观题待阅卷").arg(score));
    }
    return ok(QStringLiteral("result"), result);
}

QJsonObject TrainingApi::examStatus(const ApiRequest &request)
{
    const QString examId = request.value(kExamId);
    const QJsonObject found = findExam(examId);
    if (found.isEmpty())
        return fail(QStringLiteral("考试不存在"), 404);
    const QString login = request.value(kLogin);
    const QJsonObject exam = examFor(found, login);
    const QString paperId = m_papers.value(examId).toObject().value(kId).toString();
    const int status = exam.value(kStatus).toInt();
    const int remains = exam.value(kRetest).toInt(-1);
    QJsonObject reply {{QStringLiteral("record_id"), paperId}};
    // value() returns a copy of the attempt, but learner() still creates the learner record if it
    // is missing.
    const Attempt attempt = learner(login).attempts.value(paperId);
    // Statuses other than 2 and kExamRetake answer "no" without looking at the attempt.
    if (status != 2 && status != kExamRetake) {
        reply.insert(QStringLiteral("action"), QStringLiteral("no"));
    } else if (attempt.open) {
        // duration is in minutes, so 30 allows 1,800,000 ms; an open attempt older than that is
        // reported "expired" instead of "continue".
        const qint64 allowedMs = qint64(exam.value(QStringLiteral("duration")).toInt()) * 60'000;
        const bool expired = servertime::nowMs() - attempt.beganMs > allowedMs;
        reply.insert(QStringLiteral("action"),
            expired ? QStringLiteral("expired") : QStringLiteral("continue"));
    } else {
        // With no open attempt, a retest count of 0 gives "no"; any other value, including -1 for
        // no recorded limit, gives "yes".
        reply.insert(
            QStringLiteral("action"), remains == 0 ? QStringLiteral("no") : QStringLiteral("yes"));
    }
    return ok(reply);
}

QJsonObject TrainingApi::offlinePay(const ApiRequest &request)
{
    const QString login = request.value(kLogin);
    const QJsonObject plan = jsonlist::find(m_plans, request.value(kPlanId));
    if (plan.isEmpty())
        return fail(QStringLiteral("培训计划不存在"), 404);
    // Only a plan whose status for this login is still kPlanNotActivated can be unlocked, so a
    // second call fails here.
    if (planFor(plan, login).value(kStatus).toInt() != kPlanNotActivated)
        return fail(QStringLiteral("该计划已开通"));
    if (!plan.value(QStringLiteral("allow_offline")).toBool())
        return fail(QStringLiteral("该计划不支持线下开通，请使用学习卡或在线支付"));
    learner(login).planStatus.insert(plan.value(kId).toString(), kPlanActive);
    return ok();
}

QJsonObject TrainingApi::cardPay(const ApiRequest &request)
{
    const QString login = request.value(kLogin);
    const QString planId = request.value(kPlanId);
    const QJsonObject plan = jsonlist::find(m_plans, planId);
    if (plan.isEmpty())
        return fail(QStringLiteral("培训计划不存在"), 404);
    if (planFor(plan, login).value(kStatus).toInt() != kPlanNotActivated)
        return fail(QStringLiteral("该计划已开通"));
    // Finds the card by its number. A wrong number or password gives the same reply, and that
    // check comes before the plan and used checks.
    const qsizetype at = jsonlist::indexOf(
        m_cards, request.value(QStringLiteral("card_no")), QStringLiteral("card_no"));
    QJsonObject card = at < 0 ? QJsonObject() : m_cards.at(at).toObject();
    // The card password travels as typed.
    if (card.isEmpty()
        || card.value(QStringLiteral("card_pass")).toString()
            != request.value(QStringLiteral("card_pass")))
        return fail(QStringLiteral("学习卡号或密码错误"));
    if (card.value(kPlanId).toString() != planId)
        return fail(QStringLiteral("该学习卡不能用于此计划"));
    if (card.value(QStringLiteral("used")).toBool())
        return fail(QStringLiteral("该学习卡已被使用"));
    // The card is marked used in the shared m_cards, so it cannot unlock a plan for any other
    // login either.
    card.insert(QStringLiteral("used"), true);
    m_cards.replace(at, card);
    learner(login).planStatus.insert(planId, kPlanActive);
    return ok();
}

QJsonObject TrainingApi::newOrder(const QString &login, const QString &planId,
    const QJsonArray &items, const QStringList &courseIds, const QString &info,
    const QString &image)
{
    // The order amount is the sum of the item prices; an item without a price adds 0.
    double amount = 0;
    for (const QJsonValue &item : items)
        amount += item.toObject().value(QStringLiteral("price")).toDouble();
    // One counter serves all logins. The first order is "o3001", and its no is the 14-digit local
    // time followed by 3001, so two orders made in the same second still differ.
    const int number = m_nextOrder++;
    const QString no = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"))
        + QString::number(number);
    const QJsonObject order {{kId, QStringLiteral("o%1").arg(number)}, {QStringLiteral("no"), no},
        {QStringLiteral("created_at"), servertime::stamp()}, {QStringLiteral("amount"), amount},
        {QStringLiteral("info"), info}, {QStringLiteral("imageURL"), image}, {kStatus, kOrderNew},
        {QStringLiteral("items"), items}, {kPlanId, planId},
        {QStringLiteral("course_ids"), QJsonArray::fromStringList(courseIds)},
        // A stand-in for the signed payment text, which the demo's payment service reads.
        {QStringLiteral("ali_payinfo"),
            QStringLiteral("partner=\"demo\"&out_trade_no=\"%1\"&subject=\"%2\"&total_fee=\"%3\"")
                .arg(no, info, QString::number(amount, 'f', 2))}};
    // New orders go to the front of the learner's list, ahead of the seed orders, so orderList
    // pages newest first.
    learner(login).orders.prepend(order);
    return ok(QStringLiteral("order"), order);
}

QJsonObject TrainingApi::createPlanOrder(const ApiRequest &request)
{
    const QJsonObject plan = jsonlist::find(m_plans, request.value(kPlanId));
    if (plan.isEmpty())
        return fail(QStringLiteral("培训计划不存在"), 404);
    const double price = plan.value(QStringLiteral("price")).toDouble();
    // A plan with no price, or a zero or negative one, cannot be ordered.
    if (price <= 0)
        return fail(QStringLiteral("该计划无需购买"));
    const QString image = plan.value(QStringLiteral("image_url")).toString();
    const QString name = plan.value(QStringLiteral("name")).toString();
    return newOrder(request.value(kLogin), plan.value(kId).toString(),
        QJsonArray {QJsonObject {{QStringLiteral("price"), price},
            {QStringLiteral("image_url"), image}, {QStringLiteral("goods_name"), name}}},
        {}, name, image);
}

QJsonObject TrainingApi::createCourseOrder(const ApiRequest &request)
{
    const QString login = request.value(kLogin);
    const QJsonObject plan = jsonlist::find(m_plans, request.value(kPlanId));
    if (plan.isEmpty())
        return fail(QStringLiteral("培训计划不存在"), 404);
    QJsonArray items;
    QStringList courseIds;
    QString image;
    // course_list holds entity ids separated by commas, and empty pieces are skipped. Any unknown
    // id fails the whole order, and the first course's small image becomes the order's image.
    for (const QString &entity :
        request.value(QStringLiteral("course_list")).split(u',', Qt::SkipEmptyParts)) {
        const QJsonObject course = m_courses.courseByEntity(entity.trimmed(), login);
        if (course.isEmpty())
            return fail(QStringLiteral("所选课程不存在"), 404);
        if (image.isEmpty())
            image = course.value(QStringLiteral("image_url_s")).toString();
        courseIds.append(course.value(kId).toString());
        items.append(
            QJsonObject {{QStringLiteral("price"), course.value(QStringLiteral("class_fee"))},
                {QStringLiteral("image_url"), course.value(QStringLiteral("image_url_s"))},
                {QStringLiteral("goods_name"), course.value(QStringLiteral("name"))}});
    }
    // Reached when the list held no non-empty entries.
    if (items.isEmpty())
        return fail(QStringLiteral("请选择课程"));
    return newOrder(login, plan.value(kId).toString(), items, courseIds,
        QStringLiteral("%1 选修课程%2门")
            .arg(plan.value(QStringLiteral("name")).toString())
            .arg(items.size()),
        image);
}

QJsonObject TrainingApi::deleteOrder(const ApiRequest &request)
{
    // Only the caller's own orders can be found, and only a kOrderPaid order is protected from
    // deletion.
    QJsonArray &orders = learner(request.value(kLogin)).orders;
    const qsizetype at = jsonlist::indexOf(orders, request.value(QStringLiteral("order_id")));
    if (at < 0)
        return fail(QStringLiteral("订单不存在"), 404);
    if (orders.at(at).toObject().value(kStatus).toInt() == kOrderPaid)
        return fail(QStringLiteral("已支付的订单不能删除"));
    orders.removeAt(at);
    return ok();
}

QJsonObject TrainingApi::orderList(const ApiRequest &request)
{
    // "order_status" 0 asks for the unpaid orders, 1 for the paid ones (refunds included).
    const bool paid = request.value(QStringLiteral("order_status")) == QLatin1String("1");
    // A negative offset counts as 0; jsonlist::pageSize decides the page length from the request,
    // with 30 passed as its default.
    const qsizetype offset = qMax(0LL, request.value(QStringLiteral("page_offset")).toLongLong());
    const qsizetype size = jsonlist::pageSize(request.value(QStringLiteral("page_size")), 30);
    QJsonArray list;
    qsizetype index = 0;
    for (const QJsonValue &value : learner(request.value(kLogin)).orders) {
        // Status 4 and above counts as paid, so kOrderPaid (5) is paid and kOrderNew (0) is not.
        const bool isPaid = value.toObject().value(kStatus).toInt() >= 4;
        if (isPaid != paid)
            continue;
        // index counts matching orders only, so offset skips that many of them. With offset 2 and
        // size 30, matches 3 through 32 are returned. Once the page is full the loop keeps running
        // but adds nothing.
        if (index++ >= offset && list.size() < size)
            list.append(value);
    }
    return ok(QStringLiteral("list"), list);
}

QString TrainingApi::pay(const QString &payInfo, const QString &scheme)
{
    // The order is named as out_trade_no="NO" in the payment text.
    static const QRegularExpression tradeNo(QStringLiteral("(?:^|&)out_trade_no=\"?([^\"&]*)"));
    // The capture stops at a quote or an ampersand, so quoted and bare values both work; no match
    // gives an empty order number.
    const QString no = tradeNo.match(payInfo).captured(1);
    const auto answer = [&scheme](int status, const QString &memo, const QString &result) {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("resultStatus"), QString::number(status));
        query.addQueryItem(QStringLiteral("memo"), memo);
        query.addQueryItem(QStringLiteral("result"), result);
        QUrl url;
        url.setScheme(scheme);
        url.setHost(QStringLiteral("safepay"));
        url.setPath(QStringLiteral("/"));
        url.setQuery(query);
        return QString::fromLatin1(url.toEncoded());
    };
    // Searches the orders of every learner, since the payment text carries no login. An empty
    // number skips them all and ends in the unknown-order answer.
    for (Learner &each : m_learners) {
        const qsizetype at = jsonlist::indexOf(each.orders, no, QStringLiteral("no"));
        if (no.isEmpty() || at < 0)
            continue;
        QJsonObject order = each.orders.at(at).toObject();
        // Paying twice returns 4000 and changes nothing.
        if (order.value(kStatus).toInt() == kOrderPaid)
            return answer(4000, QStringLiteral("订单已支付"), no);
        order.insert(kStatus, kOrderPaid);
        each.orders.replace(at, order);
        const QString planId = order.value(kPlanId).toString();
        const QJsonArray courseIds = order.value(QStringLiteral("course_ids")).toArray();
        // An order without course ids is a plan order and activates the plan. A course order
        // instead adds its courses to that plan's bought list without duplicates, and planInfo
        // then shows them among the plan's courses.
        if (courseIds.isEmpty()) {
            each.planStatus.insert(planId, kPlanActive);
        } else {
            QStringList &bought = each.boughtCourses[planId];
            for (const QJsonValue &id : courseIds)
                if (!bought.contains(id.toString()))
                    bought.append(id.toString());
        }
        return answer(kPaidStatus, QStringLiteral("支付成功"), no);
    }
    return answer(4000, QStringLiteral("订单不存在"), no);
}
