#include "training/orders/purchasegoods.h"

#include <QVariantMap>

#include <algorithm>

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

bool PurchaseGoods::within(const QList<PurchaseGoods> &others) const
{
    if (isEmpty())
        return false;
    const auto offers = [this, &others](const auto &buys) {
        return std::any_of(others.cbegin(), others.cend(), [this, &buys](const PurchaseGoods &o) {
            return o.planId == planId && o.wholePlan == wholePlan && buys(o);
        });
    };
    if (wholePlan)
        return offers([](const PurchaseGoods &) { return true; });
    return std::all_of(courseIds.cbegin(), courseIds.cend(), [&offers](const QString &id) {
        return offers([&id](const PurchaseGoods &o) { return o.courseIds.contains(id); });
    });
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
