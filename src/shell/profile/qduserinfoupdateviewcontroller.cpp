/*
 * Shows one text field prefilled with fieldVaule and a save button; Return in the field and the
 * button both run onTapSave. fieldName and fieldVaule must be set before the view loads, as the
 * profile's prepareForSegue does. Saving sends the text for fieldName to
 * XUserManager::updateUserField and goes back on success.
 */
#include "shell/profile/qduserinfoupdateviewcontroller.h"

#include "kit/utils/getui.h"
#include "kit/utils/stringvalids.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "shell/account/accountfields.h"
#include "shell/user/xusermanager.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDUserInfoUpdateViewController::QDUserInfoUpdateViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"修改资料"_s);
}

void QDUserInfoUpdateViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    textField = GetUI::createTextFieldWithFrame(
        QRect(15, 20, 345, 40), {}, false, nullptr, nullptr, 15, this);
    textField->setObjectName(u"textField"_s);
    textField->setText(fieldVaule);
    connect(textField, &QLineEdit::returnPressed, this, &QDUserInfoUpdateViewController::onTapSave);
    auto *save = new QPushButton(u"保存"_s, this);
    save->setObjectName(u"saveButton"_s);
    save->setGeometry(15, 80, 345, 40);
    save->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(save, &QPushButton::clicked, this, &QDUserInfoUpdateViewController::onTapSave);
    showControls(this);
    textField->setFocus();
}

void QDUserInfoUpdateViewController::onTapSave()
{
    const QString text = textField->text();
    // Only the e-mail field is checked; any other field's text, even empty, is sent as typed.
    if (fieldName == QLatin1String(kEmailField) && !StringValids::isEmail(text)) {
        ProgressHUD::showErrorWithStatus(u"请输入正确邮箱地址"_s);
        return;
    }
    ProgressHUD::showWithMaskType(ProgressHUD::MaskType::Clear);
    // Guards the pop, because the reply may arrive after the screen is gone.
    QPointer<QDUserInfoUpdateViewController> self(this);
    XUserManager::sharedInstance()->updateUserField(fieldName, text, nullptr,
        [self](const QSharedPointer<XUser> &user, const QString &errorText) {
            // A null user is the failure signal, with the message in errorText; the screen stays
            // for another try.
            if (!user) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            ProgressHUD::showSuccessWithStatus(u"更新成功"_s);
            if (self && self->navigationController())
                self->navigationController()->popViewController(true);
        });
}
