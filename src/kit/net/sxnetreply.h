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

// Why the kit itself ended a reply before it finished, if it did.
enum class Cut { None, TimedOut, TooLarge };

Outcome decode(QNetworkReply *reply, Cut cut = Cut::None);

// Runs `complete` exactly once when `reply` finishes (dropped when `context` dies first) and
// deletes the reply afterwards. The reply is aborted as timed out once nothing has been sent or
// received for `timeout` (measured on the app's Clock; a POST that waited for a connection
// counts from when it left), and as too large as soon as it announces or brings more than
// `maxBytes` of body.
void finishOnce(QNetworkReply *reply, QObject *context, SXNetComplete complete,
    std::chrono::milliseconds timeout, qint64 maxBytes);

} // namespace SXNetReply
