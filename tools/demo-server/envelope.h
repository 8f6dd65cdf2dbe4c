// The reply envelope of both API servers: "ret" 0 and the payload beside it on success, a
// non-zero "ret" with the learner's text under "msg" on failure.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace envelope {

inline QJsonObject ok(QJsonObject payload = {})
{
    payload.insert(QStringLiteral("ret"), 0);
    return payload;
}

inline QJsonObject ok(const QString &key, const QJsonValue &value)
{
    return ok(QJsonObject {{key, value}});
}

inline QJsonObject fail(const QString &message, int code = 1)
{
    return QJsonObject {{QStringLiteral("ret"), code}, {QStringLiteral("msg"), message}};
}

inline QJsonObject notSignedIn()
{
    return fail(QStringLiteral("请先登录"), 401);
}

inline QJsonObject noInternalAccount()
{
    return fail(QStringLiteral("请先绑定培训账号"), 403);
}

} // namespace envelope
