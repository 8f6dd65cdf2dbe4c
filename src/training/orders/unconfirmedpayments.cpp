#include "training/orders/unconfirmedpayments.h"

#include "platform/core/appdirs.h"
#include "platform/core/clock.h"

#include <QSettings>
#include <QVariantMap>

#include <algorithm>

namespace UnconfirmedPayments {
namespace {

QString key()
{
    return QStringLiteral("orders/unconfirmedPayments");
}

// Order id -> milliseconds since the epoch when the payment side said paid.
QVariantMap read()
{
    return AppDirs::settings()->value(key()).toMap();
}

void write(const QVariantMap &records)
{
    auto settings = AppDirs::settings();
    if (records.isEmpty())
        settings->remove(key());
    else
        settings->setValue(key(), records);
    settings->sync();
}

} // namespace

void record(const QString &orderId)
{
    if (orderId.isEmpty())
        return;
    QVariantMap records = read();
    records.insert(orderId, Clock::nowMSecs());
    while (records.size() > kMaxKept) {
        const auto oldest = std::min_element(records.cbegin(), records.cend(),
            [](const QVariant &a, const QVariant &b) { return a.toLongLong() < b.toLongLong(); });
        records.remove(oldest.key());
    }
    write(records);
}

void forget(const QString &orderId)
{
    QVariantMap records = read();
    if (records.remove(orderId) > 0)
        write(records);
}

std::optional<std::chrono::milliseconds> age(const QString &orderId)
{
    if (orderId.isEmpty())
        return std::nullopt;
    const QVariant at = read().value(orderId);
    if (!at.isValid())
        return std::nullopt;
    return std::chrono::milliseconds(Clock::nowMSecs() - at.toLongLong());
}

} // namespace UnconfirmedPayments
