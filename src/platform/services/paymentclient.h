#pragma once

#include <QUrl>
#include <QVariantMap>

#include <functional>

// The payment client: after a payment in the payment application, the app is opened with a URL
// that carries the result. Every opened URL is offered to the client; when it is the return of a
// payment the client started, the client reports the result dictionary.
class PaymentClient
{
public:
    using ResultCallback = std::function<void(const QVariantMap &result)>;

    virtual ~PaymentClient() = default;

    // Answers whether `url` was the return of a payment; `callback` then runs once, on the main
    // thread, with the result (empty when the payment application sent none).
    virtual bool processOrderWithPaymentResult(const QUrl &url, ResultCallback callback) = 0;
};

// No payment application exists on Linux and nothing here starts a payment yet, so no URL is a
// payment's return: a forged one is ignored. (Results that do come are confirmed with the
// server by the order screens, never trusted as they stand.)
class LocalPaymentClient final : public PaymentClient
{
public:
    bool processOrderWithPaymentResult(const QUrl &, ResultCallback) override { return false; }
};
