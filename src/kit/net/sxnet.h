#pragma once

#include "kit/net/sxnetformdata.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Why a request failed: a transport error, a status outside 200..299, a reply that is not JSON,
// a reply larger than SXNet::kMaxReplyBytes, or a request that could not be built. `description` is
// what the server clients show the learner, in Chinese (they fall back to "网络错误" when it is
// empty).
struct SXNetError
{
    enum class Kind { CannotBuild, Transport, HttpStatus, NotJson, TooLarge };
    Kind kind = Kind::Transport;
    int httpStatus = 0; // 0 when no reply arrived
    QString description;
};

// The request operation: the live reply while it runs. It is deleted once its completion has
// run, so a caller that keeps it (to abort it) holds it in a QPointer.
using SXNetOperation = QNetworkReply;

// (operation, response object, error). The response object is the decoded JSON reply on success;
// after a failure it is whatever could be decoded from the failed reply's body (Undefined when
// nothing could). An operation of nullptr means the request could not be built.
using SXNetComplete = std::function<void(
    SXNetOperation *operation, const QJsonValue &response, const std::optional<SXNetError> &error)>;

// The two-callback forms: `success` with (operation, decoded reply), `failure` with (operation,
// error); either may be empty. Exactly one of them runs, once.
using SXNetSuccess = std::function<void(SXNetOperation *operation, const QJsonValue &response)>;
using SXNetFailure = std::function<void(SXNetOperation *operation, const SXNetError &error)>;

using SXNetHeaders = QList<QPair<QByteArray, QByteArray>>;

// The request base. A client of one server derives from SXNet and overrides the hooks; the
// request methods read them for every request, so each request is built from its client's
// base URL, headers and certificate policy and from nothing else (no state between requests).
//
// Every completion runs exactly once, on the thread of `context` (the main thread for every
// screen and manager), and is dropped when `context` is destroyed before the reply arrives. A
// null context means nobody can go away: the completion always runs.
class SXNet
{
public:
    SXNet() = default;
    virtual ~SXNet() = default;
    SXNet(const SXNet &) = delete;
    SXNet &operator=(const SXNet &) = delete;

    // The base URL that relative paths are joined to. The kit's default is the older API server.
    virtual QString ApiServer() const;
    // Header fields set on every request of the client; empty sets none.
    virtual SXNetHeaders defaultHeader() const { return {}; }
    // Whether invalid server certificates are accepted. No client of the app does.
    virtual bool allowInvalidHttps() const { return false; }
    // The parameters to send: the caller's plus the common parameters of SXApp (a caller's own
    // entry of the same key is replaced).
    virtual QVariantMap httpCommonParams(QVariantMap pars) const;

    // `path` itself when it is absolute (http:// or https://), else ApiServer + "/" (unless it
    // already ends in one) + path. No slash of `path` is removed.
    QString url(const QString &path) const;

    // Parameters go in the query string (GET, DELETE) or as a form-encoded body (POST). Values
    // are scalars (text, numbers, booleans); anything else cannot be encoded and the request
    // then cannot be built. Answers the started operation, or nullptr when the request could
    // not be built, in which case `complete` receives (nullptr, Undefined, error) later on the
    // context's thread.
    SXNetOperation *get(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetComplete complete) const;
    SXNetOperation *post(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetComplete complete) const;
    SXNetOperation *del(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetComplete complete) const;
    // The form POST of background work that nobody waits for (the study store's progress
    // uploads): it takes a connection only after every waiting request of the learner's. Every
    // other request is the learner's.
    SXNetOperation *postInBackground(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetComplete complete) const;
    // The same three requests with a success and a failure callback. The completion forms above
    // are built on these, so a client that overrides one changes the matching completion form
    // too (an override hides the other overloads: bring them back with `using SXNet::get;`).
    // After a failure the completion gets the operation's responseObject().
    virtual SXNetOperation *get(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetSuccess success, SXNetFailure failure) const;
    virtual SXNetOperation *post(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetSuccess success, SXNetFailure failure) const;
    virtual SXNetOperation *del(const QString &path, const QVariantMap &pars, QObject *context,
        SXNetSuccess success, SXNetFailure failure) const;
    // What the operation's reply decoded to (on failure: whatever its body decoded to); Undefined
    // for a null operation or before the reply finished. Valid inside the callbacks.
    static QJsonValue responseObject(const SXNetOperation *operation);
    // Multipart POST: every parameter as a form field, then `formData` when given.
    SXNetOperation *post(const QString &path, const QVariantMap &pars,
        const std::optional<SXNetFormData> &formData, QObject *context,
        SXNetComplete complete) const;
    // POST of `raw` as the body, with no parameters and no common parameters. When the request
    // cannot be built, `complete` runs at once with (nullptr, Undefined, error) and nullptr is
    // answered.
    SXNetOperation *postRaw(
        const QString &path, const QByteArray &raw, QObject *context, SXNetComplete complete) const;

    // The text of `format` with each "%@" replaced, in order, by the next argument's text
    // percent-encoded as one URL component: outside text can then never change which path or
    // which query keys a request has.
    static QString buildJsonPath(const QString &format, const QStringList &args = {});

    // Form/query encoding of parameters: keys sorted, "key=value" pairs joined by "&", every
    // character outside the unreserved set percent-encoded. nullopt when a value is no scalar.
    static std::optional<QByteArray> encodeParameters(const QVariantMap &pars);

    // The shared network manager of every GET and DELETE (created on first use, owned by the
    // application object). POSTs leave on connections of their own (PostConnections): never one
    // that sat idle long enough for the server to be closing it.
    static QNetworkAccessManager *networkManager();

    // The failure text of a POST whose connection closed before any answer. The server may have
    // acted on it, and Qt's own sending it again is turned off for every POST: whoever sent it
    // asks the server what became of it.
    static QString closedBeforeReplyText();

    // A request gives up once nothing has been sent or received for this long.
    static constexpr std::chrono::milliseconds kTransferTimeout {60000};
    // A reply is JSON for a screen: one that announces or brings more than this is aborted.
    static constexpr qint64 kMaxReplyBytes = 16LL * 1024 * 1024;

private:
    enum class Verb { Get, Post, BackgroundPost, Delete };
    SXNetOperation *send(Verb verb, const QString &path, const QVariantMap &pars, QObject *context,
        SXNetComplete complete) const;
};
