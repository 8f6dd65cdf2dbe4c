#pragma once

// What the order screen tests share: orders as the opener gives them, the server's list of paid
// orders, and the OrderScreen fixture that opens an order's screen on a phone with a payment
// client that answers only when told.
#include "trainingtestsupport.h"

#include "api/model/training.h"
#include "support/waits.h"
#include "training/orders/qdorderviewcontroller.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

using namespace Qt::StringLiterals;

inline const QString kNotification = u"kAliPaySuccNotificationName"_s;
inline const QString kOrderList = u"/api/order_list"_s;

inline QSharedPointer<planOrderModel> makeOrder(
    const QString &id, const QString &payInfo = u"pay"_s)
{
    auto order = QSharedPointer<planOrderModel>::create();
    order->id = id;
    order->no = u"NO-"_s + id;
    order->created_at = u"2024-05-10 10:30:15"_s;
    order->amount = 228.5;
    order->ali_payinfo = payInfo;
    return order;
}

inline QByteArray paidList(const QStringList &ids)
{
    QJsonArray list;
    for (const QString &id : ids)
        list.append(QJsonObject {{u"id"_s, id}, {u"status"_s, 5}});
    return QJsonDocument(QJsonObject {{u"ret"_s, 0}, {u"list"_s, list}}).toJson();
}

struct OrderScreen : TrainingFixture
{
    OrderScreen()
    {
        payment = new FakePaymentClient;
        Services::setPayment(std::unique_ptr<PaymentClient>(payment));
    }
    QDOrderViewController *open(const QSharedPointer<planOrderModel> &order)
    {
        screen = new QDOrderViewController;
        screen->setModel(order);
        screen->setOnPaid([this](bool paid) { results.append(paid); });
        screen->setOnCancle([this] { ++cancels; });
        stack = std::make_unique<PhoneStack>(screen);
        return screen;
    }
    // Runs the payment checks until the screen reports, moving the clock to each one.
    void runChecks()
    {
        QSignalSpy checked(screen, &QDOrderViewController::paymentChecked);
        for (int i = 0; i < int(QDOrderViewController::kConfirmChecks.size()) && results.isEmpty();
             ++i) {
            Clock::advance(i == 0 ? QDOrderViewController::kConfirmChecks[0]
                                  : QDOrderViewController::kConfirmChecks[size_t(i)]
                        - QDOrderViewController::kConfirmChecks[size_t(i) - 1]);
            QVERIFY(checked.size() > i || checked.wait(TestWaits::kTryMs));
        }
    }

    FakePaymentClient *payment = nullptr;
    QDOrderViewController *screen = nullptr;
    std::unique_ptr<PhoneStack> stack;
    QList<bool> results;
    int cancels = 0;
};
