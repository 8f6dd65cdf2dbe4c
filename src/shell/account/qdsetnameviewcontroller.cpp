/*
 * Builds the nickname form and sends the chosen name to the server for the login name the owner
 * put in userName. On success the server's updated user goes to the owner's onSubmit callback, and
 * then the presented navigation is dismissed. On failure the indicator shows the server's error
 * text and the form stays. Owners set userName and onSubmit before the first submit, since
 * viewDidLoad only builds the controls.
 */
#include "shell/account/qdsetnameviewcontroller.h"

#include "api/net/qdmapinet.h"
#include "kit/utils/getui.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"
#include "shell/account/accountfields.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDSetNameViewController::QDSetNameViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"设置昵称"_s);
}

void QDSetNameViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    // With no left item and no back button, a successful submit is the only way off this form.
    navigationItem()->setLeftBarButtonItem(nullptr);
    navigationItem()->setHidesBackButton(true);
    nameField = GetUI::createTextFieldWithFrame(
        QRect(30, 30, 315, 40), u"昵称"_s, false, nullptr, nullptr, 15, this);
    nameField->setObjectName(u"nameField"_s);
    auto *submit = new QPushButton(u"确定"_s, this);
    submit->setObjectName(u"submitButton"_s);
    submit->setGeometry(30, 90, 315, 40);
    submit->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(submit, &QPushButton::clicked, this, &QDSetNameViewController::onTapSubmit);
    showControls(this);
}

void QDSetNameViewController::onTapSubmit()
{
    const QString name = nameField->text();
    if (name.isEmpty()) {
        ProgressHUD::showInfoWithStatus(u"昵称不能为空"_s);
        return;
    }
    ProgressHUD::show();
    // The guarded pointer becomes null if the form is destroyed before the reply arrives, so the
    // callback never touches a deleted screen.
    QPointer<QDSetNameViewController> self(this);
    QDMapiNet::update_userPost(userName, name, this,
        [self](SXNetOperation *, const QSharedPointer<XUser> &user, const QString &errorText) {
            if (!user) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            // The indicator stays until the owner's after-sign-in step is done.
            if (!self)
                return;
            if (self->onSubmit)
                self->onSubmit(user);
            if (NavigationController *nav = self->navigationController())
                nav->dismissViewController(true);
        });
}
