#pragma once

#include "shell/screens/qdviewcontroller.h"

class QLineEdit;

// Changes the password: the old one, and the new one twice. The learner stays signed in.
class QDUpdatePasswordViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDUpdatePasswordViewController)
public:
    explicit QDUpdatePasswordViewController(QWidget *parent = nullptr);

    QLineEdit *oldTextField = nullptr;
    QLineEdit *nextTextField = nullptr;
    QLineEdit *repeatTextField = nullptr;

    // The first check the three texts fail, in the order the form asks them; empty when none.
    static QString formError(const QString &old, const QString &next, const QString &repeat);

    void onTapSave();

protected:
    void viewDidLoad() override;
};
