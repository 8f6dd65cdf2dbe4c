/*
 * Builds the internal-account binding form and sends its two fields to QDMapiNet::internetBind.
 * RequestUnderWay guards the call, so a second tap while a request is running sends nothing. The
 * reply re-enables the button and shows the error text on failure. On success it pops this screen
 * before calling onBindSucc.
 */
#include "shell/account/qdinternalbindviewcontroller.h"

#include "api/net/qdmapinet.h"
#include "kit/utils/getui.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "shell/account/accountfields.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

QDInternalBindViewController::QDInternalBindViewController(QWidget *parent)
    : QDViewController(parent)
{
    setTitle(u"继续教育帐号绑定"_s);
}

void QDInternalBindViewController::viewDidLoad()
{
    QDViewController::viewDidLoad();
    setAutoFillBackground(true);
    nameTextField = GetUI::createTextFieldWithFrame(
        QRect(30, 30, 315, 40), u"继续教育帐号"_s, false, nullptr, nullptr, 15, this);
    nameTextField->setObjectName(u"nameTextField"_s);
    pwdTextField = GetUI::createTextFieldWithFrame(
        QRect(30, 80, 315, 40), u"密码"_s, true, nullptr, nullptr, 15, this);
    pwdTextField->setObjectName(u"pwdTextField"_s);
    makeSecretField(pwdTextField);
    auto *bind = m_bindButton = new QPushButton(u"绑定"_s, this);
    bind->setObjectName(u"bindButton"_s);
    bind->setGeometry(30, 140, 315, 40);
    bind->setStyleSheet(u"QPushButton { background: #3ec3d5; color: white; border: none; }"_s);
    connect(bind, &QPushButton::clicked, this, &QDInternalBindViewController::onTapBind);
    showControls(this);
}

void QDInternalBindViewController::onTapBind()
{
    // As typed: the server judges the fields.
    if (!m_request.begin(m_bindButton))
        return;
    QPointer<QDInternalBindViewController> self(this);
    QDMapiNet::internetBind(nameTextField->text(), pwdTextField->text(), this,
        [self](SXNetOperation *, bool ok, const QString &errorText) {
            // end() runs before the outcome is judged, so the button comes back after a failure
            // too; if the screen is already gone, there is no button to release.
            if (self)
                self->m_request.end();
            if (!ok) {
                ProgressHUD::showErrorWithStatus(errorText);
                return;
            }
            // Without the screen or an action, a success ends here and nothing is popped.
            if (!self || !self->onBindSucc)
                return;
            // The action is copied before the pop, so the copy can still run even if popping ends
            // the screen along with its member.
            const ScreenOpener::Action done = self->onBindSucc;
            if (NavigationController *nav = self->navigationController())
                nav->popViewController(true);
            done();
        });
}
