#pragma once

#include "platform/ui/storyboardsegue.h"

#include <QString>

#include <functional>
#include <optional>

class ViewController;

// The application's screens by storyboard identifier (the class name, or a name such as
// "login_nav" for a navigation controller with its first screen), and the segue routes
// between them. Each layer registers its screens at start-up; a lower layer opens a higher
// layer's screen by name without including its header.
class ScreenRegistry final
{
public:
    ScreenRegistry() = delete;

    using Factory = std::function<ViewController *()>;

    static void registerScreen(const QString &identifier, Factory factory);
    template<typename Screen> static void registerScreen(const QString &identifier)
    {
        registerScreen(identifier, [] { return new Screen; });
    }
    static bool contains(const QString &identifier);
    // A new screen with no parent (the caller pushes, presents or deletes it); nullptr for an
    // unknown identifier.
    static ViewController *instantiate(const QString &identifier);

    // How a segue shows its destination.
    enum class SegueKind {
        Push, // on the source's navigation controller, animated
        Modal, // presented by the source, animated
        Custom, // the route's perform function decides
    };
    struct Route
    {
        QString destination; // a registered screen identifier; empty for a Custom route that
                             // shows no screen
        SegueKind kind = SegueKind::Push;
        std::function<void(const StoryboardSegue &)> perform; // for Custom
    };
    // A route leaves `sourceClass` (a class name; empty for any screen) under `identifier`.
    // A route of the source's own class wins over one for any screen.
    static void registerRoute(const QString &sourceClass, const QString &identifier, Route route);
    static std::optional<Route> route(const QString &sourceClass, const QString &identifier);

    // Forgets every screen and route (tests).
    static void clear();
};
