#pragma once

#include "shell/screens/qdviewcontroller.h"

#include <QSharedPointer>
#include <functional>

class QLineEdit;
class XUser;

// The nickname a new account lacks, chosen right after its password sign-in. First screen of
// the presented navigation "QDSetNameViewController_nav"; it is left only by submitting.
class QDSetNameViewController final : public QDViewController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QDSetNameViewController)
public:
    explicit QDSetNameViewController(QWidget *parent = nullptr);

    QString userName; // the account's login name
    std::function<void(const QSharedPointer<XUser> &user)> onSubmit;
    QLineEdit *nameField = nullptr;

    void onTapSubmit();

protected:
    void viewDidLoad() override;
};
