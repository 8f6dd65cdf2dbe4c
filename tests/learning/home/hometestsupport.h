#pragma once

#include "api/hooks.h"
#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"
#include "platform/services/services.h"
#include "platform/storage/diskcache.h"
#include "shell/location/qdcloation.h"
#include "shell/user/userhooks.h"
#include "shell/user/xusermanager.h"
#include "support/fakes/fakeclients.h"
#include "support/fakes/fakelocationsource.h"
#include "support/testdatadir.h"
#include "support/testserver.h"

#include <QSettings>

#include <memory>

// What the home page's tests share: a fresh data folder, a manual clock, the main server on a
// local test server answering "sync_config" with `reply`, a location source the test drives, a
// chat identity kept in memory, and helpers to sign an account in and out.
struct HomeFixture
{
    explicit HomeFixture(const QByteArray &reply)
    {
        DiskCache::resetShared();
        XUserManager::resetShared();
        Clock::setManual(QDateTime::fromSecsSinceEpoch(1'700'000'000));
        server.setJson(QStringLiteral("/api/sync_config"), reply);
        AppDirs::settings()->setValue(QStringLiteral("servers/main"), server.baseUrl());
        location = new FakeLocationSource;
        locator = std::make_unique<QDCLoation>(location);
        urlOpener = new FakeUrlOpener;
        Services::setUrlOpener(std::unique_ptr<UrlOpener>(urlOpener));
        // The requests name the signed-in account through the api layer, as the app wires it.
        fillUserHooks(ApiHooks::current());
        ApiHooks::current().loadUserChatID = [this] { return chat; };
        ApiHooks::current().synChantUserifnoID
            = [this](const QSharedPointer<ChantModel> &c) { chat = c; };
    }
    ~HomeFixture()
    {
        locator.reset();
        delete location;
        XUserManager::resetShared();
        ApiHooks::reset();
        Services::reset();
        Clock::setReal();
        DiskCache::resetShared();
    }
    HomeFixture(const HomeFixture &) = delete;
    HomeFixture &operator=(const HomeFixture &) = delete;

    // Signs `id` in (with a bound internal account when `internal`), without any request.
    static void signIn(const QString &id, bool internal = false)
    {
        auto user = QSharedPointer<XUser>::create();
        user->id = id;
        user->login_name = QStringLiteral("learner") + id;
        if (internal) {
            user->tabUserUserInfo = QSharedPointer<XUser>::create();
            user->tabUserUserInfo->id = QStringLiteral("in") + id;
            user->tabUserUserInfo->login_name = QStringLiteral("inner") + id;
        }
        XUserManager::sharedInstance()->setUser(user);
    }
    void storeChatIdentity()
    {
        chat = QSharedPointer<ChantModel>::create();
        chat->name = QStringLiteral("zt_someone");
    }
    int syncRequests() const
    {
        int n = 0;
        for (const auto &r : server.requests())
            n += r.path == QStringLiteral("/api/sync_config");
        return n;
    }

    TestDataDir data; // first: everything below writes into it
    TestServer server;
    FakeLocationSource *location = nullptr;
    std::unique_ptr<QDCLoation> locator;
    FakeUrlOpener *urlOpener = nullptr;
    QSharedPointer<ChantModel> chat;
};
