#include "platform/services/services.h"

#include "platform/messaging/defaultmessagingclient.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/analyticsclient.h"
#include "platform/services/applifecycle.h"
#include "platform/services/locationsource.h"
#include "platform/services/paymentclient.h"
#include "platform/services/pushclient.h"
#include "platform/services/reachability.h"
#include "platform/services/share/desktopshareclient.h"
#include "platform/services/shareclient.h"
#include "platform/services/urlopener.h"
#include "platform/services/weiboclient.h"

#include <QCoreApplication>

namespace {

struct Registry
{
    std::unique_ptr<AnalyticsClient> analytics;
    std::unique_ptr<ShareClient> share;
    std::unique_ptr<WeiboClient> weibo;
    std::unique_ptr<PushClient> push;
    std::unique_ptr<MessagingClient> messaging;
    std::unique_ptr<PaymentClient> payment;
    std::unique_ptr<LocationSource> location;
    std::unique_ptr<Reachability> reachability;
    std::unique_ptr<AppLifecycle> lifecycle;
    std::unique_ptr<UrlOpener> urlOpener;
};

Registry &registry()
{
    static Registry r;
    // The clients are QObjects over Qt's own objects: let them go with the application, not
    // after it, at static destruction.
    static const bool cleanupAdded = [] {
        qAddPostRoutine(&Services::reset);
        return true;
    }();
    Q_UNUSED(cleanupAdded);
    return r;
}

template<class T, class Default> T &ensure(std::unique_ptr<T> &slot)
{
    if (!slot)
        slot = std::make_unique<Default>();
    return *slot;
}

} // namespace

namespace Services {

AnalyticsClient &analytics()
{
    return ensure<AnalyticsClient, LocalAnalyticsClient>(registry().analytics);
}
ShareClient &share()
{
    return ensure<ShareClient, DesktopShareClient>(registry().share);
}
WeiboClient &weibo()
{
    return ensure<WeiboClient, LocalWeiboClient>(registry().weibo);
}
PushClient &push()
{
    return ensure<PushClient, LocalPushClient>(registry().push);
}
MessagingClient &messaging()
{
    auto &slot = registry().messaging;
    if (!slot)
        slot = createDefaultMessagingClient();
    return *slot;
}

PaymentClient &payment()
{
    return ensure<PaymentClient, LocalPaymentClient>(registry().payment);
}
LocationSource &location()
{
    return ensure<LocationSource, QtLocationSource>(registry().location);
}
Reachability &reachability()
{
    return ensure<Reachability, NetworkInformationReachability>(registry().reachability);
}
AppLifecycle &lifecycle()
{
    return ensure<AppLifecycle, QtAppLifecycle>(registry().lifecycle);
}
UrlOpener &urlOpener()
{
    return ensure<UrlOpener, DesktopUrlOpener>(registry().urlOpener);
}

void setAnalytics(std::unique_ptr<AnalyticsClient> client)
{
    registry().analytics = std::move(client);
}
void setShare(std::unique_ptr<ShareClient> client)
{
    registry().share = std::move(client);
}
void setWeibo(std::unique_ptr<WeiboClient> client)
{
    registry().weibo = std::move(client);
}
void setPush(std::unique_ptr<PushClient> client)
{
    registry().push = std::move(client);
}
void setMessaging(std::unique_ptr<MessagingClient> client)
{
    registry().messaging = std::move(client);
}
void setPayment(std::unique_ptr<PaymentClient> client)
{
    registry().payment = std::move(client);
}
void setLocation(std::unique_ptr<LocationSource> source)
{
    registry().location = std::move(source);
}
void setReachability(std::unique_ptr<Reachability> reachability)
{
    registry().reachability = std::move(reachability);
}
void setLifecycle(std::unique_ptr<AppLifecycle> lifecycle)
{
    registry().lifecycle = std::move(lifecycle);
}
void setUrlOpener(std::unique_ptr<UrlOpener> opener)
{
    registry().urlOpener = std::move(opener);
}

void reset()
{
    registry() = Registry();
}

} // namespace Services
