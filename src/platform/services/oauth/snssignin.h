#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QNetworkRequest;
class QWidget;

// What an outside sign-in leaves behind: the learner's identity at the provider.
struct SnsAccount
{
    QString usid; // the outside user id
    QString userName; // the outside user name
    QString accessToken; // handed on to our server only; never logged or stored
    QDateTime expirationDate;
};

// The answer of one sign-in: code 200 on success, another code otherwise.
struct SnsResponse
{
    enum Code {
        Success = 200,
        Cancelled = 5010, // the learner closed the provider's page
        Refused = 5011, // the provider refused, or its answer was not ours (wrong state)
        Failed = 5012, // transport failure, bad token or profile reply
        TimedOut = 5013,
        NotAvailable = 5014, // no sign-in for this platform here
    };
    int responseCode = Failed;
    QString message;
};

// The sign-in half of the share and sign-in client: for a platform name ("sina", "qq") it
// signs the learner in at the provider and keeps the account under that name.
class SnsSignIn
{
public:
    using Done = std::function<void(const SnsResponse &response)>;

    virtual ~SnsSignIn() = default;

    // Starts a sign-in shown over `presenter`; `done` runs once on the main thread.
    virtual void login(const QString &platform, QWidget *presenter, Done done) = 0;
    // The account of the last successful sign-in for the platform.
    virtual std::optional<SnsAccount> account(const QString &platform) const = 0;
    // Forgets every held account and the providers' sessions (sign-out on a shared computer).
    virtual void forget() = 0;

    // The one client (the OAuth one unless a test installed another; null restores it).
    static SnsSignIn &shared();
    static void setShared(std::unique_ptr<SnsSignIn> client);
};

// Sign-in over OAuth 2 (authorisation code) on each provider's published web protocol: the
// provider's page is shown by the page opener, the provider sends the browser back to a
// loopback listener on 127.0.0.1 that lives for this one sign-in, the code is exchanged for a
// token (QQ then names the open id in a step of its own), and a profile request names the
// account. Endpoints, ids and secrets are the "services/" settings (ServiceKeys::setting).
class OAuthSignIn final : public QObject, public SnsSignIn
{
    Q_OBJECT
public:
    // Shows `page` over `presenter` and returns a function that closes it again; the opener
    // calls `cancelled` when the learner closes the page.
    using PageOpener = std::function<std::function<void()>(
        QWidget *presenter, const QUrl &page, std::function<void()> cancelled)>;
    // Clears what the provider's pages left behind (their cookies).
    using PageForgetter = std::function<void()>;

    explicit OAuthSignIn(QObject *parent = nullptr);
    ~OAuthSignIn() override;

    // The app's web screen; set once at start-up. Without one a sign-in is not available.
    static void setPageOpener(PageOpener opener, PageForgetter forgetter = {});
    // How long a sign-in may take before it ends as timed out (the setting by default).
    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

    void login(const QString &platform, QWidget *presenter, Done done) override;
    std::optional<SnsAccount> account(const QString &platform) const override;
    void forget() override;

private:
    struct Attempt;
    using Answer = std::function<void(const QVariantMap &values)>;
    void exchangeCode(const QString &code);
    void tokensReceived(const QVariantMap &tokens);
    void requestProfile(const QString &uid);
    // Sends one request of the exchange; `answer` gets the reply's values when the reply
    // names any, else the attempt ends as failed.
    void send(const QNetworkRequest &request, const std::optional<QByteArray> &body, Answer answer);
    void finish(const SnsResponse &response, std::optional<SnsAccount> account = {});

    std::unique_ptr<Attempt> m_attempt;
    QHash<QString, SnsAccount> m_accounts;
    int m_timeoutMs = -1;
    quint64 m_attemptSerial = 0;
};
