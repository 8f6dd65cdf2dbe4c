/*
 * Implements the static helpers that read a payment's return URL and its status, and the desktop
 * client that confirms a payment in a cashier alert of its own and posts the payment text to the
 * configured service. payOrder checks the service setting and shows the alert; on the pay button
 * it hands off to send, which posts once through PostConnections and maps the reply, or its
 * failure, onto a result dictionary. Failures decided before any post are answered through
 * answerLater on a later event-loop turn, while the service's answer is delivered from the reply's
 * finished handler. Alerts and replies hang off m_context.
 */
#include "platform/services/paymentclient.h"

#include "platform/core/appdirs.h"
#include "platform/network/postconnections.h"
#include "platform/network/postonce.h"
#include "platform/ui/alertview.h"

#include <QCoreApplication>
#include <QNetworkReply>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QUrlQuery>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Builds a result of the same shape a return URL yields, with "result" empty because no service
// text exists for an outcome decided locally.
QVariantMap resultOf(int status, const QString &memo)
{
    return {{u"resultStatus"_s, status}, {u"memo"_s, memo}, {u"result"_s, QString()}};
}

// Runs `callback` with `result` on the next turn of the event loop, so a caller never hears
// back from inside its own call.
void answerLater(PaymentClient::ResultCallback callback, const QVariantMap &result)
{
    if (!callback)
        return;
    // Queued with the application object as context, so the callback runs on the main thread's
    // loop after the current call has returned; callback and result are captured by value.
    QTimer::singleShot(0, QCoreApplication::instance(),
        [callback = std::move(callback), result] { callback(result); });
}

// One `key="value"` pair of a payment text (values may also come unquoted).
QString orderField(const QString &orderString, const QString &key)
{
    // The first pair whose trimmed key matches wins, e.g. subject="Course"&total_fee="12.00" gives
    // 12.00 for total_fee and an empty string for a key that never appears.
    const QStringList pairs = orderString.split(u'&');
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(u'=');
        // equals <= 0 skips both pairs without '=' and pairs whose key is empty, such as "=x".
        if (equals <= 0 || pair.left(equals).trimmed() != key)
            continue;
        QString value = pair.mid(equals + 1).trimmed();
        // Only one pair of surrounding quotes is stripped; a lone quote, or a value that is just
        // one quote, stays as it is.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

std::optional<QVariantMap> PaymentClient::readReturn(const QUrl &url, const QString &scheme)
{
    // Scheme and host are compared case-insensitively and the encoded length is capped; a URL
    // failing any check is no return at all, which makes processOrderWithPaymentResult answer
    // false.
    if (!url.isValid() || url.scheme().compare(scheme, Qt::CaseInsensitive) != 0
        || url.host().compare(u"safepay"_s, Qt::CaseInsensitive) != 0
        || url.toEncoded().size() > kMaxReturnLength)
        return std::nullopt;
    const QUrlQuery query(url);
    QVariantMap result;
    // Only the three known keys are copied, fully decoded; a missing key is left out rather than
    // set empty, so a matching URL with no query still yields a present but empty result.
    for (const QString &key : {u"resultStatus"_s, u"memo"_s, u"result"_s}) {
        if (query.hasQueryItem(key))
            result.insert(key, query.queryItemValue(key, QUrl::FullyDecoded));
    }
    return result;
}

int PaymentClient::resultStatus(const QVariantMap &result)
{
    const QVariant value = result.value(u"resultStatus"_s);
    // Dispatches on the stored type rather than on convertibility, so a bool or a nested map
    // yields 0 even though QVariant could convert it.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // Truncated toward zero, as a number's integer value is; absurd values are no status.
        return std::abs(number) < 1e9 ? int(number) : 0;
    }
    case QMetaType::QString: {
        bool ok = false;
        // Surrounding whitespace is ignored but the rest must be a whole integer: " 9000 " gives
        // 9000, while "9000.0" or "9000abc" give 0.
        const int number = value.toString().trimmed().toInt(&ok);
        return ok ? number : 0;
    }
    default:
        return 0;
    }
}

bool PaymentClient::mayHavePaid(int status)
{
    // Any other status, including 0 from an unreadable result, reads as not paid.
    return status == kPaid || status == kPending || status == kUnknown;
}

LocalPaymentClient::LocalPaymentClient()
    : m_context(std::make_unique<QObject>())
{ }

LocalPaymentClient::~LocalPaymentClient() = default;

QString LocalPaymentClient::returnScheme()
{
    return u"kivanto"_s;
}

QString LocalPaymentClient::amountOf(const QString &orderString)
{
    return orderField(orderString, u"total_fee"_s);
}

QString LocalPaymentClient::subjectOf(const QString &orderString)
{
    return orderField(orderString, u"subject"_s);
}

void LocalPaymentClient::payOrder(
    const QString &orderString, const QString &scheme, ResultCallback callback)
{
    const QUrl service(
        AppDirs::settings()->value(QLatin1String(kServiceSetting)).toString(), QUrl::StrictMode);
    const bool configured = service.isValid()
        && (service.scheme() == u"http"_s || service.scheme() == u"https"_s)
        && !service.host().isEmpty();
    // An unconfigured service or an empty payment text fails before any alert, still through
    // answerLater, so the callback never runs inside payOrder.
    if (!configured || orderString.isEmpty()) {
        answerLater(std::move(callback), resultOf(kFailed, u"本机没有可用的支付服务"_s));
        return;
    }
    const QString subject = subjectOf(orderString);
    const QString amount = amountOf(orderString);
    QStringList lines;
    if (!subject.isEmpty())
        lines << u"商品：%1"_s.arg(subject);
    // The amount line is always shown, with a generic text when no total_fee is named; the subject
    // line only when the text names a subject.
    lines << (amount.isEmpty() ? u"金额：以订单为准"_s : u"金额：¥%1"_s.arg(amount));
    AlertView::showAlert(u"知途收银台"_s, lines.join(u'\n'), u"取消"_s, {u"支付"_s},
        m_context.get(),
        [this, service, orderString, scheme, callback = std::move(callback)](int index) mutable {
            // Any index but 1 counts as cancelled, covering the cancel button and any other way
            // the alert ends.
            if (index != 1) {
                answerLater(std::move(callback), resultOf(kCancelled, u"已取消支付"_s));
                return;
            }
            send(service, orderString, scheme, std::move(callback));
        });
}

void LocalPaymentClient::send(
    const QUrl &service, const QString &orderString, const QString &scheme, ResultCallback callback)
{
    // Created on the first post and parented to m_context, so it is released together with the
    // client.
    if (!m_posts)
        m_posts = new PostConnections(m_context.get());
    QNetworkRequest request(service);
    request.setHeader(
        QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The transfer timeout limits how long the transfer may stall, not the total duration of the
    // request.
    request.setTransferTimeout(kTimeoutMs);
    // Every character but the unreserved ones encoded, so "+", "&" and "=" in the signed text
    // arrive as they are.
    const QByteArray body = "payinfo=" + QUrl::toPercentEncoding(orderString)
        + "&scheme=" + QUrl::toPercentEncoding(scheme);
    QNetworkReply *reply = m_posts->post(request, body);
    // Once the request is out, a failure cannot say whether the service acted on it.
    auto sent = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [sent] { *sent = true; });
    // The answer is one short URL; anything longer is no answer of the service.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, m_context.get(),
        [reply, scheme, sent, callback = std::move(callback)]() mutable {
            reply->deleteLater();
            // Reads one byte beyond the limit so an over-long body fails the size check instead of
            // being cut down to an acceptable length.
            const QByteArray body = reply->read(kMaxReplyBytes + 1).trimmed();
            std::optional<QVariantMap> result;
            if (reply->error() == QNetworkReply::NoError && body.size() <= kMaxReplyBytes)
                result = readReturn(QUrl::fromEncoded(body, QUrl::StrictMode), scheme);
            if (!result) {
                // An error-free reply that is not a return is a plain failure. With an error, a
                // request that was already sent reads unknown, e.g. a reply aborted for size after
                // requestSent gives 6004. So does one that PostOnce reports as closed before the
                // reply; only a request that never left gives 6002.
                if (reply->error() == QNetworkReply::NoError)
                    result = resultOf(kFailed, u"支付服务的回复无法识别"_s);
                else if (*sent || PostOnce::closedBeforeReply(reply))
                    result = resultOf(kUnknown, u"支付结果未知，请稍后在订单列表中查看"_s);
                else
                    result = resultOf(kNoConnection, u"无法连接支付服务"_s);
            }
            // Runs straight from the finished signal, which always comes after payOrder has
            // returned; if the client is destroyed first, the m_context connection drops the
            // answer.
            if (callback)
                callback(*result);
        });
}

bool LocalPaymentClient::processOrderWithPaymentResult(const QUrl &url, ResultCallback callback)
{
    // Only returns of the app's own scheme are accepted; the callback runs synchronously here,
    // before true is returned.
    const std::optional<QVariantMap> result = readReturn(url, returnScheme());
    if (!result)
        return false;
    if (callback)
        callback(*result);
    return true;
}
