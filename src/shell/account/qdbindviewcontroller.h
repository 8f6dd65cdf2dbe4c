#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <functional>

class QLineEdit;

// The e-mail sign-up form: checks its three fields and hands them to its owner, which sends
// them and closes the form.
class QDBindViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDBindViewController)
public:
    explicit QDBindViewController(QWidget *parent = nullptr);

    QString defultName; // a nickname to prefill
    std::function<void(const QString &email, const QString &name, const QString &password)>
        onTapSingnUp;

    QLineEdit *emailField = nullptr;
    QLineEdit *nameField = nullptr;
    QLineEdit *pwdField = nullptr;

    void onTapSignup();

protected:
    void viewDidLoad() override;
};
