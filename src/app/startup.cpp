#include "startup.h"

#include "appoptions.h"
#include "buildinfo.h"
#include "chat/communication/qdcommunication.h"
#include "learning/download/xdownloadmanager.h"
#include "platform/app/openurlreceiver.h"
#include "platform/core/qttranslations.h"
#include "platform/image/webimageloader.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/services.h"
#include "platform/storage/backgroundcheckpoint.h"
#include "platform/storage/diskcache.h"
#include "platform/web/webengine.h"
#include "shell/app/appdelegate.h"
#include "wiring.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

Startup::Startup() = default;
Startup::Startup(Startup &&) noexcept = default;
Startup::~Startup()
{
    if (!urls)
        return; // moved from
    delegate.reset();
    // The shared store closes, its journal folded back into the file, before the receiver lets
    // the folder's lock go: a launch that takes the folder next never meets this one's last use.
    if (!otherInstance)
        DiskCache::resetShared();
    // So do the chat's store, with what it writes as it closes (receipts owed, room texts it
    // refused), and the downloads' store, its progress written first; and the checkpoints still
    // running on closed stores end (folding their journals in) while the lock is held.
    if (!otherInstance) {
        Services::setMessaging(nullptr);
        XDownloadManager::resetShared();
        BackgroundCheckpoint::waitForRunning();
    }
}

void identifyApplication()
{
    QApplication::setApplicationName(QStringLiteral("zhitu"));
    QApplication::setApplicationDisplayName(QStringLiteral("知途"));
    QApplication::setApplicationVersion(QString::fromLatin1(zhitu::buildinfo::kVersion));
    QtTranslations::installChinese();
}

Startup startApplication(const AppOptions &options)
{
    Startup s;
    // First of all: which process is the data folder's one instance. Nothing below may touch
    // the stores of a folder that another instance runs on.
    s.urls = std::make_unique<OpenUrlReceiver>();
    const auto role
        = s.urls->start(OpenUrlReceiver::urlsFromArguments(options.positionalArguments));
    if (role == OpenUrlReceiver::Forwarded || role == OpenUrlReceiver::Unanswered) {
        s.otherInstance = true;
        s.handedOver = role == OpenUrlReceiver::Forwarded;
        return s;
    }
    // Only now: a second launch must leave the running instance's settings as they are.
    StoreOptions::write(options.settings);

    wireLayers();
    registerScreens();
    WebImageLoader::sweepSharedDiskTier();

    auto *chat = QDCommunication::shareInatance();
    s.delegate = std::make_unique<AppDelegate>(AppDelegate::MessagingBridge {
        [chat] { chat->setupLumoMobAppK(); },
        [chat] { chat->appEnterBackground(); },
        [chat] { chat->appEnterForeground(); },
    });
    s.delegate->didFinishLaunching();
    // Links that leave a web page for another scheme are opened as the app opens URLs.
    WebEngine::setExternalLinkHandler(
        [delegate = s.delegate.get()](const QUrl &url) { delegate->openURL(url); });
    // URLs of the command line and of later launches wait for the first turn of the event loop,
    // when the window and its navigation controller stand.
    AppDelegate *delegate = s.delegate.get();
    QTimer::singleShot(0, delegate, [delegate, urls = QPointer<OpenUrlReceiver>(s.urls.get())] {
        if (urls)
            urls->setRouter([delegate](const QUrl &url) { delegate->openURL(url); });
    });
    return s;
}
