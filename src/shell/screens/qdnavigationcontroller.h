#pragma once

#include "platform/ui/navigationcontroller.h"

// The product's navigation controller: its bar shows a plain image of the theme colour
// "#3ec3d5", and rotation questions go to the screen that shows.
class QDNavigationController final : public NavigationController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDNavigationController)
public:
    explicit QDNavigationController(ViewController *root = nullptr, QWidget *parent = nullptr);

    // What the visible screen answers (true and portrait for a screen that has no answer).
    bool shouldAutorotate() const;
    Qt::ScreenOrientation preferredInterfaceOrientationForPresentation() const;

protected:
    void viewDidLoad() override;
};
