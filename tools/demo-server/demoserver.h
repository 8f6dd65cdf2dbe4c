// The demo server: one listener on 127.0.0.1 that answers
//   /api/...       the main API server
//   /old/api/...   the older API server
//   /res/..., /res2/...  the two resource roots (the data folder's "res", Range supported)
//   /site/...      the share landing pages, the product site and the reading service's
//                  sign-on page
//   /payment       the payment service's stand-in (POST "payinfo", "scheme")
//   /demo/requests what it has answered so far, for the demo walks to check their steps: per API
//                  endpoint ("card_pay", "old/..." for the older server) and for "/payment", how
//                  many requests and the last "ret"
#pragma once

#include "accountapi.h"
#include "apiroutes.h"
#include "boardapi.h"
#include "chatuploads.h"
#include "courseapi.h"
#include "oauthprovider.h"
#include "resourcefiles.h"
#include "startupapi.h"
#include "trainingapi.h"
#include "votes.h"
#include "weikeapi.h"

#include <QAbstractHttpServer>
#include <QString>

#include <memory>

struct DemoUrls
{
    QString origin; // http://127.0.0.1:PORT

    QString mainServer() const { return origin + QStringLiteral("/api/"); }
    QString oldServer() const { return origin + QStringLiteral("/old/api/"); }
    QString resourceServer() const { return origin + QStringLiteral("/res"); }
    QString resourceServer2() const { return origin + QStringLiteral("/res2"); }
    QString site() const { return origin + QStringLiteral("/site/"); }
    QString chatUploads() const { return origin + ChatUploads::Prefix; }
    QString paymentService() const { return origin + QStringLiteral("/payment"); }
};

class DemoServer final : public QAbstractHttpServer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DemoServer)

public:
    explicit DemoServer(QObject *parent = nullptr);
    ~DemoServer() override;

    // Listens on 127.0.0.1 (`port` 0: any free port) and loads the sample data of `dataDir`;
    // on failure answers false and `error` says why.
    bool start(const QString &dataDir, quint16 port, QString *error);
    const DemoUrls &urls() const { return m_urls; }

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Apis;

    void answerApi(const ApiRoutes &routes, const QHttpServerRequest &request,
        const QString &endpoint, QTcpSocket *socket);
    void answerSite(const QHttpServerRequest &request, const QString &path, QTcpSocket *socket);
    void answerPayment(const QHttpServerRequest &request, QTcpSocket *socket);
    QJsonObject addVote(const ApiRequest &request);
    void tally(const QString &what, int ret);

    DemoUrls m_urls;
    std::unique_ptr<ResourceFiles> m_files;
    std::unique_ptr<Apis> m_apis;
    ServerRoutes m_routes;
    OAuthProvider m_oauth;
    ChatUploads m_chatUploads;
    QJsonObject m_answered; // what -> {"count", "ret"}
};
