// zhitu-chat-responder: the demo's customer service. Logs in to the chat server as --user (the
// password comes on the first line of standard input, so it never shows in the process list)
// and answers whoever writes, until it is stopped.
#include "chat/kit/voice/lmvoiceconverter.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "responder.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTextStream>
#include <QtEndian>

#include <cmath>
#include <cstdio>

namespace {

// A short spoken-sounding melody as the customer service's voice message (AMR, like a phone's).
QString makeVoiceMessage(const QString &folder)
{
    // Four notes of 4000 samples each give 16000 signed 16-bit little-endian samples, 32000 bytes
    // in all.
    QByteArray samples;
    const double notes[] = {392, 440, 523.25, 440};
    for (const double hz : notes) {
        for (int i = 0; i < 4000; ++i) {
            // Time treats the samples as 8000 per second, so each note lasts half a second and the
            // melody two seconds, the duration Responder announces for its voice reply.
            const double t = i / 8000.0;
            // The half-sine envelope starts and ends each note at zero and peaks at i = 2000, so
            // the notes join without jumps.
            const double envelope = std::sin(M_PI * i / 4000.0);
            // The tone plus a 0.3-weighted second harmonic peaks at most at 7000 × 1.3 = 9100,
            // well inside the qint16 range.
            const auto v = qint16(7000 * envelope
                * (std::sin(2 * M_PI * hz * t) + 0.3 * std::sin(4 * M_PI * hz * t)));
            char bytes[2];
            qToLittleEndian<qint16>(v, bytes);
            samples.append(bytes, 2);
        }
    }
    const QString wav = folder + QStringLiteral("/voice.wav");
    QFile file(wav);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QByteArray header
        = QByteArray::fromHex("52494646000000005741564566"
                              "6d74201000000001000100401f0000803e0000020010006461746100000000");
    // Only the two length fields are written from the sample count: offset 4 gets 36 plus the data
    // size and offset 40 the data size, so 32000 bytes give 32036 and 32000.
    qToLittleEndian<quint32>(quint32(36 + samples.size()), header.data() + 4);
    qToLittleEndian<quint32>(quint32(samples.size()), header.data() + 40);
    file.write(header);
    file.write(samples);
    file.close();
    const QString amr = folder + QStringLiteral("/voice.amr");
    // An empty path comes back when the WAV cannot be written or the converter reports no positive
    // result; Responder then sends no voice reply, because its path is not a file.
    return wavFileToAmrFile(wav, amr, 1, 16) > 0 ? amr : QString();
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zhitu-chat-responder"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("知途 demo customer service"));
    parser.addHelpOption();
    const QCommandLineOption server(
        QStringLiteral("chat-server"), QStringLiteral("HOST:PORT"), QStringLiteral("HOST:PORT"));
    const QCommandLineOption domain(
        QStringLiteral("chat-domain"), QStringLiteral("Account domain."), QStringLiteral("DOMAIN"));
    const QCommandLineOption upload(QStringLiteral("chat-upload"),
        QStringLiteral("Upload host root URL."), QStringLiteral("URL"));
    const QCommandLineOption user(
        QStringLiteral("user"), QStringLiteral("Account name."), QStringLiteral("NAME"));
    const QCommandLineOption picture(QStringLiteral("picture"),
        QStringLiteral("The picture sent when one is asked for."), QStringLiteral("FILE"));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
        QStringLiteral("Where the responder keeps its messages."), QStringLiteral("DIR"));
    for (const auto &o : {server, domain, upload, user, picture, dataDir})
        parser.addOption(o);
    parser.process(app);

    const QString hostPort = parser.value(server);
    // lastIndexOf lets the host part itself contain colons; colon <= 0 rejects both a missing
    // colon (-1) and an empty host (0).
    const qsizetype colon = hostPort.lastIndexOf(u':');
    if (colon <= 0 || !parser.isSet(user) || !parser.isSet(dataDir)) {
        std::fprintf(
            stderr, "zhitu-chat-responder: --chat-server, --user and --data-dir are needed\n");
        return 2;
    }
    // Only the first line is read; with stdin already closed the password is empty.
    const QString password = QTextStream(stdin).readLine();
    StropheSession::Config config;
    config.host = hostPort.left(colon);
    // "localhost:5222" gives host "localhost" and port 5222; a non-numeric port becomes 0, because
    // toUInt returns 0 when it fails.
    config.port = quint16(hostPort.mid(colon + 1).toUInt());
    // Without --chat-domain the account domain is the host name, and the room domain is always
    // derived from the account domain.
    config.domain = parser.isSet(domain) ? parser.value(domain) : config.host;
    config.roomDomain = QStringLiteral("conference.") + config.domain;
    // TLS is required for every host except these two loopback spellings.
    config.requireTls = config.host != u"127.0.0.1" && config.host != u"localhost";

    const QString folder = parser.value(dataDir);
    QDir().mkpath(folder);
    // When --chat-upload is not set, the transfer gets an empty QUrl.
    MessagingClient client(std::make_unique<XmppTransport>(config),
        std::make_unique<HttpAttachmentTransfer>(QUrl(parser.value(upload))));
    client.setDataRoot(folder);
    // Responder connects to the client in its constructor, so it is created before login is
    // started.
    Responder responder(client, parser.value(picture), makeVoiceMessage(folder));
    // The callback captures client by reference; client lives in main until app.exec() returns.
    client.login(parser.value(user), password, &client, [&](const MessagingError &error) {
        if (error) {
            std::fprintf(
                stderr, "zhitu-chat-responder: login failed: %s\n", qPrintable(error.description));
            // Exit code 1 marks a failed login; missing options exit with 2.
            QCoreApplication::exit(1);
            return;
        }
        std::printf(
            "zhitu-chat-responder: answering as %s\n", qPrintable(client.currentUsername()));
        // Flushing makes the line appear at once even when stdout is a pipe or a file rather than
        // a terminal.
        std::fflush(stdout);
    });
    return app.exec();
}
