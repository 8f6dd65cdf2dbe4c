#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class PostConnections;

// The payment client. An order is paid with the payment text that the server signed for it;
// the result is a dictionary whose "resultStatus" says how it went (9000 paid, 8000 still being
// processed, 6004 not known (the service may have paid), 6001 cancelled by the learner, 6002 no
// connection to the payment service, 4000 and others failed), with "memo" (a text for people)
// and "result" (the service's own text) beside it.
//
// A result is only what the payment side says: whether an order is paid is the server's word.
//
// A payment can also come back as a URL of the return scheme the payment was started with:
//
//   kivanto://safepay/?resultStatus=9000&memo=...&result=...
//
// (host "safepay", query values percent-encoded, other keys ignored, at most kMaxReturnLength
// characters). Every URL the app is asked to open is offered here.
class PaymentClient
{
public:
    using ResultCallback = std::function<void(const QVariantMap &result)>;
    static constexpr int kPaid = 9000;
    static constexpr int kFailed = 4000;
    static constexpr int kCancelled = 6001;
    static constexpr int kNoConnection = 6002;
    static constexpr int kUnknown = 6004;
    static constexpr int kPending = 8000;
    static constexpr qsizetype kMaxReturnLength = 4096;

    virtual ~PaymentClient() = default;

    // Pays `orderString` (passed on unchanged, never logged); the payment returns through
    // `scheme`. `callback` runs exactly once, on the main thread, after this call returned.
    virtual void payOrder(
        const QString &orderString, const QString &scheme, ResultCallback callback)
        = 0;
    // Answers whether `url` is a payment's return; `callback` then runs once, on the main
    // thread, with the result it carries.
    virtual bool processOrderWithPaymentResult(const QUrl &url, ResultCallback callback) = 0;

    // The result a return URL of `scheme` carries, or nothing when `url` is no such return.
    static std::optional<QVariantMap> readReturn(const QUrl &url, const QString &scheme);
    // "resultStatus" of a result as an integer: a number, or a text of digits; 0 otherwise.
    static int resultStatus(const QVariantMap &result);
    // Whether the money may have gone with a result of `status`: paid, pending or not known.
    static bool mayHavePaid(int status);
};

// The payment client of this desktop. No payment application exists here: unless a payment
// service is configured (setting "services/payment", an http(s) URL), every payment fails at
// once. With one, the client shows a cashier of its own (what is paid, the amount, "取消" and
// "支付"); "支付" posts the payment text to the service as the form field "payinfo", and the
// service answers with the return URL (above) for the payment's scheme. The post goes once:
// when it failed after it was sent (the connection closed before the answer, or the answer
// never came) the result is 6004, since the service may have paid; 6002 only when it never left.
// It never leaves on a connection that sat idle long enough for the service to be closing it
// (PostConnections), which the service would never have seen and which would still read 6004.
class LocalPaymentClient final : public PaymentClient
{
public:
    static constexpr char kServiceSetting[] = "services/payment";
    static constexpr int kTimeoutMs = 20'000;
    static constexpr qsizetype kMaxReplyBytes = kMaxReturnLength;

    LocalPaymentClient();
    ~LocalPaymentClient() override;

    void payOrder(
        const QString &orderString, const QString &scheme, ResultCallback callback) override;
    bool processOrderWithPaymentResult(const QUrl &url, ResultCallback callback) override;

    // The scheme of the app's payment returns.
    static QString returnScheme();
    // The amount a payment text names ("total_fee"), for the cashier; empty when it names none.
    static QString amountOf(const QString &orderString);
    static QString subjectOf(const QString &orderString);

private:
    void send(const QUrl &service, const QString &orderString, const QString &scheme,
        ResultCallback callback);

    // Context of the client's replies and alerts: they end with the client.
    std::unique_ptr<QObject> m_context;
    PostConnections *m_posts = nullptr;
};
