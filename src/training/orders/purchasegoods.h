#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// What one purchase on a plan's detail buys: the plan whole (its plan order or its activation),
// or some of its elective courses by their "entity_id", which the server knows only within the
// plan ("create_course_order" names them with the plan).
struct PurchaseGoods
{
    QString planId;
    bool wholePlan = false;
    QStringList courseIds;

    bool isEmpty() const { return planId.isEmpty() || (!wholePlan && courseIds.isEmpty()); }
    // Whether paying for both would pay twice for something: the same plan, bought whole by
    // either, or with a course in common.
    bool overlaps(const PurchaseGoods &other) const;

    // The stored form; fromVariant() of anything else (an older record's) gives empty goods.
    QVariant toVariant() const;
    static PurchaseGoods fromVariant(const QVariant &stored);
};
