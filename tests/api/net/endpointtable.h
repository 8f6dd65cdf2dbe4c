#pragma once

// Shared pieces of the endpoint tables: a row is one call of an endpoint with its arguments,
// what must reach the server, the reply the server gives, and what the completion must get.

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "kit/net/sxnet.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/storage/diskcache.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSettings>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace endpoints {

// Hands the completion's result (as a short summary text) and error text to the test.
using Done = std::function<void(const QString &result, const QString &text)>;
using Call = std::function<SXNetOperation *(QObject *context, Done done)>;

struct Row
{
    const char *name;
    Call call;
    QByteArray method;
    QString path;
    QMap<QString, QString> sent; // exactly these query (GET) or form (POST) fields
    QByteArray reply; // JSON body answered with status 200
    QString result; // summary of the completion's result
    QString text; // error text; null for success
    bool multipart = false; // a POST's body: multipart form data, else a form-encoded body
};

// Summaries of results, so one table can hold every result type.
inline QString summary(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

inline QString summary(const QSharedPointer<XUser> &user)
{
    if (!user)
        return QStringLiteral("null");
    QString out = QStringLiteral("user ") + user->id;
    if (user->tabUserUserInfo) {
        out += QStringLiteral(" internal ") + user->tabUserUserInfo->id;
        if (user->tabUserUserInfo == user)
            out += QStringLiteral(" (same object)");
    }
    return out;
}

template<class T> QString summary(const QSharedPointer<T> &model)
{
    return model ? QStringLiteral("model ") + model->property("id").toString()
                 : QStringLiteral("null");
}

inline QString summary(const QJsonValue &value)
{
    if (value.isUndefined())
        return QStringLiteral("undefined");
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact));
}

// "n: id,id" for a list of models with an `id` (or older-server `FId`) property.
template<class T> QString summary(const QList<QSharedPointer<T>> &list)
{
    QStringList ids;
    for (const auto &item : list) {
        const QVariant id = item->property("id");
        ids << (id.isValid() ? id : item->property("FId")).toString();
    }
    return QString::number(list.size()) + QStringLiteral(": ") + ids.join(u',');
}

// An adapter from an endpoint's typed completion to Done.
template<class Result> auto report(Done done)
{
    return [done = std::move(done)](SXNetOperation *, const Result &result, const QString &text) {
        done(summary(result), text);
    };
}

// A signed-in learner "amy" (id u1) with the bound internal account "train01" (id t9).
inline void signIn()
{
    ApiHooks::current().normalUser = [] {
        auto user = QSharedPointer<XUser>::create();
        user->id = QStringLiteral("u1");
        user->login_name = QStringLiteral("amy");
        return user;
    };
    ApiHooks::current().internalUser = [] {
        auto user = QSharedPointer<XUser>::create();
        user->id = QStringLiteral("t9");
        user->login_name = QStringLiteral("train01");
        return user;
    };
}

// Runs one row against `server` and checks the request and the completion.
inline void runRow(TestServer &server, const Row &row, QObject *context)
{
    server.clearRequests();
    server.setJson(row.path, row.reply);
    int calls = 0;
    QString result;
    QString text;
    row.call(context, [&](const QString &r, const QString &t) {
        ++calls;
        result = r;
        text = t;
    });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
    QCOMPARE(server.count(), 1);
    const TestServer::Request &req = server.last();
    QCOMPARE(req.method, row.method);
    QCOMPARE(req.path, row.path);
    QCOMPARE(row.method == "GET" ? req.query : req.form, row.sent);
    if (row.method == "POST") {
        QVERIFY2(req.header("Content-Type")
                     .startsWith(row.multipart ? "multipart/form-data;"
                                               : "application/x-www-form-urlencoded"),
            req.header("Content-Type").constData());
        QCOMPARE(req.parts.isEmpty(), !row.multipart);
    }
    QCOMPARE(result, row.result);
    QCOMPARE(text, row.text);
    QCOMPARE(text.isNull(), row.text.isNull());
    // Nothing more arrives once the reply is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCOMPARE(calls, 1);
}

// One row of the _data table per entry, named after the row; the test reads column "row".
inline void addRows(const std::vector<Row> &rows)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(rows.size()); ++i)
        QTest::newRow(rows[size_t(i)].name) << i;
}

// Runs one row with whatever accounts are set and checks that its "login_name" went as "".
inline void expectEmptyLoginName(TestServer &server, const Row &row, QObject *context)
{
    server.clearRequests();
    server.setJson(row.path, row.reply);
    int calls = 0;
    row.call(context, [&calls](const QString &, const QString &) { ++calls; });
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestWaits::kTryMs);
    const auto &req = server.last();
    const auto &fields = req.method == "GET" ? req.query : req.form;
    QVERIFY2(fields.contains(QStringLiteral("login_name")), row.name);
    QCOMPARE(fields.value(QStringLiteral("login_name")), QStringLiteral(""));
}

// Per test function: a fresh data folder and server, the server under `serverKey`, and the
// learner signed in; tearDown() puts hooks, the shared cache and the clock back.
struct EndpointFixture
{
    std::unique_ptr<TestDataDir> data;
    std::unique_ptr<TestServer> server;

    void setUp(const QString &serverKey = QStringLiteral("servers/main"))
    {
        data = std::make_unique<TestDataDir>();
        server = std::make_unique<TestServer>();
        AppDirs::settings()->setValue(serverKey, server->baseUrl());
        signIn();
    }
    void tearDown()
    {
        ApiHooks::reset();
        DiskCache::resetShared();
        Clock::setReal();
        server.reset();
        data.reset();
    }
    // One row of the table filled by addRows(), run and checked.
    void runTableRow(const std::vector<Row> &rows, QObject *context)
    {
        QFETCH(int, row);
        runRow(*server, rows[size_t(row)], context);
    }
};

} // namespace endpoints
