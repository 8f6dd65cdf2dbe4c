#pragma once

#include <QAbstractHttpServer>

#include <QHttpServerResponder>
#include <QString>
#include <QStringList>

// A local server (127.0.0.1, random port) that plays Weibo and QQ on their published OAuth 2
// web protocols. Weibo: "/weibo/oauth2/authorize" sends the browser back to the given redirect
// address with a code and the given state (or refuses, or forges the state); a POSTed form to
// "/weibo/oauth2/access_token" answers JSON {access_token, expires_in, uid};
// "/weibo/2/users/show.json?access_token=&uid=" the profile. QQ: "/qq/oauth2.0/authorize";
// "/qq/oauth2.0/token" (a GET with the parameters in the address) answers form-encoded pairs;
// "/qq/oauth2.0/me?access_token=" answers "callback( {openid} );";
// "/qq/user/get_user_info?access_token=&oauth_consumer_key=&openid=" the profile with "ret" 0.
// point() makes both sign-in platforms ("sina" and "qq") use it through the "services/"
// settings, with an id and secret of their own. Every other path answers 404.
class FakeOAuthProvider final : public QAbstractHttpServer
{
    Q_OBJECT
public:
    enum class Answer { Grant, Refuse, WrongState };

    explicit FakeOAuthProvider(QObject *parent = nullptr);

    QString origin() const; // "http://127.0.0.1:PORT"

    void setAnswer(Answer answer) { m_answer = answer; }
    void setTokenStatus(int status) { m_tokenStatus = status; }
    // The token reply's body and type instead of the provider's own ("" leaves the type out).
    void setTokenReply(const QByteArray &contentType, const QByteArray &body)
    {
        m_tokenType = contentType;
        m_tokenBody = body;
        m_tokenOverride = true;
    }
    // The token reply waits this long; a negative delay never answers.
    void setTokenDelay(int milliseconds) { m_tokenDelayMs = milliseconds; }
    // The profile call fails as the provider's own failure.
    void setProfileFails(bool fails) { m_profileFails = fails; }
    // The settings of both platforms point at this provider.
    void point() const;

    // Every request as "METHOD path?query" (the body of a POST after a space).
    QStringList requests;

    static inline const QString Code = QStringLiteral("code-4711");
    static inline const QString Token = QStringLiteral("token-secret-9f2c");
    static inline const QString Uid = QStringLiteral("5501");
    static inline const QString OpenId = QStringLiteral("4F0A1C2B3D4E5F60718293A4B5C6D7E8");
    static inline const QString Name = QStringLiteral("微博学员");
    static inline const QString AppSecret = QStringLiteral("test-app-secret");

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    void answerToken(const QHttpServerRequest &request, QHttpServerResponder &responder);

    Answer m_answer = Answer::Grant;
    int m_tokenStatus = 200;
    bool m_tokenOverride = false;
    QByteArray m_tokenType;
    QByteArray m_tokenBody;
    int m_tokenDelayMs = 0;
    bool m_profileFails = false;
    quint16 m_port = 0;
    QString m_redirectUri; // as the authorisation was asked for
};
