#pragma once

#include <QString>

// Roots of the product's servers, read from the user defaults group "servers/" so a deployment
// (or the demo) can point the app elsewhere. Values never end with "/".
namespace ServerRoots {

// The setting "servers/<key>", or `fallback` when it is not set.
QString value(const QString &key, const QString &fallback);

// The resource server (pictures of topics, comments, orders, users): "servers/resource".
QString resourceServer();
// The second resource server (public courses, recommendations, share pictures):
// "servers/resource2".
QString secondResourceServer();
// The site of the share landing pages: "servers/site".
QString shareSite();

} // namespace ServerRoots
