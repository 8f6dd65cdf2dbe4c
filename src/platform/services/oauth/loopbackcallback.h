#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

// The address the provider sends the browser back to: a listener on 127.0.0.1 (a free port)
// that serves one unguessable path. Only a request on that path that carries a code, a state or
// an error is the provider's answer; anything else the browser asks for (an icon, a retry)
// gets a 404 and changes nothing. Requests are read up to a small bound.
class LoopbackCallback final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LoopbackCallback)
public:
    explicit LoopbackCallback(QObject *parent = nullptr);
    ~LoopbackCallback() override;

    bool isListening() const;
    // "http://127.0.0.1:PORT/<random path>"
    QUrl redirectUri() const { return m_redirectUri; }
    // The page the browser shows once the answer arrived.
    void setCallbackText(const QString &text) { m_callbackText = text; }
    void close();

signals:
    // The provider's answer, once per listener.
    void answered(const QUrlQuery &query);

private:
    void readRequest(QTcpSocket *socket);
    void reply(QTcpSocket *socket, int status, const QByteArray &body);

    QTcpServer *m_server = nullptr;
    QUrl m_redirectUri;
    QString m_callbackText;
    bool m_answered = false;
};
