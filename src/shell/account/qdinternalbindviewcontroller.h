#pragma once

#include "shell/account/accountfields.h"
#include "shell/screens/qdviewcontroller.h"
#include "shell/screens/screenopener.h"

class QLineEdit;
class QPushButton;

// Binds the internal (continuing-education) training account: its name and password, sent as
// typed. After a successful binding the screen goes back and runs `onBindSucc`, which the opener
// sets (InternalBindFlow: sign in again to receive the account with the binding).
class QDInternalBindViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDInternalBindViewController)
    Q_PROPERTY(ScreenOpener::Action onBindSucc READ bindSucc WRITE setOnBindSucc)
public:
    explicit QDInternalBindViewController(QWidget *parent = nullptr);

    QLineEdit *nameTextField = nullptr;
    QLineEdit *pwdTextField = nullptr;
    ScreenOpener::Action onBindSucc;
    ScreenOpener::Action bindSucc() const { return onBindSucc; }
    void setOnBindSucc(const ScreenOpener::Action &action) { onBindSucc = action; }

    void onTapBind();

protected:
    void viewDidLoad() override;

private:
    QPushButton *m_bindButton = nullptr;
    RequestUnderWay m_request;
};
