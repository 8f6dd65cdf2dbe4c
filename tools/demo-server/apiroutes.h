// Endpoint tables: one handler per path below a server's "/api/".
#pragma once

#include "apirequest.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <functional>

using ApiHandler = std::function<QJsonObject(const ApiRequest &)>;
using ApiRoutes = QHash<QString, ApiHandler>;

struct ServerRoutes
{
    ApiRoutes main; // the main API server
    ApiRoutes old; // the older API server
};
