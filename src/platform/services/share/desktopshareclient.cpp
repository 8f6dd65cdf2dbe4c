#include "platform/services/share/desktopshareclient.h"

#include "platform/services/services.h"
#include "platform/services/share/qrsharescreen.h"
#include "platform/services/share/sharepages.h"
#include "platform/services/urlopener.h"
#include "platform/ui/barbuttonitem.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/navigationitem.h"
#include "platform/ui/progresshud.h"

#include <QPointer>
#include <QTimer>

namespace {

// Runs `finished` once on a later turn, unless `context` is gone by then.
void finishLater(QObject *context, std::function<void()> finished)
{
    if (!finished || !context)
        return;
    QTimer::singleShot(0, context, std::move(finished));
}

} // namespace

void DesktopShareClient::share(const QString &platform, const ShareContent &content,
    QWidget *presenter, QObject *context, std::function<void()> finished)
{
    const bool timeline = platform == QLatin1String(kWeChatTimeline);
    if (timeline || platform == QLatin1String(kWeChatSession)) {
        ViewController *host = ViewController::enclosing(presenter);
        const QUrl link = content.weChatUrl;
        if (!host || !link.isValid() || link.isEmpty()) {
            ProgressHUD::showErrorWithStatus(QStringLiteral("没有可分享的链接"));
            finishLater(context, std::move(finished));
            return;
        }
        auto *screen = new QrShareScreen(link, content.text, timeline);
        auto *nav = new NavigationController(screen);
        auto *close = new BarButtonItem(QStringLiteral("关闭"), screen);
        QPointer<NavigationController> shown(nav);
        close->setAction(screen, [shown] {
            if (shown)
                shown->dismissViewController(true);
        });
        screen->navigationItem()->setLeftBarButtonItem(close);
        // Done when the screen goes, however it goes (closed, or with its host).
        QPointer<QObject> asker(context);
        QObject::connect(nav, &QObject::destroyed, [asker, finished = std::move(finished)] {
            if (asker && finished)
                QTimer::singleShot(0, asker.data(), finished);
        });
        host->presentViewController(nav, true);
        return;
    }

    QUrl target;
    QString failure;
    if (platform == QLatin1String(kEmail)) {
        target = SharePages::mailLink(content);
        failure = QStringLiteral("没有可用的邮件程序");
    } else {
        target = SharePages::webSharePage(platform, content);
        failure = QStringLiteral("无法打开分享页面");
    }
    if (target.isEmpty() || !Services::urlOpener().openUrl(target))
        ProgressHUD::showErrorWithStatus(failure);
    finishLater(context, std::move(finished));
}
