#pragma once

#include "kit/model/sxmodel.h"
#include "kit/net/sxnet.h"

#include <QJsonValue>
#include <QSharedPointer>
#include <QString>

#include <functional>

class QImage;
class XUser;

// A server call's answer: (operation, result, error text). The error text is null on success and
// the learner's text otherwise; the operation is nullptr when the request could not be built.
template<class Result>
using QDComplete = std::function<void(
    SXNetOperation *operation, const Result &result, const QString &errorText)>;
using QDFlagComplete = QDComplete<bool>;

// What the two API clients share: parameters go through unchanged (no common parameters), the
// reply envelope and its error text, key-path reads of a reply and the login names requests carry.
class QDNetBase : public SXNet
{
public:
    QVariantMap httpCommonParams(QVariantMap pars) const override { return pars; }

    // The value at a dot-separated key path ("version.latest"); Undefined when any step is
    // missing or is no object.
    static QJsonValue obj(const QJsonValue &reply, QStringView keyPath);

    // The integer value of an envelope code ("ret", "error", "status"), or nullopt when it is
    // not a number. Missing and null count as 0; a JSON true as 1; a text counts when it is a
    // number as a whole ("0", " 2 ").
    static std::optional<qint64> envelopeCode(const QJsonValue &value);

    // The learner's error text of a finished request, null when it succeeded:
    //  - a transport/HTTP/JSON error: its description, or "网络错误" when it has none;
    //  - a reply that is no JSON object: "未知错误";
    //  - "ret", then "error", then "status": missing or null count as 0, numbers (and numeric
    //    texts) by their integer value, anything else marks a failure; the first non-zero one
    //    fails the request with "msg", else "message" (non-empty texts), else "未知错误".
    static QString strErr(const QJsonValue &response, const std::optional<SXNetError> &error);

    // The signed-in account and the internal account bound to it (null when there is none).
    static QSharedPointer<XUser> user();
    static QSharedPointer<XUser> internalUser();
    // Their "login_name" texts, "" when there is no such account or it has no name.
    static QString userLoginName();
    static QString internalLoginName();
    // A text parameter as the servers take it: an absent (null) text goes as "", never as
    // nothing.
    static QString orEmpty(const QString &text);

    // How passwords travel: the lower-case hex MD5 of the UTF-8 text (the protocol is fixed).
    static QString passwordDigest(const QString &password);
    // A picture as the servers take it: JPEG at quality 0.8.
    static QByteArray jpegData(const QImage &image);

    // The account reply rule: on success the "user_info" account, carrying its internal account
    // (itself again when it is one, else "user_info.bind_user"; none when `withBoundAccount` is
    // false, as after a sign-up). A success that names no account with an id is an error too:
    // `text` becomes "未知错误". Null whenever `text` is not null.
    static QSharedPointer<XUser> accountFromReply(
        const QJsonValue &reply, QString &text, bool withBoundAccount = true);
    // Whether an account request (deliverAccount) ended in the server's own refusal: a reply
    // read as the server's JSON whose envelope code fails. An outage, an error status or a page
    // that is not the server's JSON (a captive portal) is no refusal. Asked in the completion.
    static bool isRefusal(const SXNetOperation *operation);

    // The kit's completion of an account endpoint: (operation, account, text) by the rule above.
    static SXNetComplete deliverAccount(
        QDComplete<QSharedPointer<XUser>> complete, bool withBoundAccount = true);

    // The kit's completion that judges the reply, maps it with `map(reply, text)` and hands
    // (operation, result, text) to `complete`. A null `complete` is allowed.
    template<class Result, class Map>
    static SXNetComplete deliver(QDComplete<Result> complete, Map map)
    {
        return [complete = std::move(complete), map = std::move(map)](SXNetOperation *op,
                   const QJsonValue &reply, const std::optional<SXNetError> &error) {
            const QString text = strErr(reply, error);
            Result result = map(reply, text);
            if (complete)
                complete(op, result, text);
        };
    }

    // Result rules, each a `map` for deliver().
    // flag: true exactly when the text is null.
    static bool flag(const QJsonValue &, const QString &text) { return text.isNull(); }

    // when shaped (list): the models of the array at `keyPath`, also with an error text.
    template<class T> static auto listWhenShaped(QString keyPath)
    {
        return [keyPath = std::move(keyPath)](const QJsonValue &reply, const QString &) {
            return SXModel::fillObjs<T>(obj(reply, keyPath));
        };
    }
    // when shaped / as read (object): the model of the object at `keyPath`, whatever the text.
    template<class T> static auto objectAsRead(QString keyPath)
    {
        return [keyPath = std::move(keyPath)](const QJsonValue &reply, const QString &) {
            return SXModel::fillObj<T>(obj(reply, keyPath));
        };
    }
    // when no error (object): the model at `keyPath` only when the text is null.
    template<class T> static auto objectWhenNoError(QString keyPath)
    {
        return [keyPath = std::move(keyPath)](const QJsonValue &reply, const QString &text) {
            return text.isNull() ? SXModel::fillObj<T>(obj(reply, keyPath)) : QSharedPointer<T>();
        };
    }
    // when no error (list): the models at `keyPath` only when the text is null.
    template<class T> static auto listWhenNoError(QString keyPath)
    {
        return [keyPath = std::move(keyPath)](const QJsonValue &reply, const QString &text) {
            return text.isNull() ? SXModel::fillObjs<T>(obj(reply, keyPath))
                                 : QList<QSharedPointer<T>>();
        };
    }
};
