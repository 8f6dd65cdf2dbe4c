#pragma once

#include <QAbstractHttpServer>

#include <QString>

// A local server (127.0.0.1, random port) that plays an OAuth 2 provider: "/oauth/authorize" sends
// the browser back to the given redirect address with a code and the given state (or refuses, or
// forges the state), "/oauth/token" answers the token as JSON or form-encoded, "/oauth/profile" the
// account for a bearer of the token. point() makes both sign-in platforms ("sina" and "qq") use
// it through the "services/" settings. Every other path answers 404.
class FakeOAuthProvider final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    enum class TokenShape { Json, Form };
    enum class Answer { Grant, Refuse, WrongState };

    explicit FakeOAuthProvider(QObject *parent = nullptr);

    QString origin() const; // "http://127.0.0.1:PORT"

    void setTokenShape(TokenShape shape) { m_shape = shape; }
    void setAnswer(Answer answer) { m_answer = answer; }
    void setTokenStatus(int status) { m_tokenStatus = status; }
    // The "services/" settings of both platforms point at this provider.
    void point() const;

    static inline const QString Code = QStringLiteral("code-4711");
    static inline const QString Token = QStringLiteral("token-secret-9f2c");
    static inline const QString Uid = QStringLiteral("5501");
    static inline const QString Name = QStringLiteral("微博学员");

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    TokenShape m_shape = TokenShape::Json;
    Answer m_answer = Answer::Grant;
    int m_tokenStatus = 200;
    quint16 m_port = 0;
};
