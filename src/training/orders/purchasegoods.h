#pragma once

#include <QList>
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
    // Whether paying for both might pay twice for something: the same plan, bought whole by
    // either, or with a course in common. What a payment still on its way holds.
    bool overlaps(const PurchaseGoods &other) const;
    // Whether both buy the same thing: the same plan whole, or a course of it in common. What a
    // confirmed payment bought stops exactly this: a plan bought whole is not its electives.
    bool buysSameAs(const PurchaseGoods &other) const;
    // Whether everything these goods buy is among `others`: the plan whole among theirs, or each
    // course of it.
    bool within(const QList<PurchaseGoods> &others) const;

    // The stored form; fromVariant() of anything else (an older record's) gives empty goods.
    QVariant toVariant() const;
    static PurchaseGoods fromVariant(const QVariant &stored);
};
