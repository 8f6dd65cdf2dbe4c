#pragma once

#include "platform/services/oauth/snssignin.h"
#include "shell/account/accountfields.h"
#include "shell/screens/qdviewcontroller.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Completes a new account for an outside identity the server does not know yet: e-mail,
// nickname (the outside user name to start with) and password.
class ThirdPartyloadControl final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ThirdPartyloadControl)
public:
    explicit ThirdPartyloadControl(QWidget *parent = nullptr);

    SnsAccount snsAccount;
    QString shareType; // "sina" or "QQ"

    void ensureClick();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutControls();

    QLabel *massageLable = nullptr;
    QLineEdit *userNameField = nullptr;
    QLineEdit *nickNameField = nullptr;
    QLineEdit *passWordField = nullptr;
    QPushButton *ensurBtn = nullptr;
    QLabel *detailLabel = nullptr;
    RequestUnderWay m_request;
};
