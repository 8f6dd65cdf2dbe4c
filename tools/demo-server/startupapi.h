// Start-up and home: "sync_config" (chat identity, newest version, token, home modules), the
// version check, the module list, the home recommendations, the inbox and the feedback form.
#pragma once

#include "apiroutes.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>

class StartupApi final
{
public:
    StartupApi(const QJsonObject &startup, const QJsonObject &inbox);

    void addRoutes(ServerRoutes &routes);

    // The chat account that "sync_config" hands the learner `login` (a guest: "guest_" and the
    // first 8 characters of its device id): the name and its password.
    static std::pair<QString, QString> chatAccount(const QString &login);

private:
    QJsonObject syncConfig(const ApiRequest &request);
    QJsonObject messageList(const ApiRequest &request) const;
    QJsonObject messageRead(const ApiRequest &request);
    QJsonObject feedback(const ApiRequest &request);

    QJsonObject m_startup;
    QJsonArray m_messages;
    QHash<QString, QSet<QString>> m_read; // login -> message ids read
    QList<QJsonObject> m_feedback;
};
