/*
 * Registers a new account bound to an outside sign-in identity. The owner fills snsAccount and
 * shareType before the view loads. viewDidLoad builds a message, three fields, the confirm button
 * and the agreement line, and layoutControls stacks them by the current width on load and on every
 * resize. ensureClick validates the fields and sends them along with the outside identity's id,
 * name, token and expiry. On success it dismisses the whole presented navigation through the
 * presenting screen.
 */
#include "shell/account/thirdpartyloadcontrol.h"

#include "kit/utils/getui.h"
#include "platform/ui/progresshud.h"
#include "shell/account/accountfields.h"
#include "shell/user/expirytext.h"
#include "shell/user/xusermanager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

ThirdPartyloadControl::ThirdPartyloadControl(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"完善信息"_s);
}

void ThirdPartyloadControl::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    massageLable = GetUI::createLabelWithFrame({}, 14, u"补充信息之后方可使用相应功能"_s, this);
    massageLable->setAlignment(Qt::AlignCenter);
    userNameField
        = GetUI::createTextFieldWithFrame({}, u"邮箱"_s, false, nullptr, nullptr, 15, this);
    userNameField->setObjectName(u"userNameField"_s);
    nickNameField
        = GetUI::createTextFieldWithFrame({}, u"昵称"_s, false, nullptr, nullptr, 15, this);
    nickNameField->setObjectName(u"nickNameField"_s);
    passWordField
        = GetUI::createTextFieldWithFrame({}, u"密码"_s, true, nullptr, nullptr, 15, this);
    passWordField->setObjectName(u"passWordField"_s);
    makeSecretField(passWordField);
    // Prefilled once: what the learner types stays through every later layout.
    nickNameField->setText(snsAccount.userName);

    ensurBtn = new QPushButton(u"确定"_s, this);
    ensurBtn->setObjectName(u"ensurBtn"_s);
    ensurBtn->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(ensurBtn, &QPushButton::clicked, this, &ThirdPartyloadControl::ensureClick);

    // Text only: the agreement's name (from index 7, eight characters) in blue.
    const QString agreement = u"我已阅读并接受《知途注册协议》"_s;
    detailLabel = GetUI::createLabelWithFrame({}, 13, {}, this);
    detailLabel->setObjectName(u"detailLabel"_s);
    detailLabel->setTextFormat(Qt::RichText);
    // Both pieces are HTML-escaped because the label now reads its text as rich text.
    detailLabel->setText(agreement.left(7).toHtmlEscaped() + u"<span style=\"color:#0000ff\">"_s
        + agreement.mid(7, 8).toHtmlEscaped() + u"</span>"_s);
    layoutControls();
    showControls(this);
}

void ThirdPartyloadControl::resizeEvent(QResizeEvent *event)
{
    QDViewController::resizeEvent(event);
    // Resizes can arrive before viewDidLoad has created the controls, and laying out then would
    // dereference null pointers.
    if (isViewLoaded())
        layoutControls();
}

void ThirdPartyloadControl::layoutControls()
{
    const int w = width();
    massageLable->setGeometry(50, 15, w - 100, 40);
    // geometry().bottom() is the last pixel row, so adding 1 gives the first free row. The label
    // at y 15 with height 40 ends at 54, so y becomes 55 and the first field is placed at 55 + 5 =
    // 60.
    int y = massageLable->geometry().bottom() + 1;
    for (QLineEdit *field : {userNameField, nickNameField, passWordField}) {
        field->setGeometry(50, y + 5, w - 100, 30);
        y = field->geometry().bottom() + 1;
    }
    // The fields sit at 60, 95 and 130, so y ends at 160. The button then sits at 190, and the
    // agreement line at 190 + 29 + 1 + 10 = 230.
    ensurBtn->setGeometry(30, y + 30, w - 60, 30);
    detailLabel->setGeometry(20, ensurBtn->geometry().bottom() + 1 + 10, w - 40, 30);
}

void ThirdPartyloadControl::mousePressEvent(QMouseEvent *event)
{
    // A touch on the background puts the keyboard away.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
    QDViewController::mousePressEvent(event);
}

void ThirdPartyloadControl::ensureClick()
{
    const QString email = userNameField->text();
    const QString nickName = nickNameField->text();
    const QString password = passWordField->text();
    // One shared validator supplies the message; an empty string means all three values pass.
    const QString error = accountFormError(email, nickName, password);
    if (!error.isEmpty()) {
        ProgressHUD::showInfoWithStatus(error);
        return;
    }
    // Nothing is sent when begin answers false; end is called when the reply arrives, whatever its
    // outcome.
    if (!m_request.begin(ensurBtn))
        return;
    QPointer<ThirdPartyloadControl> self(this);
    XUserManager::sharedInstance()->RegisterloginName(email, nickName, password, snsAccount.usid,
        snsAccount.userName, shareType, snsAccount.accessToken,
        expiryText(snsAccount.expirationDate), this,
        [self](SXNetOperation *, const QSharedPointer<XUser> &user, const QString &) {
            // end runs before the outcome is checked, so a failed registration can be tried again.
            if (self)
                self->m_request.end();
            if (!user) {
                ProgressHUD::showInfoWithStatus(u"注册失败"_s);
                return;
            }
            ProgressHUD::showInfoWithStatus(u"注册成功"_s);
            // Close the whole presented sign-in navigation, not only this screen.
            if (!self)
                return;
            // Dismissing from the presenter removes the presented navigation together with every
            // screen stacked in it.
            if (ViewController *presenter = self->presentingViewController())
                presenter->dismissViewController(true);
        });
}
