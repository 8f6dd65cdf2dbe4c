#pragma once

#include <memory>

class AnalyticsClient;
class AppLifecycle;
class LocationSource;
class MessagingClient;
class PaymentClient;
class PushClient;
class Reachability;
class ShareClient;
class UrlOpener;
class WeiboClient;

// The shared clients of the outside services. The product defines each as one shared instance;
// this is the one place that holds them. The app uses the Linux implementations (created on
// first use); a test installs fakes before the code under test runs and calls reset() after.
// Main thread only.
//
//   auto *analytics = new FakeAnalyticsClient;
//   Services::setAnalytics(std::unique_ptr<AnalyticsClient>(analytics));
namespace Services {

AnalyticsClient &analytics();
ShareClient &share();
WeiboClient &weibo();
PushClient &push();
MessagingClient &messaging();
PaymentClient &payment();
LocationSource &location();
Reachability &reachability();
AppLifecycle &lifecycle();
UrlOpener &urlOpener();

// Each replaces the installed client (the old one is destroyed); null goes back to the default.
void setAnalytics(std::unique_ptr<AnalyticsClient> client);
void setShare(std::unique_ptr<ShareClient> client);
void setWeibo(std::unique_ptr<WeiboClient> client);
void setPush(std::unique_ptr<PushClient> client);
void setMessaging(std::unique_ptr<MessagingClient> client);
void setPayment(std::unique_ptr<PaymentClient> client);
void setLocation(std::unique_ptr<LocationSource> source);
void setReachability(std::unique_ptr<Reachability> reachability);
void setLifecycle(std::unique_ptr<AppLifecycle> lifecycle);
void setUrlOpener(std::unique_ptr<UrlOpener> opener);

// Destroys every installed client; the next use creates the defaults again.
void reset();

} // namespace Services
