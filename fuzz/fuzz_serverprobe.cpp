// Arbitrary bytes as the chat server's first answer to the probe that asks it to open a stream
// before a session's resumption is risked. Nothing may crash, hang or trip a sanitizer. The
// first byte picks the road:
//   0: the bytes read as a whole: they say "features" only when a stream opened and they are
//      the first thing in it
//   1: the bytes sent by a loopback server, in pieces at each byte 0x00 (a separator, not sent),
//      before it closes: the probe answers once, never inside its start, and says what the bytes
//      read as a whole say
#include "fuzzfile.h"
#include "platform/messaging/xmpp/serverprobe.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

void readWhole(const QByteArray &bytes)
{
    if (ServerProbe::readOpening(bytes) != ServerProbe::Opening::Features)
        return;
    // Element names cannot hide behind references: both are in the bytes as they are.
    if (!bytes.contains("stream") || !bytes.contains("features"))
        __builtin_trap();
}

// The loopback server: once the probe's request to open a stream is in (read, so that the
// close is a plain one and not a reset that could overtake the answer), it sends the pieces and
// closes.
void answer(QTcpSocket *link, const QList<QByteArray> &pieces)
{
    QObject::connect(
        link, &QTcpSocket::readyRead, link, [link, pieces, heard = QByteArray()]() mutable {
            heard += link->readAll();
            if (!heard.endsWith('>'))
                return;
            for (const QByteArray &piece : pieces) {
                link->write(piece);
                link->flush();
            }
            link->disconnectFromHost();
        });
}

void probe(const QByteArray &bytes)
{
    static QTcpServer server;
    if (!server.isListening() && !server.listen(QHostAddress::LocalHost))
        qFatal("no loopback port for the probe's server");
    const QList<QByteArray> pieces = bytes.split('\0');
    QObject context;
    QObject::connect(&server, &QTcpServer::newConnection, &context, [&] {
        QTcpSocket *link = server.nextPendingConnection();
        link->setParent(&context);
        answer(link, pieces);
    });
    std::optional<bool> answered;
    int answers = 0;
    {
        ServerProbe probe(QStringLiteral("127.0.0.1"), server.serverPort(),
            QStringLiteral("zhitu.example"), nullptr);
        probe.start([&](bool yes) {
            answered = yes;
            ++answers;
        });
        if (answers != 0)
            __builtin_trap(); // answered inside start()
        if (!fuzzWaitFor([&] { return answered.has_value(); }, std::chrono::seconds(4)))
            __builtin_trap(); // the server closed and the probe never answered
        QCoreApplication::processEvents();
        if (answers != 1)
            __builtin_trap();
    }
    // What a server sent in pieces says what it says as a whole (within the probe's bound).
    const QByteArray sent = pieces.join();
    const bool features = ServerProbe::readOpening(sent) == ServerProbe::Opening::Features;
    if (sent.size() <= 16 * 1024 && *answered != features)
        __builtin_trap();
}

} // namespace

ZHITU_FUZZ_CORE_APPLICATION()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzzOneRoadOf(data, size, {readWhole, probe});
}
