#pragma once

#include "shell/screens/qdviewcontroller.h"

class QLineEdit;

// Edits one text field of the account, named by `fieldName` and shown with `fieldVaule`; saving
// sends it through the user manager and goes back. An e-mail ("FEmail") must look like one.
class QDUserInfoUpdateViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDUserInfoUpdateViewController)
public:
    static constexpr char kEmailField[] = "FEmail";

    explicit QDUserInfoUpdateViewController(QWidget *parent = nullptr);

    QString fieldName;
    QString fieldVaule;
    QLineEdit *textField = nullptr;

    void onTapSave();

protected:
    void viewDidLoad() override;
};
