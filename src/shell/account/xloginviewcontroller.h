#pragma once

#include "shell/account/accountfields.h"
#include "shell/account/qdregisterviewcontroller.h"

#include <QSharedPointer>

class QLineEdit;
class QPushButton;
class XUser;

// The login screen: login name and password, or a Weibo or QQ account. First screen of the
// presented navigation "login_nav".
class XLoginViewController final : public QDRegisterViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(XLoginViewController)
public:
    explicit XLoginViewController(QWidget *parent = nullptr);

    QLineEdit *fieldName = nullptr;
    QLineEdit *fieldPwd = nullptr;
    QPushButton *SinaLongin = nullptr;
    QPushButton *QQLogin = nullptr;

    void onTapLogin();

protected:
    void viewDidLoad() override;

private:
    void finishSignIn(const QSharedPointer<XUser> &user);

    QPushButton *m_loginButton = nullptr;
    RequestUnderWay m_request;
};
