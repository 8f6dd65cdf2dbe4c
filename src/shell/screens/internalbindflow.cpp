/*
 * Opens the binding screen with an "onBindSucc" action that alerts, signs the learner out and
 * presents login again.
 */
#include "shell/screens/internalbindflow.h"

#include "platform/ui/alertview.h"
#include "platform/ui/viewcontroller.h"
#include "shell/screens/screenopener.h"
#include "shell/user/xusermanager.h"
#include "shell/widgets/uiviewcontroller_loginalert.h"

#include <QPointer>

bool InternalBindFlow::push(ViewController *from)
{
    // The action can run long after push() returns. The QPointer lets it present login only while
    // the opener still exists, while logout happens either way.
    const QPointer<ViewController> opener(from);
    const ScreenOpener::Action onBindSucc = [opener] {
        AlertView::showAlert(QStringLiteral("提示"), QStringLiteral("绑定成功，请重新登录"),
            QStringLiteral("确定"), {}, nullptr, [opener](int) {
                XUserManager::sharedInstance()->logout();
                if (opener) {
                    ScreenOpener::present(
                        opener, QString::fromLatin1(LoginAlert::kLoginNavIdentifier));
                }
            });
    };
    return ScreenOpener::push(from, QString::fromLatin1(kBindScreen),
        {{QStringLiteral("onBindSucc"), QVariant::fromValue(onBindSucc)}});
}
