/*
 * Registers the shell's four screens in ScreenRegistry, each under the class name its meta-object
 * reports, plus one push route from the message list to the message detail, taken on the list's
 * show-message segue.
 */
#include "shell/screens/registershellscreens.h"

#include "platform/ui/screenregistry.h"
#include "shell/feedback/qdfeedbackviewcontroller.h"
#include "shell/inbox/qdmymessagedetailviewcontroller.h"
#include "shell/inbox/qdmymessageviewcontroller.h"
#include "shell/screens/qdwebviewcontroller.h"

namespace {
template<typename Screen> void registerByClassName()
{
    // The key is the moc class name, so make() and routes must use exactly that text.
    ScreenRegistry::registerScreen<Screen>(
        QString::fromLatin1(Screen::staticMetaObject.className()));
}
} // namespace

void registerShellScreens()
{
    registerByClassName<QDWebViewController>();
    registerByClassName<QDMyMessageViewController>();
    registerByClassName<QDMyMessageDetailViewController>();
    registerByClassName<QDFeedBackViewController>();

    ScreenRegistry::registerRoute(QStringLiteral("QDMyMessageViewController"),
        QString::fromLatin1(QDMyMessageViewController::kShowMessageSegue),
        {QStringLiteral("QDMyMessageDetailViewController"), ScreenRegistry::SegueKind::Push, {}});
}
