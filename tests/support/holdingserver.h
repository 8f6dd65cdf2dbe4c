#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

// A local HTTP server whose replies never end: every request gets a 200 of `contentType`, with
// a Content-Length of `announced` bytes (chunked encoding when `announced` is negative), then
// `sent` bytes of body, and the connection stays open. Only a bound of the client can end such
// a reply before its time-out, which is what tests of read bounds check.
class HoldingServer final : public QTcpServer
{
    Q_DISABLE_COPY_MOVE(HoldingServer)
public:
    HoldingServer(QByteArray contentType, qint64 announced, qint64 sent);

    QString origin() const; // "http://127.0.0.1:PORT"

private:
    void answer(QTcpSocket *socket) const;

    QByteArray m_contentType;
    qint64 m_announced = -1;
    qint64 m_sent = 0;
};
