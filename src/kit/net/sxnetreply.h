#pragma once

#include "kit/net/sxnet.h"

// How a finished reply becomes (operation, response object, error): the kit's response
// serialiser. JSON ("application/json", "text/json", "text/javascript") with a status of 200..299
// succeeds; any other content type, any other status or a body that is not JSON fails. A
// failed reply of an accepted content type still hands over what its body decodes to. Every
// error text is one a learner can read: Qt's own, from its Chinese catalogue, or the kit's own
// Chinese text; a Qt text the catalogue lacks is left empty (the clients then show "网络错误").
namespace SXNetReply {

struct Outcome
{
    QJsonValue response {QJsonValue::Undefined};
    std::optional<SXNetError> error;
};

// `timedOut`: the kit gave up on the reply because nothing moved for its time-out.
Outcome decode(QNetworkReply *reply, bool timedOut = false);

// Runs `complete` exactly once when `reply` finishes (dropped when `context` dies first) and
// deletes the reply afterwards. The reply is aborted as timed out once nothing has been sent or
// received for `timeout` (measured on the app's Clock).
void finishOnce(QNetworkReply *reply, QObject *context, SXNetComplete complete,
    std::chrono::milliseconds timeout);

} // namespace SXNetReply
