// Training plans of an internal account: plan list and detail, unlocking offline or by card,
// exams with their paper, answers, marks and submission, and the orders that buy plans or
// courses. State is kept per login name for the run.
#pragma once

#include "apiroutes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class CourseApi;

class TrainingApi final
{
public:
    TrainingApi(const QJsonObject &data, const CourseApi &courses);

    void addRoutes(ServerRoutes &routes);

    // The payment service's stand-in (outside the API): `payInfo` is an order's payment text;
    // the order it names ("out_trade_no") is marked paid, as the real service tells the
    // product's server, and its plan or courses are unlocked. Answers the return URL of
    // `scheme`: "SCHEME://safepay/?resultStatus=9000&memo=...&result=ORDER_NO" (4000 for an
    // unknown or already paid order).
    QString pay(const QString &payInfo, const QString &scheme);

private:
    struct Attempt
    {
        bool open = false;
        qint64 beganMs = 0;
        QHash<QString, QString> answers; // question id -> answer
        QHash<QString, int> marks; // question id -> mark
    };
    struct Learner
    {
        QHash<QString, int> planStatus; // plan id -> status, when changed
        QHash<QString, QJsonObject> exams; // exam id -> exam as the learner sees it
        QHash<QString, Attempt> attempts; // paper id -> attempt
        QJsonArray orders;
        QHash<QString, QStringList> boughtCourses; // plan id -> course ids bought
    };

    Learner &learner(const QString &login);
    QJsonObject planFor(const QJsonObject &plan, const QString &login) const;
    QJsonObject examFor(const QJsonObject &exam, const QString &login) const;
    QJsonObject findExam(const QString &examId) const;
    QString examOfPaper(const QString &paperId) const;
    QJsonObject newOrder(const QString &login, const QString &planId, const QJsonArray &items,
        const QStringList &courseIds, const QString &info, const QString &image);

    QJsonObject planList(const ApiRequest &request) const;
    QJsonObject planInfo(const ApiRequest &request) const;
    QJsonObject paperInfo(const ApiRequest &request);
    QJsonObject answerQuestion(const ApiRequest &request);
    QJsonObject submitPaper(const ApiRequest &request);
    QJsonObject examStatus(const ApiRequest &request);
    QJsonObject offlinePay(const ApiRequest &request);
    QJsonObject cardPay(const ApiRequest &request);
    QJsonObject createPlanOrder(const ApiRequest &request);
    QJsonObject createCourseOrder(const ApiRequest &request);
    QJsonObject deleteOrder(const ApiRequest &request);
    QJsonObject orderList(const ApiRequest &request);

    const CourseApi &m_courses;
    QJsonArray m_plans;
    QJsonObject m_papers; // exam id -> paper with the correct answers
    QJsonArray m_cards;
    QJsonObject m_seedOrders; // login -> orders
    QHash<QString, Learner> m_learners;
    int m_nextOrder = 3001;
};
