#pragma once

#include "platform/ui/phonewindow.h"
#include "shell/screens/qdnavigationcontroller.h"

// A phone window, made the key window, whose root is the app's navigation controller with
// `root` as its first screen (for tests that link the shell).
struct Phone
{
    explicit Phone(ViewController *root)
        : nav(new QDNavigationController(root))
    {
        window.setRootViewController(nav);
        window.makeKeyAndVisible();
    }
    PhoneWindow window;
    QDNavigationController *nav;
};
