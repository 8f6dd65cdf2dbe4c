#pragma once

#include <QByteArray>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// A POST that Qt's HTTP layer sends at most once. Qt sends a request again by itself when the
// connection closes before the first byte of the answer, POST included, and the caller never
// hears of it; a server that acted on the first one (then crashed, or a proxy gave up) acts
// twice. Here the body can be read only once, so Qt reports the closed connection as a
// failure instead (closedBeforeReply()), and what the server did is for the caller to find out.
// A POST that left on a kept-alive connection just as the server closed it as idle fails the
// same way, unseen by the server: send through PostConnections, which never uses such a
// connection.
namespace PostOnce {

// Posts `body` with `request` (its Content-Length is set here). The reply owns the body.
QNetworkReply *post(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray body);

// Whether `reply` failed because its connection closed before the answer while Qt would have
// sent it again: the server may have acted on it.
bool closedBeforeReply(const QNetworkReply *reply);

} // namespace PostOnce
