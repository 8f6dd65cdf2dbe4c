#pragma once

#include <QtGlobal>

// What the plan detail's pay button does, decided from the plan and the learner's choice alone
// (no screen, no server), so every case can be checked in one table.
namespace PayDecision {

enum class Action {
    Nothing,
    OfflineUnlock, // "offline_pay"
    ActivationCard, // the card alert
    ChooseActivation, // "选择激活方式": card or plan order
    PlanOrder, // "create_plan_order", then the order screen
    ConfirmCourseOrder, // "确认生成订单？", then "create_course_order" and the order screen
    DirectCourseOrder, // "create_course_order" without an order screen
    NoMobilePath, // "该计划不支付手机激活或购买，请到网页操作后再于手机上学习"
    AlreadyActive, // "课程已激活"
    ChooseCoursesFirst, // "请先勾选课程"
};

struct Input
{
    qint64 status = 0; // the plan's: 1 not activated, 2 and 3 in study, 5 closed
    qint64 payMethod = 0; // 0 plan order, 1 course order, 2 card, 3 card or order, 4 offline
    bool courseStatus = false; // whether the plan's courses are active on the detail
    qsizetype selectedCount = 0; // elective courses ticked
    bool hasElectives = false; // the plan offers elective courses
    double balance = 0; // the learner's account balance
    double selectedSum = 0; // the ticked courses' fees
};

Action decide(const Input &input);

} // namespace PayDecision
