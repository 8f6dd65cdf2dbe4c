#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QColor>

class QPushButton;

// Base of the login and sign-up screens: the "注册" page log and the sign-in with a Weibo or
// QQ account, which both screens offer.
class QDRegisterViewController : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDRegisterViewController)
public:
    explicit QDRegisterViewController(QWidget *parent = nullptr);

    void onTapWeibo();
    void onTapQQ();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // A button of the outside-account row (Weibo red, QQ blue), placed at `y`.
    QPushButton *makeOutsideButton(const QString &title, const QColor &color, int x, int y);
    // Closes the whole presented sign-in navigation after a sign-in or sign-up.
    void closeSignIn();

private:
    void signInOutside(const QString &platform, const QString &type);

    QDPageLog m_registerLog;
};
