#include "platform/messaging/xmpp/serverprobe.h"

#include <QXmlStreamReader>

namespace {
// A stream's opening and its features are a few hundred bytes; more without them is no server
// of ours.
constexpr qsizetype kMostProbeBytes = 16 * 1024;
const QString kStreamsNs = QStringLiteral("http://etherx.jabber.org/streams");
} // namespace

ServerProbe::Opening ServerProbe::readOpening(const QByteArray &seen)
{
    // The bytes so far are read again as a whole each time: they are few, and a reader fed in
    // pieces would keep its own state across the socket's reads.
    QXmlStreamReader xml(seen);
    int depth = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            if (xml.namespaceUri() != kStreamsNs)
                return Opening::Other;
            if (++depth == 1 && xml.name() == u"stream")
                break;
            return depth == 2 && xml.name() == u"features" ? Opening::Features : Opening::Other;
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::DTD: // a stream has none
            return Opening::Other;
        default:
            break;
        }
    }
    return xml.error() == QXmlStreamReader::PrematureEndOfDocumentError ? Opening::Incomplete
                                                                        : Opening::Other;
}

ServerProbe::ServerProbe(const QString &host, quint16 port, const QString &domain, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_port(port)
    , m_domain(domain)
{ }

void ServerProbe::start(Done done)
{
    m_done = std::move(done);
    connect(&m_socket, &QTcpSocket::connected, this, [this] {
        // Double quotes around the domain: toHtmlEscaped() escapes those, not single ones.
        const QString open = QStringLiteral("<?xml version='1.0'?><stream:stream to=\"%1\" "
                                            "version='1.0' xmlns='jabber:client' "
                                            "xmlns:stream='http://etherx.jabber.org/streams'>")
                                 .arg(m_domain.toHtmlEscaped());
        m_socket.write(open.toUtf8());
    });
    connect(&m_socket, &QTcpSocket::readyRead, this, &ServerProbe::onReadyRead);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this] { finish(false); });
    connect(&m_socket, &QTcpSocket::disconnected, this, [this] { finish(false); });
    m_socket.connectToHost(m_host, m_port);
}

void ServerProbe::onReadyRead()
{
    m_seen += m_socket.read(kMostProbeBytes - m_seen.size() + 1);
    const Opening opening = readOpening(m_seen);
    if (opening != Opening::Incomplete)
        finish(opening == Opening::Features);
    else if (m_seen.size() > kMostProbeBytes)
        finish(false);
}

void ServerProbe::finish(bool answered)
{
    if (!m_done)
        return;
    m_socket.disconnect(this);
    m_socket.abort(); // the stream was only asked for: nothing to close politely
    const Done done = std::exchange(m_done, {});
    // Its owner may delete the probe in the answer; the answer never runs inside a socket's
    // signal.
    QMetaObject::invokeMethod(
        this, [done, answered] { done(answered); }, Qt::QueuedConnection);
}
