#include "training/orders/ordergoods.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"

#include <QSettings>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace OrderGoods {
namespace {

// Order id -> PurchaseGoods::toVariant() with the time of the order's creation beside it (for
// the bound).
QString key()
{
    return u"orders/goods"_s;
}

QString madeAtKey()
{
    return u"made_at"_s;
}

void write(const QVariantMap &orders)
{
    auto settings = AppDirs::settings();
    if (orders.isEmpty())
        settings->remove(key());
    else
        settings->setValue(key(), orders);
    settings->sync();
}

} // namespace

void remember(const QString &orderId, const PurchaseGoods &goods)
{
    if (orderId.isEmpty() || goods.isEmpty())
        return;
    QVariantMap orders = AppDirs::settings()->value(key()).toMap();
    QVariantMap stored = goods.toVariant().toMap();
    stored.insert(madeAtKey(), Clock::nowMSecs());
    orders.insert(orderId, stored);
    while (orders.size() > kMaxKept) {
        // The oldest other one: never the order just made, also when the clock stood still.
        QString oldest;
        qint64 oldestAt = 0;
        for (auto it = orders.cbegin(); it != orders.cend(); ++it) {
            const qint64 at = it.value().toMap().value(madeAtKey()).toLongLong();
            if (it.key() != orderId && (oldest.isEmpty() || at < oldestAt)) {
                oldest = it.key();
                oldestAt = at;
            }
        }
        orders.remove(oldest);
    }
    write(orders);
}

PurchaseGoods of(const QString &orderId)
{
    if (orderId.isEmpty())
        return {};
    return PurchaseGoods::fromVariant(AppDirs::settings()->value(key()).toMap().value(orderId));
}

void forget(const QString &orderId)
{
    QVariantMap orders = AppDirs::settings()->value(key()).toMap();
    if (orders.remove(orderId) > 0)
        write(orders);
}

} // namespace OrderGoods
