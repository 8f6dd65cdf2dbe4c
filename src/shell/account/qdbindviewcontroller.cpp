/*
 * Builds the e-mail sign-up form: three fixed-position fields and a sign-up button. A tap checks
 * the fields with accountFormError. Only when every check passes are the raw texts handed to
 * onTapSingnUp, and the owner does the sending.
 */
#include "shell/account/qdbindviewcontroller.h"

#include "kit/utils/getui.h"
#include "platform/ui/progresshud.h"
#include "shell/account/accountfields.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDBindViewController::QDBindViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"邮箱注册"_s);
}

void QDBindViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    emailField = GetUI::createTextFieldWithFrame(
        QRect(30, 30, 315, 40), u"邮箱"_s, false, nullptr, nullptr, 15, this);
    emailField->setObjectName(u"emailField"_s);
    nameField = GetUI::createTextFieldWithFrame(
        QRect(30, 80, 315, 40), u"昵称"_s, false, nullptr, nullptr, 15, this);
    nameField->setObjectName(u"nameField"_s);
    pwdField = GetUI::createTextFieldWithFrame(
        QRect(30, 130, 315, 40), u"密码"_s, true, nullptr, nullptr, 15, this);
    pwdField->setObjectName(u"pwdField"_s);
    makeSecretField(pwdField);
    // defultName must be set before the view loads; a later change never reaches the field.
    if (!defultName.isEmpty())
        nameField->setText(defultName);
    auto *signup = new QPushButton(u"注册"_s, this);
    signup->setObjectName(u"signupButton"_s);
    signup->setGeometry(30, 190, 315, 40);
    signup->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(signup, &QPushButton::clicked, this, &QDBindViewController::onTapSignup);
    // This is called last, after every control exists, so each one becomes visible even if the
    // screen is already showing.
    showControls(this);
}

void QDBindViewController::onTapSignup()
{
    const QString error = accountFormError(emailField->text(), nameField->text(), pwdField->text());
    if (!error.isEmpty()) {
        // The text of the first failed check is shown, and nothing is handed on.
        ProgressHUD::showInfoWithStatus(error);
        return;
    }
    if (onTapSingnUp)
        onTapSingnUp(emailField->text(), nameField->text(), pwdField->text());
}
