#include "training/orders/unconfirmedpayments.h"

#include "api/net/qdnetbase.h"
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

// Order id -> the login name of the account whose order it is, for the recorded orders of a
// known account. A record without one (an older version's) counts for whoever is signed in.
QString ownersKey()
{
    return QStringLiteral("orders/unconfirmedPaymentOwners");
}

// Order id -> {"at": milliseconds since the epoch when the server was heard to list it paid,
// "goods": PurchaseGoods::toVariant(), absent when not known, "owner": the account's login name,
// absent in an older version's entry, "offered": the PurchaseGoods::toVariant() of the goods a
// plan loaded kGrace after "at" or later still offered, kept only while "goods" are not known}.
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

QString settledOwnerKey()
{
    return QStringLiteral("owner");
}

QString offeredKey()
{
    return QStringLiteral("offered");
}

struct Records
{
    QVariantMap times;
    QVariantMap goods;
    QVariantMap owners;
    QVariantMap settled;
};

Records read()
{
    const auto settings = AppDirs::settings();
    return {settings->value(timesKey()).toMap(), settings->value(goodsKey()).toMap(),
        settings->value(ownersKey()).toMap(), settings->value(settledKey()).toMap()};
}

// Whether a record of `recordOwner` counts for the learner signed in now: their own, or one that
// names nobody.
bool isMine(const QString &recordOwner)
{
    return recordOwner.isEmpty() || recordOwner == owner();
}

bool isMineRecorded(const Records &records, const QString &orderId)
{
    return records.times.contains(orderId) && isMine(records.owners.value(orderId).toString());
}

bool isMineSettled(const QVariant &entry)
{
    return isMine(entry.toMap().value(settledOwnerKey()).toString());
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

QList<PurchaseGoods> offeredSince(const QVariant &entry)
{
    QList<PurchaseGoods> offered;
    for (const QVariant &each : entry.toMap().value(offeredKey()).toList())
        offered << PurchaseGoods::fromVariant(each);
    return offered;
}

SettingChange change(const QString &key, const QVariantMap &map)
{
    return {key, map.isEmpty() ? std::nullopt : std::optional<QVariant>(map)};
}

// A write the disk refused is taken back in memory too: a record that is not on disk must not
// block or hold anything, nor reach the disk with a later write of another key.
bool write(Records records)
{
    // Goods and owners without a time belong to records gone (an older version may have
    // forgotten them).
    const auto gone
        = [&records](const QVariantMap::iterator &it) { return !records.times.contains(it.key()); };
    records.goods.removeIf(gone);
    records.owners.removeIf(gone);
    return SettingsWrite::apply(
        {change(timesKey(), records.times), change(goodsKey(), records.goods),
            change(ownersKey(), records.owners), change(settledKey(), records.settled)});
}

void postEnded(const QString &orderId)
{
    NotificationCenter::defaultCenter()->post(QString::fromLatin1(kRecordEndedNotification),
        nullptr, {{QStringLiteral("orderId"), orderId}});
}

// The bought orders of the learner signed in now whose entries `keep` accepts.
template<typename Keep> QStringList mySettled(Keep keep)
{
    QStringList ids;
    const QVariantMap settled = read().settled;
    for (auto it = settled.cbegin(); it != settled.cend(); ++it) {
        if (isMineSettled(it.value()) && keep(it.value()))
            ids.append(it.key());
    }
    return ids;
}

} // namespace

QString owner()
{
    return QDNetBase::internalLoginName();
}

bool record(const QString &orderId, const PurchaseGoods &goods)
{
    return recordFor(owner(), orderId, goods);
}

bool recordFor(const QString &account, const QString &orderId, const PurchaseGoods &goods)
{
    if (orderId.isEmpty())
        return false;
    Records records = read();
    records.times.insert(orderId, Clock::nowMSecs());
    if (account.isEmpty())
        records.owners.remove(orderId);
    else
        records.owners.insert(orderId, account);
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
    if (records.times.remove(orderId) + records.goods.remove(orderId)
            + records.owners.remove(orderId)
        == 0)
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
    // The learner who paid, also when another is signed in by the time the server is heard; else
    // the one whose order list the server named it in.
    const QString recordOwner = records.owners.value(orderId).toString();
    const QString boughtBy = recordOwner.isEmpty() ? owner() : recordOwner;
    QVariantMap entry {{atKey(), Clock::nowMSecs()}};
    if (!boughtGoods.isEmpty())
        entry.insert(boughtGoodsKey(), boughtGoods.toVariant());
    if (!boughtBy.isEmpty())
        entry.insert(settledOwnerKey(), boughtBy);
    records.times.remove(orderId);
    records.goods.remove(orderId);
    records.owners.remove(orderId);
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
    return mySettled(
        [&goods](const QVariant &entry) { return goods.buysSameAs(settledGoods(entry)); });
}

QStringList mayHaveBought(const PurchaseGoods &goods)
{
    return mySettled([&goods](const QVariant &entry) {
        return settledGoods(entry).isEmpty() && !goods.within(offeredSince(entry));
    });
}

QStringList settled()
{
    return mySettled([](const QVariant &) { return true; });
}

void offeredAgain(const PurchaseGoods &goods, qint64 shownAt)
{
    if (goods.isEmpty())
        return;
    Records records = read();
    const qint64 grace = std::chrono::milliseconds(kGrace).count();
    bool changed = false;
    for (auto it = records.settled.begin(); it != records.settled.end();) {
        if (!isMineSettled(it.value()) || settledAt(it.value()) + grace > shownAt) {
            ++it;
            continue;
        }
        const PurchaseGoods boughtGoods = settledGoods(it.value());
        if (boughtGoods.isEmpty()) {
            // What it bought is not known: these goods at least were not among it.
            if (!goods.within(offeredSince(it.value()))) {
                QVariantMap entry = it.value().toMap();
                QVariantList stored = entry.value(offeredKey()).toList();
                stored << goods.toVariant();
                entry.insert(offeredKey(), stored);
                it.value() = entry;
                changed = true;
            }
            ++it;
        } else if (goods.buysSameAs(boughtGoods)) {
            it = records.settled.erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    // A disk that refuses it keeps them bought a while longer: a later offer ends them.
    if (changed)
        write(records);
}

std::optional<std::chrono::milliseconds> age(const QString &orderId)
{
    if (orderId.isEmpty())
        return std::nullopt;
    const Records records = read();
    if (!isMineRecorded(records, orderId))
        return std::nullopt;
    return std::chrono::milliseconds(Clock::nowMSecs() - records.times.value(orderId).toLongLong());
}

QStringList holding(const PurchaseGoods &goods)
{
    if (goods.isEmpty())
        return {};
    const Records records = read();
    QStringList ids;
    for (auto it = records.times.cbegin(); it != records.times.cend(); ++it) {
        if (!isMineRecorded(records, it.key()))
            continue;
        const PurchaseGoods held = PurchaseGoods::fromVariant(records.goods.value(it.key()));
        // A payment of goods not known may have bought these: it holds them as well.
        if (held.isEmpty() || goods.overlaps(held))
            ids.append(it.key());
    }
    return ids;
}

QStringList recorded()
{
    const Records records = read();
    QStringList ids;
    for (auto it = records.times.cbegin(); it != records.times.cend(); ++it) {
        if (isMineRecorded(records, it.key()))
            ids.append(it.key());
    }
    return ids;
}

PurchaseGoods goodsOf(const QString &orderId)
{
    return PurchaseGoods::fromVariant(read().goods.value(orderId));
}

} // namespace UnconfirmedPayments
