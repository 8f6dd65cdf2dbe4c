#include "training/orders/ordergoods.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/core/settingswrite.h"
#include "platform/storage/storeretry.h"

#include <QSet>
#include <QSettings>
#include <QVariantMap>

#include <optional>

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

// What the disk refused to take, for the settings file it belongs to (another data folder has
// orders of its own). The orders exist on the server whatever the disk says, so what they buy is
// kept here, not taken back, and applied to what the disk holds until a write takes it.
struct Unstored
{
    QString file;
    QVariantMap added; // order id -> stored form
    QSet<QString> removed;

    bool isEmpty() const { return added.isEmpty() && removed.isEmpty(); }
};

// Writes the kept changes once the disk has room again (after any write the store takes, else
// on the app's clock), not only with the next order: the orders may never be touched again in
// this run, and the next one would not know what they buy. Made once and never destroyed, so
// nothing of it runs among the statics at the process's end.
StoreRetry &retry()
{
    static StoreRetry *const kept = new StoreRetry([] { return store(); });
    return *kept;
}

// The changes kept for the settings in use.
Unstored &unstored()
{
    static Unstored kept;
    const QString file = AppDirs::settingsFile();
    if (kept.file != file) {
        kept = Unstored {file, {}, {}};
        retry().disarm(); // what waited belongs to the other folder's orders
    }
    return kept;
}

QVariantMap current()
{
    QVariantMap orders = AppDirs::settings()->value(key()).toMap();
    const Unstored &kept = unstored();
    for (auto it = kept.added.cbegin(); it != kept.added.cend(); ++it)
        orders.insert(it.key(), it.value());
    for (const QString &id : kept.removed)
        orders.remove(id);
    return orders;
}

// The list with the kept changes; they are dropped once the disk has it. A refused write leaves
// the settings as they were (SettingsWrite takes the value back from QSettings' shared memory).
void write()
{
    const QVariantMap orders = current();
    if (SettingsWrite::apply(
            {{key(), orders.isEmpty() ? std::nullopt : std::optional<QVariant>(orders)}})) {
        unstored() = Unstored {AppDirs::settingsFile(), {}, {}};
        retry().disarm();
        return;
    }
    retry().arm();
}

void remove(const QString &orderId)
{
    Unstored &kept = unstored();
    kept.added.remove(orderId);
    kept.removed.insert(orderId);
}

} // namespace

void remember(const QString &orderId, const PurchaseGoods &goods)
{
    if (orderId.isEmpty() || goods.isEmpty())
        return;
    QVariantMap stored = goods.toVariant().toMap();
    stored.insert(madeAtKey(), Clock::nowMSecs());
    retry().startOver(); // the learner is at work: the next try comes soon
    unstored().removed.remove(orderId);
    unstored().added.insert(orderId, stored);
    QVariantMap orders = current();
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
        remove(oldest);
    }
    write();
}

PurchaseGoods of(const QString &orderId)
{
    if (orderId.isEmpty())
        return {};
    store();
    return PurchaseGoods::fromVariant(current().value(orderId));
}

void forget(const QString &orderId)
{
    if (current().contains(orderId))
        remove(orderId);
    store();
}

bool store()
{
    if (!unstored().isEmpty())
        write();
    return unstored().isEmpty();
}

} // namespace OrderGoods
