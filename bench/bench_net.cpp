// One GET of a 100 KB JSON reply from a local server: through QDMapiNet into inbox models, against
// the same GET with a bare QNetworkAccessManager and QJsonDocument::fromJson. The client's own
// work (token header, common parameters, envelope check, model fill) should cost at most half
// again the bare request.

#include "api/model/inbox.h"
#include "api/net/qdmapinet.h"
#include "benchmain.h"
#include "platform/core/appdirs.h"
#include "platform/core/processheap.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// About 100 KB: an inbox of messages with Chinese titles and texts.
QByteArray inboxReply()
{
    QJsonArray list;
    QByteArray body;
    for (int i = 0; body.size() < 100 * 1024; ++i) {
        list.append(QJsonObject {{QStringLiteral("id"), QString::number(100000 + i)},
            {QStringLiteral("title"), QStringLiteral("培训通知 %1").arg(i)},
            {QStringLiteral("content"),
                QStringLiteral("请于本周内完成《安全生产》第%1章的学习并参加考试。").arg(i)},
            {QStringLiteral("published_at"), QStringLiteral("2024-03-01 09:30:00")},
            {QStringLiteral("have_read"), i % 2}});
        if (i % 50 == 49 || body.isEmpty())
            body = QJsonDocument(
                QJsonObject {{QStringLiteral("ret"), 0}, {QStringLiteral("list"), list}})
                       .toJson(QJsonDocument::Compact);
    }
    return body;
}

struct Fixture
{
    QTemporaryDir dir;
    QHttpServer server;
    QByteArray body = inboxReply();
    quint16 port = 0;

    Fixture()
    {
        AppDirs::setRoot(dir.path());
        server.route(QStringLiteral("/api/message_list"),
            [this] { return QHttpServerResponse(QByteArrayLiteral("application/json"), body); });
        port = server.listen(QHostAddress::LocalHost, 0);
        AppDirs::settings()->setValue(
            QStringLiteral("servers/main"), QStringLiteral("http://127.0.0.1:%1/api/").arg(port));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_BareGetAndParse(benchmark::State &state)
{
    Fixture &f = fixture();
    QNetworkAccessManager manager;
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/api/message_list?login_name=").arg(f.port));
    qint64 items = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QNetworkReply *reply = manager.get(QNetworkRequest(url));
        QObject::connect(reply, &QNetworkReply::finished, &loop, [&] {
            const QJsonDocument doc = QJsonDocument::fromJson(reply->readAll());
            items = doc.object().value(QStringLiteral("list")).toArray().size();
            reply->deleteLater();
            loop.quit();
        });
        loop.exec();
        // Let the finished reply go, as the app's own event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["items"] = double(items);
    state.SetBytesProcessed(int64_t(state.iterations()) * f.body.size());
}

void BM_QDMapiNetIntoModels(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype items = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QDMapiNet::message_listComplete(&loop,
            [&](SXNetOperation *, const QList<QSharedPointer<MyMessagelistModel>> &list,
                const QString &) {
                items = list.size();
                loop.quit();
            });
        loop.exec();
        // Let the finished reply go, as the app's own event loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["items"] = double(items);
    state.SetBytesProcessed(int64_t(state.iterations()) * f.body.size());
}

BENCHMARK(BM_BareGetAndParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QDMapiNetIntoModels)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The heap behaves as in the app, for both roads alike.
    ProcessHeap::keepSpareForBursts();
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
