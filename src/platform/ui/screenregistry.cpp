/*
 * Keeps screen factories and segue routes in one function-local registry shared by every static
 * call. Screens map an identifier to a factory. Routes map a (source class, identifier) pair to a
 * Route; lookup tries the exact class first, then the empty class that stands for any screen.
 */
#include "platform/ui/screenregistry.h"

#include "platform/core/softassert.h"
#include "platform/ui/viewcontroller.h"

#include <QHash>

namespace {
struct Registry
{
    QHash<QString, ScreenRegistry::Factory> screens;
    // Keyed by (source class, identifier).
    QHash<std::pair<QString, QString>, ScreenRegistry::Route> routes;
};

Registry &registry()
{
    static Registry r;
    return r;
}
} // namespace

void ScreenRegistry::registerScreen(const QString &identifier, Factory factory)
{
    ZT_ASSERT(!identifier.isEmpty() && factory, return );
    // insert replaces an earlier factory under the same identifier, so the last registration wins.
    registry().screens.insert(identifier, std::move(factory));
}

bool ScreenRegistry::contains(const QString &identifier)
{
    return registry().screens.contains(identifier);
}

ViewController *ScreenRegistry::instantiate(const QString &identifier)
{
    const auto it = registry().screens.constFind(identifier);
    if (it == registry().screens.constEnd()) {
        qCWarning(lcZhitu) << "no screen registered as" << identifier;
        return nullptr;
    }
    // The factory runs anew on every call.
    return (*it)();
}

void ScreenRegistry::registerRoute(
    const QString &sourceClass, const QString &identifier, Route route)
{
    ZT_ASSERT(!identifier.isEmpty(), return );
    // A repeated pair replaces the earlier route. An empty source class is accepted and registers
    // the route for any screen.
    registry().routes.insert({sourceClass, identifier}, std::move(route));
}

std::optional<ScreenRegistry::Route> ScreenRegistry::route(
    const QString &sourceClass, const QString &identifier)
{
    const auto &routes = registry().routes;
    auto it = routes.constFind({sourceClass, identifier});
    if (it == routes.constEnd())
        it = routes.constFind({QString(), identifier});
    if (it == routes.constEnd())
        return std::nullopt;
    return *it;
}

void ScreenRegistry::clear()
{
    registry().screens.clear();
    registry().routes.clear();
}
