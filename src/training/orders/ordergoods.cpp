#include "training/orders/ordergoods.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/settingswrite.h"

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

// A write the disk refused leaves the list as it was, in memory too: an order whose goods are not
// on disk is not known by them in this run either, as it would not be after a restart.
void write(const QVariantMap &orders)
{
    SettingsWrite::apply(
        {{key(), orders.isEmpty() ? std::nullopt : std::optional<QVariant>(orders)}});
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
