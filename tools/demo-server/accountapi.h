// Accounts: sign-in and sign-up (passwords compared as the lower-case hex MD5 the client sends),
// outside accounts, binding, profile updates, password change, platform switch and the level
// query of the older server.
#pragma once

#include "apiroutes.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class ResourceFiles;

class AccountApi final
{
public:
    AccountApi(const QJsonObject &data, ResourceFiles &files);

    void addRoutes(ServerRoutes &routes);

    // The account (or bound internal account) with that login name, as its "user_info"; an
    // empty object when there is none.
    QJsonObject userInfo(const QString &login) const;
    // The writer of a topic or comment: id, name, avatar_url, level.
    QJsonObject authorOf(const QString &login) const;

private:
    struct Account
    {
        QString passwordMd5;
        QJsonObject info;
    };

    Account *find(const QString &login);
    const Account *find(const QString &login) const;
    Account *findByOauth(const QString &type, const QString &id);
    const Account *findInternal(const QString &login) const;
    QJsonObject userReply(const Account &account) const;

    QJsonObject signIn(const ApiRequest &request);
    QJsonObject signUp(const ApiRequest &request);
    QJsonObject oauthSignIn(const ApiRequest &request);
    QJsonObject oauthSignUp(const ApiRequest &request);
    QJsonObject bindOauth(const ApiRequest &request);
    QJsonObject bindInternal(const ApiRequest &request);
    QJsonObject updateUser(const ApiRequest &request);
    QJsonObject changePassword(const ApiRequest &request);
    QJsonObject switchPlatform(const ApiRequest &request);
    QJsonObject queryUserValue(const ApiRequest &request) const;

    ResourceFiles &m_files;
    QList<Account> m_accounts;
    QList<Account> m_internalAccounts;
    QJsonObject m_levels;
    QJsonArray m_platforms;
    int m_nextId = 5001;
};
