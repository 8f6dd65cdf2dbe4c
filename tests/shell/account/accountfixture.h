#pragma once

#include "api/hooks.h"
#include "api/model/xuser.h"
#include "kit/list/sxtableview.h"
#include "kit/list/sxtableviewcontroller.h"
#include "kit/model/sxmodel.h"
#include "platform/core/appdirs.h"
#include "platform/services/services.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "shell/account/registeraccountscreens.h"
#include "shell/screens/registershellscreens.h"
#include "shell/shellhooks.h"
#include "shell/user/userhooks.h"
#include "shell/user/xusermanager.h"
#include "support/testdatadir.h"
#include "support/testserver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QTest>

// What the account screens' tests share: a fresh data folder, the test server as every server
// root, the manager's hooks and the registered screens; a learner is signed in on request.
struct AccountFixture
{
    TestDataDir data;
    TestServer server;

    AccountFixture()
    {
        using namespace Qt::StringLiterals;
        const auto settings = AppDirs::settings();
        settings->setValue(u"servers/main"_s, server.baseUrl());
        settings->setValue(u"servers/old"_s, server.baseUrl());
        settings->setValue(u"servers/resource"_s, QString(server.origin() + u"/res"_s));
        settings->setValue(u"servers/resource2"_s, QString(server.origin() + u"/res2"_s));
        settings->setValue(u"servers/site"_s, u"http://site.example"_s);
        server.setJson(u"/api/query_user_value"_s, R"({"ret":0})");
        server.setJson(u"/api/study_history"_s, R"({"ret":0,"course_list":[]})");
        fillUserHooks(ApiHooks::current());
        registerShellScreens();
        registerAccountScreens();
    }
    ~AccountFixture()
    {
        ProgressHUD::dismiss();
        XUserManager::resetShared();
        Services::reset();
        ShellHooks::reset();
        ApiHooks::reset();
        ScreenRegistry::clear();
    }
    AccountFixture(const AccountFixture &) = delete;
    AccountFixture &operator=(const AccountFixture &) = delete;

    // An account from its JSON fields.
    static QSharedPointer<XUser> account(const QByteArray &json)
    {
        return SXModel::fillObj<XUser>(QJsonDocument::fromJson(json).object());
    }
    static QSharedPointer<XUser> signIn(const QByteArray &json)
    {
        auto user = account(json);
        // Held as after its level reply: setUser() keeps the level of the account held before.
        const auto levels = account(json);
        XUserManager::sharedInstance()->setUser(user);
        user->level = levels->level;
        user->FLevelName = levels->FLevelName;
        user->FLevelValue = levels->FLevelValue;
        return user;
    }
};

// A tap in the middle of a row of a table that is not scrolled.
inline void tapRow(SXTableViewController *screen, const IndexPath &path)
{
    QWidget *viewport = screen->tableView()->viewport();
    const QRectF rect = screen->tableView()->rectForRow(path);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, rect.center().toPoint());
}
