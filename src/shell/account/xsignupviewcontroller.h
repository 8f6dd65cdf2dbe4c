#pragma once

#include "shell/account/accountfields.h"
#include "shell/account/qdregisterviewcontroller.h"

// The sign-up screen: a Weibo or QQ account, or a new e-mail account. First screen of the
// presented navigation "signup_nav"; no segue leaves it.
class XSignupViewcontroller final : public QDRegisterViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XSignupViewcontroller)
public:
    explicit XSignupViewcontroller(QWidget *parent = nullptr);

    void onTapEmail();

protected:
    void viewDidLoad() override;
    bool shouldPerformSegue(const QString &, QObject *) override { return false; }

private:
    RequestUnderWay m_signUp;
};
