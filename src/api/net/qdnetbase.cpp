/*
 * Holds helpers shared by both API clients. A completion first calls strErr, which gives a text
 * that is null only on success, then reads values by dotted path through obj. Login names come
 * from ApiHooks on each call, with "" when there is none. deliverAccount flags server refusals on
 * the operation, then accountFromReply may still turn a null text into a failure.
 */
#include "api/net/qdnetbase.h"

#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/model/modelconvert.h"
#include "platform/core/safenumbers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonObject>
#include <QNetworkReply>

namespace {

QString nonEmptyText(const QJsonValue &value)
{
    // Non-strings and "" both give a null text, so callers need test only isNull.
    return value.isString() && !value.toString().isEmpty() ? value.toString() : QString();
}

QString loginNameOf(const QSharedPointer<XUser> &account)
{
    // Never null, so a missing name travels as "" and never as a placeholder.
    return account && !account->login_name.isNull() ? account->login_name : QStringLiteral("");
}

} // namespace

// Examples: missing or null gives 0, true gives 1, 2.7 gives 2, -2.7 gives -2. An unparsable
// string, an array or an object gives no value.
std::optional<qint64> QDNetBase::envelopeCode(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    // An absent code counts as 0, so a reply that lacks a key passes that key's check in strErr.
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return truncatedInteger(value.toDouble()); // toward zero, as integer reading does
    case QJsonValue::String:
        if (const std::optional<double> number = zt::model::parseDecimal(value.toString()))
            return truncatedInteger(*number);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

QJsonValue QDNetBase::obj(const QJsonValue &reply, QStringView keyPath)
{
    QJsonValue at = reply;
    // Example: "a.b" on {"a":{"b":1}} gives 1, while "a.b.c" gives Undefined because 1 is not an
    // object.
    for (const QStringView key : keyPath.split(u'.')) {
        if (!at.isObject())
            return QJsonValue(QJsonValue::Undefined);
        at = at.toObject().value(key);
    }
    return at;
}

QString QDNetBase::strErr(const QJsonValue &response, const std::optional<SXNetError> &error)
{
    if (error) {
        return error->description.isEmpty() ? QStringLiteral("网络错误") : error->description;
    }
    // Anything but an object cannot say it succeeded.
    if (!response.isObject())
        return QStringLiteral("未知错误");
    const QJsonObject reply = response.toObject();
    bool failed = false;
    // Each of ret, error and status must read as 0. The first that is non-zero or unreadable marks
    // the reply failed.
    for (const QLatin1StringView key :
        {QLatin1StringView("ret"), QLatin1StringView("error"), QLatin1StringView("status")}) {
        const std::optional<qint64> code = QDNetBase::envelopeCode(reply.value(key));
        if (!code || *code != 0) {
            failed = true;
            break;
        }
    }
    if (!failed)
        return QString();
    // msg is preferred over message, and an empty one is skipped, so
    // {"ret":1,"msg":"","message":"x"} gives "x".
    if (QString msg = nonEmptyText(reply.value(QLatin1StringView("msg"))); !msg.isNull())
        return msg;
    if (QString message = nonEmptyText(reply.value(QLatin1StringView("message")));
        !message.isNull())
        return message;
    return QStringLiteral("未知错误");
}

QSharedPointer<XUser> QDNetBase::user()
{
    return ApiHooks::callNormalUser();
}

QSharedPointer<XUser> QDNetBase::internalUser()
{
    return ApiHooks::callInternalUser();
}

QString QDNetBase::userLoginName()
{
    return loginNameOf(user());
}

QString QDNetBase::internalLoginName()
{
    return loginNameOf(internalUser());
}

QString QDNetBase::orEmpty(const QString &text)
{
    // Only a null text changes; an empty non-null text is returned as it is.
    return text.isNull() ? QStringLiteral("") : text;
}

// Example: "ab" followed by a zero character and "cd" hashes like "ab". The result is 32 lowercase
// hex digits.
QString QDNetBase::passwordDigest(const QString &password)
{
    QByteArray bytes = password.toUtf8();
    // The digest covers the text up to its first zero character, as C strings end there.
    if (const qsizetype zero = bytes.indexOf('\0'); zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QSharedPointer<XUser> QDNetBase::accountFromReply(
    const QJsonValue &reply, QString &text, bool withBoundAccount)
{
    // text must already come from strErr. An error leaves it unchanged and yields no account.
    if (!text.isNull())
        return {};
    const QJsonValue info = obj(reply, u"user_info");
    auto account = SXModel::fillObj<XUser>(info);
    // Success without an account would leave the caller with neither an account nor a reason.
    if (!account || !account->verify()) {
        text = QStringLiteral("未知错误");
        return {};
    }
    if (withBoundAccount) {
        // An internal account is its own bound account, read a second time from the same info into
        // a separate object. Otherwise bind_user is read.
        account->tabUserUserInfo = account->is_internal
            ? SXModel::fillObj<XUser>(info)
            : SXModel::fillObj<XUser>(obj(info, u"bind_user"));
    }
    return account;
}

namespace {
// Set on an account request's operation for its completion (QDNetBase::isRefusal).
constexpr char kRefusalProperty[] = "zhitu.accountRefused";
} // namespace

bool QDNetBase::isRefusal(const SXNetOperation *operation)
{
    // False for a null operation and for any operation never passed through deliverAccount.
    return operation && operation->property(kRefusalProperty).toBool();
}

SXNetComplete QDNetBase::deliverAccount(
    QDComplete<QSharedPointer<XUser>> complete, bool withBoundAccount)
{
    return [complete = std::move(complete), withBoundAccount](SXNetOperation *op,
               const QJsonValue &reply, const std::optional<SXNetError> &error) {
        QString text = strErr(reply, error);
        // A refusal is an answer with no transport error whose envelope failed. It is set before
        // accountFromReply, so an account that fails verify after a good envelope does not count.
        if (op)
            op->setProperty(kRefusalProperty, !error && !text.isNull());
        const QSharedPointer<XUser> account = accountFromReply(reply, text, withBoundAccount);
        if (complete)
            complete(op, account, text);
    };
}

QByteArray QDNetBase::jpegData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 80. If saving fails, for example on a null image, the returned bytes are empty.
    image.save(&buffer, "JPG", 80);
    return bytes;
}
