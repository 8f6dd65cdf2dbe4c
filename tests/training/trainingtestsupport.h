#pragma once

#include "api/hooks.h"
#include "api/model/xuser.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "platform/ui/alertview.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "shell/screens/qdnavigationcontroller.h"
#include "support/fakes/fakeclients.h"
#include "support/testdatadir.h"
#include "support/testserver.h"
#include "support/waits.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// What the training screens' tests share: a fresh data folder, the main server on a local test
// server, a bound internal account "train01", a manual clock at a fixed moment, no animations,
// and the analytics calls recorded.
struct TrainingFixture
{
    static QDateTime start() { return QDateTime::fromSecsSinceEpoch(1'700'000'000); }

    TrainingFixture()
    {
        Animations::setEnabled(false);
        DiskCache::resetShared();
        Clock::setManual(start());
        AppDirs::settings()->setValue(QStringLiteral("servers/main"), server.baseUrl());
        internal = QSharedPointer<XUser>::create();
        internal->id = QStringLiteral("in1");
        internal->login_name = QStringLiteral("train01");
        ApiHooks::current().internalUser = [this] { return internal; };
        analytics = new FakeAnalyticsClient;
        Services::setAnalytics(std::unique_ptr<AnalyticsClient>(analytics));
    }
    ~TrainingFixture()
    {
        while (AlertView *alert = AlertView::current())
            alert->pressButton(0);
        ProgressHUD::dismiss();
        Services::reset();
        ApiHooks::reset();
        Clock::setReal();
        DiskCache::resetShared();
    }
    TrainingFixture(const TrainingFixture &) = delete;
    TrainingFixture &operator=(const TrainingFixture &) = delete;

    // The requests that reached `path` ("/api/answer_question").
    QList<TestServer::Request> requestsTo(const QString &path) const
    {
        QList<TestServer::Request> found;
        for (const auto &request : server.requests())
            if (request.path == path)
                found.append(request);
        return found;
    }
    // Waits until `count` requests reached `path`.
    bool waitForRequests(const QString &path, int count, int timeoutMs = TestWaits::kTryMs) const
    {
        return QTest::qWaitFor([&] { return requestsTo(path).size() >= count; }, timeoutMs);
    }

    TestDataDir data; // first: everything below writes into it
    TestServer server;
    QSharedPointer<XUser> internal;
    FakeAnalyticsClient *analytics = nullptr;
};

// A phone window with a navigation controller whose root is `root`.
struct PhoneStack
{
    explicit PhoneStack(ViewController *root)
        : nav(new QDNavigationController(root))
    {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    PhoneWindow window;
    QDNavigationController *nav;
};
