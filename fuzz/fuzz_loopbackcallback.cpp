// Arbitrary bytes as what a peer on loopback writes into the sign-in's callback listener: requests
// separated by byte 0x00, each on a connection of its own, one after another; "/@" in a request
// stands for the listener's unguessable path. Nothing may crash, hang or trip a sanitizer:
//   - a request whose head is complete gets one well-formed reply and the connection is closed;
//     one that is not gets no reply, and its connection is closed once the peer stops writing
//   - the provider's answer is taken at most once per listener, only from a GET on the
//     listener's path that carries a code, a state or an error, and only that request gets 200
#include "fuzzfile.h"
#include "platform/services/oauth/loopbackcallback.h"

#include <QTcpSocket>

#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace {

constexpr qsizetype kMaxRequestHead = 16 * 1024;

// The status of a well-formed reply of the listener; traps on anything else.
int statusOf(const QByteArray &reply)
{
    const qsizetype headEnd = reply.indexOf("\r\n\r\n");
    if (headEnd < 0)
        __builtin_trap();
    const QList<QByteArray> lines = reply.left(headEnd).split('\n');
    const QList<QByteArray> status = lines.at(0).trimmed().split(' ');
    if (status.size() < 3 || status.at(0) != "HTTP/1.1")
        __builtin_trap();
    qsizetype length = -1;
    for (const QByteArray &line : lines) {
        if (line.startsWith("Content-Length: "))
            length = line.mid(16).trimmed().toLongLong();
    }
    if (length != reply.size() - headEnd - 4)
        __builtin_trap();
    return status.at(1).toInt();
}

struct Exchange
{
    QByteArray reply;
    bool closed = false;
};

Exchange exchange(quint16 port, const QByteArray &request, bool complete)
{
    Exchange result;
    QTcpSocket peer;
    QObject::connect(&peer, &QTcpSocket::readyRead, &peer, [&] { result.reply += peer.readAll(); });
    peer.connectToHost(QHostAddress::LocalHost, port);
    if (!fuzzWaitFor([&] { return peer.state() == QAbstractSocket::ConnectedState; },
            std::chrono::seconds(4)))
        qFatal("no connection to the listener");
    peer.write(request);
    if (!fuzzWaitFor([&] { return peer.bytesToWrite() == 0; }, std::chrono::seconds(4)))
        __builtin_trap();
    // A peer that sent no complete head stops writing; the listener must not wait for more.
    if (!complete)
        ::shutdown(int(peer.socketDescriptor()), SHUT_WR);
    result.closed = fuzzWaitFor(
        [&] { return peer.state() == QAbstractSocket::UnconnectedState; }, std::chrono::seconds(4));
    result.reply += peer.readAll();
    return result;
}

// Whether the request line is "GET <target> <version>" and its target's path is `path`.
bool getsPath(const QByteArray &request, const QString &path)
{
    const QList<QByteArray> line = request.left(request.indexOf("\r\n")).split(' ');
    return line.size() == 3 && line.at(0) == "GET"
        && QUrl::fromEncoded(line.at(1), QUrl::StrictMode).path() == path;
}

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    LoopbackCallback listener;
    if (!listener.isListening())
        qFatal("no loopback port for the listener");
    listener.setCallbackText(QStringLiteral("登录成功"));
    const QString path = listener.redirectUri().path();
    int answers = 0;
    QObject::connect(
        &listener, &LoopbackCallback::answered, &listener, [&](const QUrlQuery &query) {
            ++answers;
            if (!query.hasQueryItem(QStringLiteral("code"))
                && !query.hasQueryItem(QStringLiteral("state"))
                && !query.hasQueryItem(QStringLiteral("error")))
                __builtin_trap();
        });
    int accepted = 0;
    for (QByteArray request : fuzzBytes(data, size).split('\0')) {
        if (request.isEmpty())
            continue;
        request.replace("/@", path.toLatin1());
        const bool complete = request.left(kMaxRequestHead + 1).contains("\r\n\r\n");
        const int answersBefore = answers;
        const Exchange result = exchange(listener.redirectUri().port(), request, complete);
        if (!result.closed)
            __builtin_trap(); // the listener kept the connection
        if (!complete) {
            if (!result.reply.isEmpty() || answers != answersBefore)
                __builtin_trap();
            continue;
        }
        const int status = statusOf(result.reply);
        if (status == 200) {
            ++accepted;
            if (!getsPath(request, path) || answers != answersBefore + 1)
                __builtin_trap();
        } else if ((status != 404 && status != 405) || answers != answersBefore) {
            __builtin_trap();
        }
    }
    if (accepted > 1 || answers != accepted)
        __builtin_trap();
    return 0;
}
