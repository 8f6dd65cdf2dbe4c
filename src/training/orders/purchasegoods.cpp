#include "training/orders/purchasegoods.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

bool PurchaseGoods::overlaps(const PurchaseGoods &other) const
{
    if (isEmpty() || other.isEmpty() || planId != other.planId)
        return false;
    if (wholePlan || other.wholePlan)
        return true;
    for (const QString &id : courseIds) {
        if (other.courseIds.contains(id))
            return true;
    }
    return false;
}

bool PurchaseGoods::buysSameAs(const PurchaseGoods &other) const
{
    if (isEmpty() || other.isEmpty() || planId != other.planId || wholePlan != other.wholePlan)
        return false;
    if (wholePlan)
        return true;
    for (const QString &id : courseIds) {
        if (other.courseIds.contains(id))
            return true;
    }
    return false;
}

QVariant PurchaseGoods::toVariant() const
{
    return QVariantMap {
        {u"plan_id"_s, planId}, {u"whole_plan"_s, wholePlan}, {u"course_list"_s, courseIds}};
}

PurchaseGoods PurchaseGoods::fromVariant(const QVariant &stored)
{
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    const QVariantMap map = stored.toMap();
    PurchaseGoods goods;
    goods.planId = map.value(u"plan_id"_s).toString();
    goods.wholePlan = map.value(u"whole_plan"_s).toBool();
    goods.courseIds = map.value(u"course_list"_s).toStringList();
    return goods;
}
