#include "training/orders/unconfirmedpayments.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/notificationcenter.h"
#include "platform/core/settingswrite.h"

#include <QSettings>
#include <QVariantMap>

#include <algorithm>

namespace UnconfirmedPayments {
namespace {

// Order id -> milliseconds since the epoch when the payment was handed over or last reported.
// Older versions read this key alone, so it keeps its form; the goods live beside it.
QString timesKey()
{
    return QStringLiteral("orders/unconfirmedPayments");
}

// Order id -> PurchaseGoods::toVariant(), for the recorded orders whose goods are known.
QString goodsKey()
{
    return QStringLiteral("orders/unconfirmedPaymentGoods");
}

struct Records
{
    QVariantMap times;
    QVariantMap goods;
};

Records read()
{
    const auto settings = AppDirs::settings();
    return {settings->value(timesKey()).toMap(), settings->value(goodsKey()).toMap()};
}

SettingChange change(const QString &key, const QVariantMap &map)
{
    return {key, map.isEmpty() ? std::nullopt : std::optional<QVariant>(map)};
}

// A write the disk refused is taken back in memory too: a record that is not on disk must not
// block or hold anything, nor reach the disk with a later write of another key.
bool write(Records records)
{
    // Goods without a time belong to records gone (an older version may have forgotten them).
    records.goods.removeIf(
        [&records](const QVariantMap::iterator &it) { return !records.times.contains(it.key()); });
    return SettingsWrite::apply(
        {change(timesKey(), records.times), change(goodsKey(), records.goods)});
}

} // namespace

bool record(const QString &orderId, const PurchaseGoods &goods)
{
    if (orderId.isEmpty())
        return false;
    Records records = read();
    records.times.insert(orderId, Clock::nowMSecs());
    if (goods.isEmpty())
        records.goods.remove(orderId);
    else
        records.goods.insert(orderId, goods.toVariant());
    while (records.times.size() > kMaxKept) {
        const auto oldest = std::min_element(records.times.cbegin(), records.times.cend(),
            [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
        records.times.remove(oldest.key());
    }
    return write(records);
}

bool forget(const QString &orderId)
{
    Records records = read();
    if (records.times.remove(orderId) + records.goods.remove(orderId) == 0)
        return true;
    if (!write(records))
        return false;
    NotificationCenter::defaultCenter()->post(QString::fromLatin1(kRecordEndedNotification),
        nullptr, {{QStringLiteral("orderId"), orderId}});
    return true;
}

std::optional<std::chrono::milliseconds> age(const QString &orderId)
{
    if (orderId.isEmpty())
        return std::nullopt;
    const QVariant at = read().times.value(orderId);
    if (!at.isValid())
        return std::nullopt;
    return std::chrono::milliseconds(Clock::nowMSecs() - at.toLongLong());
}

QStringList holding(const PurchaseGoods &goods)
{
    if (goods.isEmpty())
        return {};
    const Records records = read();
    QStringList ids;
    for (auto it = records.times.cbegin(); it != records.times.cend(); ++it) {
        const PurchaseGoods held = PurchaseGoods::fromVariant(records.goods.value(it.key()));
        // A payment of goods not known may have bought these: it holds them as well.
        if (held.isEmpty() || goods.overlaps(held))
            ids.append(it.key());
    }
    return ids;
}

QStringList recorded()
{
    return read().times.keys();
}

PurchaseGoods goodsOf(const QString &orderId)
{
    return PurchaseGoods::fromVariant(read().goods.value(orderId));
}

} // namespace UnconfirmedPayments
