#pragma once

#include "kit/list/sxviewcontroller.h"
#include "shell/screens/qdpagenames.h"

// Base of the product's plain screens. Each reports its analytics page: begun when the screen
// is about to appear, ended when it is about to disappear. The page name is the fixed one of
// the screen's class; a screen whose name is built answers pageName() itself.
class QDViewController : public SXViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDViewController)
public:
    explicit QDViewController(QWidget *parent = nullptr);

    virtual QString pageName() const;

    // The phone's rotation answers: every screen turns, portrait only.
    bool shouldAutorotate() const { return true; }
    Qt::ScreenOrientations supportedInterfaceOrientations() const
    {
        return Qt::PortraitOrientation;
    }

protected:
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Gates "NeedLoginPushSegue" with the login gate.
    bool shouldPerformSegue(const QString &identifier, QObject *sender) override;

private:
    QDPageLog m_pageLog;
};
