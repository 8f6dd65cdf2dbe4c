#pragma once

#include "api/model/course.h"
#include "api/model/qdmodel.h"

#include <QColor>
#include <QDateTime>
#include <QJsonArray>
#include <QStringList>
#include <QUrl>

// The training area: plans, their exams, exam papers with questions grouped and scored by type,
// and the orders that buy plans or courses. Dates accept epoch milliseconds or
// "yyyy-MM-dd HH:mm:ss" (the server model base does both).

// One training plan ("list" of "plan_list").
class QDPlan final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(qint64 status MEMBER status)
    Q_PROPERTY(QDateTime start_at MEMBER start_at)
    Q_PROPERTY(qint64 pay_method MEMBER pay_method)
    Q_PROPERTY(QString start_at_str MEMBER start_at_str)
    Q_PROPERTY(QDateTime end_at MEMBER end_at)
    Q_PROPERTY(QString end_at_str MEMBER end_at_str)
    Q_PROPERTY(QString image_url MEMBER image_url)
    Q_PROPERTY(qint64 assess_way MEMBER assess_way)
    Q_PROPERTY(qint64 assess_value MEMBER assess_value)
    Q_PROPERTY(double course_hours MEMBER course_hours)
    Q_PROPERTY(double get_hours MEMBER get_hours)
    Q_PROPERTY(double course_scores MEMBER course_scores)
    Q_PROPERTY(double get_scores MEMBER get_scores)
public:
    Q_INVOKABLE QDPlan() = default;

    QString id;
    QString name;
    qint64 status = 0; // 1 not yet activated, 2 and 3 under way, 5 closed
    QDateTime start_at;
    qint64 pay_method = 0;
    QString start_at_str; // the reply's "start_at" as text
    QDateTime end_at;
    QString end_at_str;
    QString image_url;
    qint64 assess_way = 0; // 1: by credits; anything else: by class hours
    qint64 assess_value = 0;
    double course_hours = 0;
    double get_hours = 0;
    double course_scores = 0;
    double get_scores = 0;

    // Whether the earned credits (assessed by credits) or hours reach the requirement.
    bool hasPassed() const;

    void afterFill(const QJsonObject &json) override;
};
ZT_REGISTER_MODEL(QDPlan)

// One exam of a plan.
class QDExamInfo final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString plan_id MEMBER plan_id)
    Q_PROPERTY(QString result MEMBER result)
    Q_PROPERTY(qint64 duration MEMBER duration)
    Q_PROPERTY(qint64 pass_scores MEMBER pass_scores)
    Q_PROPERTY(QString open_till_str MEMBER open_till_str)
    Q_PROPERTY(QDateTime open_till MEMBER open_till)
    Q_PROPERTY(quint64 status MEMBER status)
    Q_PROPERTY(qint64 retest_remains MEMBER retest_remains)
    Q_PROPERTY(qint64 actual_retest MEMBER actual_retest)
    Q_PROPERTY(QString user_exam_id MEMBER user_exam_id)
    Q_PROPERTY(QString plan_exam_id MEMBER plan_exam_id)
    Q_PROPERTY(QDateTime begin_at MEMBER begin_at)
public:
    Q_INVOKABLE QDExamInfo() = default;

    QString id;
    QString name;
    QString plan_id;
    QString result;
    qint64 duration = 0; // minutes
    qint64 pass_scores = 0; // pass mark
    QString open_till_str; // the reply's "open_till" as text
    QDateTime open_till;
    quint64 status = 0;
    qint64 retest_remains = 0; // attempts left; -1 unlimited
    qint64 actual_retest = 0;
    QString user_exam_id;
    QString plan_exam_id;
    QDateTime begin_at;

    bool hasUnlimitedRetests() const { return retest_remains == -1; }
    QString statusDescription() const;
    QColor statusColor() const;

    void afterFill(const QJsonObject &json) override;
};
ZT_REGISTER_MODEL(QDExamInfo)

// The detail of one plan ("plan" of "plan_info").
class QDPlanInfo final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString no MEMBER no)
    Q_PROPERTY(QString platform_id MEMBER platform_id)
    Q_PROPERTY(double account_balance MEMBER account_balance)
    Q_PROPERTY(QList<QSharedPointer<QDCourse>> courses MEMBER courses)
    Q_PROPERTY(QList<QSharedPointer<QDCourse>> unselected MEMBER unselected)
    Q_PROPERTY(QList<QSharedPointer<QDExamInfo>> exams MEMBER exams)
public:
    Q_INVOKABLE QDPlanInfo() = default;

    QString id;
    QString no;
    QString platform_id;
    double account_balance = 0; // the learner's balance, yuan
    QList<QSharedPointer<QDCourse>> courses;
    QList<QSharedPointer<QDCourse>> unselected; // courses the learner may still choose and buy
    QList<QSharedPointer<QDExamInfo>> exams;
};
ZT_REGISTER_MODEL(QDPlanInfo)

class QDExamQuestionChoiceItem final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString choice MEMBER choice)
    Q_PROPERTY(qint64 score MEMBER score)
public:
    Q_INVOKABLE QDExamQuestionChoiceItem() = default;

    QString code; // the option's letter
    QString choice; // the option's text
    qint64 score = 0;
};
ZT_REGISTER_MODEL(QDExamQuestionChoiceItem)

class QDExamQuestionChoice final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QList<QSharedPointer<QDExamQuestionChoiceItem>> list MEMBER list)
    Q_PROPERTY(QString sort MEMBER sort)
public:
    Q_INVOKABLE QDExamQuestionChoice() = default;

    QList<QSharedPointer<QDExamQuestionChoiceItem>> list;
    QString sort;
};
ZT_REGISTER_MODEL(QDExamQuestionChoice)

class QDExamQuestion final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString paper_id MEMBER paper_id)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString question MEMBER question)
    Q_PROPERTY(QSharedPointer<QDExamQuestionChoice> choices MEMBER choices)
    Q_PROPERTY(QString my_answer MEMBER my_answer)
    Q_PROPERTY(qint64 order MEMBER order)
    Q_PROPERTY(qint64 score MEMBER score)
    Q_PROPERTY(int mark MEMBER mark)
public:
    Q_INVOKABLE QDExamQuestion() = default;

    QString id;
    QString paper_id; // set from the paper
    QString type; // "single", "multi", "fill", "judge", "qa" or "line": the list it came in
    QString question;
    QSharedPointer<QDExamQuestionChoice> choices;
    QString my_answer;
    qint64 order = 0; // position in the paper
    qint64 score = 0; // score of one question of this type, from the paper's summary
    int mark = 0; // non-zero when marked for review

    bool isSubjectiveQuestion() const { return type == u"qa"; }
};
ZT_REGISTER_MODEL(QDExamQuestion)

// One exam paper ("paper" of "paper_info"); its questions are gathered from the per-type lists.
class QDExamItem final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(qint64 show_type MEMBER show_type)
    Q_PROPERTY(qint64 total_items MEMBER total_items)
    Q_PROPERTY(qint64 total_score MEMBER total_score)
    Q_PROPERTY(double begin_at MEMBER begin_at)
    Q_PROPERTY(double current_time MEMBER current_time)
    Q_PROPERTY(QList<QSharedPointer<QDExamQuestion>> questions MEMBER questions)
public:
    Q_INVOKABLE QDExamItem() = default;

    QString id;
    qint64 show_type = 0;
    qint64 total_items = 0; // from the summary
    qint64 total_score = 0; // from the summary
    double begin_at = 0; // epoch ms when the learner's attempt began
    double current_time = 0; // epoch ms of the server's reply
    QList<QSharedPointer<QDExamQuestion>> questions; // in answering order

    // The question types in their fixed order.
    static const QStringList &supportQuestionTypes();
    bool hasSubjectiveQuestions() const;

    void afterFill(const QJsonObject &json) override;
};
ZT_REGISTER_MODEL(QDExamItem)

class ItemsModel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(double price MEMBER price)
    Q_PROPERTY(QUrl image_url MEMBER image_url)
    Q_PROPERTY(QString goods_name MEMBER goods_name)
public:
    Q_INVOKABLE ItemsModel() = default;

    double price = 0; // unit price, yuan
    QUrl image_url;
    QString goods_name;
};
ZT_REGISTER_MODEL(ItemsModel)

// One order ("order" of the order creations, "list" of "order_list").
class planOrderModel final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString created_at MEMBER created_at)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString info MEMBER info)
    Q_PROPERTY(QString no MEMBER no)
    Q_PROPERTY(QString ali_payinfo MEMBER ali_payinfo)
    Q_PROPERTY(QString imageURL MEMBER imageURL)
    Q_PROPERTY(double amount MEMBER amount)
    Q_PROPERTY(qint64 status MEMBER status)
    Q_PROPERTY(QList<QSharedPointer<ItemsModel>> items MEMBER items)
    Q_PROPERTY(QJsonArray chapters MEMBER chapters)
public:
    Q_INVOKABLE planOrderModel() = default;

    QString created_at;
    QString id;
    QString info;
    QString no;
    QString ali_payinfo; // signed by the server, handed unchanged to the payment client
    QString imageURL;
    double amount = 0; // total, yuan
    qint64 status = 0;
    QList<QSharedPointer<ItemsModel>> items;
    QJsonArray chapters;

    QString statusDescription() const;
};
ZT_REGISTER_MODEL(planOrderModel)

// An order in the older server's form (nothing in the app makes one yet). Its logo is a path on
// the resource server; its raw order time is kept as text beside the date.
class QDOrder final : public QDModel
{
    Q_OBJECT
    Q_PROPERTY(QString FOrderId MEMBER FOrderId)
    Q_PROPERTY(QString FGoodsDesc MEMBER FGoodsDesc)
    Q_PROPERTY(QString FGoodsName MEMBER FGoodsName)
    Q_PROPERTY(QString FOrderNo MEMBER FOrderNo)
    Q_PROPERTY(QString FUserId MEMBER FUserId)
    Q_PROPERTY(QString FUserName MEMBER FUserName)
    Q_PROPERTY(qint64 FOrderStatus MEMBER FOrderStatus)
    Q_PROPERTY(qint64 FOrderType MEMBER FOrderType)
    Q_PROPERTY(double FOrderMoney MEMBER FOrderMoney)
    Q_PROPERTY(double FPayPrice MEMBER FPayPrice)
    Q_PROPERTY(qint64 FGoodsNums MEMBER FGoodsNums)
    Q_PROPERTY(QString FServplatId MEMBER FServplatId)
    Q_PROPERTY(QString FOrderTimeStr MEMBER FOrderTimeStr)
    Q_PROPERTY(QDateTime FOrderTime MEMBER FOrderTime)
    Q_PROPERTY(QString FPayTime MEMBER FPayTime)
    Q_PROPERTY(QUrl FGoodslogoUrl MEMBER FGoodslogoUrl)
    Q_PROPERTY(QString FOrderInfo MEMBER FOrderInfo)
    Q_PROPERTY(QString created_at MEMBER created_at)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString info MEMBER info)
    Q_PROPERTY(double money MEMBER money)
    Q_PROPERTY(QString no MEMBER no)
public:
    Q_INVOKABLE QDOrder() = default;

    QString FOrderId;
    QString FGoodsDesc;
    QString FGoodsName;
    QString FOrderNo;
    QString FUserId;
    QString FUserName;
    qint64 FOrderStatus = 0;
    qint64 FOrderType = 0;
    double FOrderMoney = 0;
    double FPayPrice = 0;
    qint64 FGoodsNums = 0;
    QString FServplatId;
    QString FOrderTimeStr; // the reply's "FOrderTime" text
    QDateTime FOrderTime;
    QString FPayTime;
    QUrl FGoodslogoUrl;
    QString FOrderInfo;
    QString created_at;
    QString id;
    QString info;
    double money = 0;
    QString no;

    QString urlPrefix() const override;
    // The order list's texts, and 2 "已取消".
    QString statusDescription() const;

    void afterFill(const QJsonObject &json) override;
};
ZT_REGISTER_MODEL(QDOrder)
