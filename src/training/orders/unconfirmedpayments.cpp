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

// Order id -> {"at": milliseconds since the epoch when the server was heard to list it paid,
// "goods": PurchaseGoods::toVariant(), absent when not known}.
QString settledKey()
{
    return QStringLiteral("orders/settledPayments");
}

QString atKey()
{
    return QStringLiteral("at");
}

QString boughtGoodsKey()
{
    return QStringLiteral("goods");
}

struct Records
{
    QVariantMap times;
    QVariantMap goods;
    QVariantMap settled;
};

Records read()
{
    const auto settings = AppDirs::settings();
    return {settings->value(timesKey()).toMap(), settings->value(goodsKey()).toMap(),
        settings->value(settledKey()).toMap()};
}

// Drops the oldest of `map` beyond kMaxKept, each entry's time read by `at`.
template<class At> void bound(QVariantMap &map, At at)
{
    while (map.size() > kMaxKept) {
        const auto oldest = std::min_element(map.cbegin(), map.cend(),
            [&at](const QVariant &a, const QVariant &b) { return at(a) < at(b); });
        map.remove(oldest.key());
    }
}

qint64 settledAt(const QVariant &entry)
{
    return entry.toMap().value(atKey()).toLongLong();
}

PurchaseGoods settledGoods(const QVariant &entry)
{
    return PurchaseGoods::fromVariant(entry.toMap().value(boughtGoodsKey()));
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
    return SettingsWrite::apply({change(timesKey(), records.times),
        change(goodsKey(), records.goods), change(settledKey(), records.settled)});
}

void postEnded(const QString &orderId)
{
    NotificationCenter::defaultCenter()->post(QString::fromLatin1(kRecordEndedNotification),
        nullptr, {{QStringLiteral("orderId"), orderId}});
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
    bound(records.times, [](const QVariant &at) { return at.toLongLong(); });
    return write(records);
}

bool forget(const QString &orderId)
{
    Records records = read();
    if (records.times.remove(orderId) + records.goods.remove(orderId) == 0)
        return true;
    if (!write(records))
        return false;
    postEnded(orderId);
    return true;
}

bool settle(const QString &orderId, const PurchaseGoods &goods)
{
    if (orderId.isEmpty())
        return false;
    Records records = read();
    const bool wasRecorded = records.times.contains(orderId);
    if (!wasRecorded && records.settled.contains(orderId))
        return true; // another screen of the order heard the server first
    const PurchaseGoods recordGoods = PurchaseGoods::fromVariant(records.goods.value(orderId));
    const PurchaseGoods boughtGoods = recordGoods.isEmpty() ? goods : recordGoods;
    QVariantMap entry {{atKey(), Clock::nowMSecs()}};
    if (!boughtGoods.isEmpty())
        entry.insert(boughtGoodsKey(), boughtGoods.toVariant());
    records.times.remove(orderId);
    records.goods.remove(orderId);
    records.settled.insert(orderId, entry);
    bound(records.settled, settledAt);
    if (!write(records))
        return false;
    if (wasRecorded)
        postEnded(orderId);
    return true;
}

QStringList bought(const PurchaseGoods &goods)
{
    QStringList ids;
    const QVariantMap settled = read().settled;
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        if (goods.buysSameAs(settledGoods(it.value())))
            ids.append(it.key());
    }
    return ids;
}

QStringList settled()
{
    return read().settled.keys();
}

void offeredAgain(const PurchaseGoods &goods, qint64 shownAt)
{
    Records records = read();
    const qint64 grace = std::chrono::milliseconds(kGrace).count();
    const qsizetype ended = records.settled.removeIf([&](const QVariantMap::iterator &it) {
        return settledAt(it.value()) + grace <= shownAt
            && goods.buysSameAs(settledGoods(it.value()));
    });
    // A disk that refuses it keeps them bought a while longer: a later offer ends them.
    if (ended > 0)
        write(records);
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
