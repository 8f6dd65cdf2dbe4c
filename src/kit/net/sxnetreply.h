#pragma once

#include "kit/net/sxnet.h"

// How a finished reply becomes (operation, response object, error): the kit's response
// serialiser. JSON ("application/json", "text/json", "text/javascript") with a status of 200..299
// succeeds; any other content type, any other status or a body that is not JSON fails. A
// failed reply of an accepted content type still hands over what its body decodes to.
namespace SXNetReply {

struct Outcome
{
    QJsonValue response {QJsonValue::Undefined};
    std::optional<SXNetError> error;
};

Outcome decode(QNetworkReply *reply);

// Runs `complete` exactly once when `reply` finishes (dropped when `context` dies first) and
// deletes the reply afterwards.
void finishOnce(QNetworkReply *reply, QObject *context, SXNetComplete complete);

} // namespace SXNetReply
