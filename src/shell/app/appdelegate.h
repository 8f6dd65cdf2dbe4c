#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class LinkRouter;

// The entry of the application once Qt is up: configures the outside services, sets the theme,
// restores the signed-in learner and starts the messaging client, then follows the
// application's background, foreground and activation for the run.
class AppDelegate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppDelegate)
public:
    // The messaging bridge lives in a higher layer; the app hands its calls in here.
    struct MessagingBridge
    {
        std::function<void()> setup; // initialise the messaging client, once
        std::function<void()> enterBackground; // the app went to the background
        std::function<void()> enterForeground; // the app is coming back
    };

    explicit AppDelegate(MessagingBridge bridge, QObject *parent = nullptr);

    // The start-up steps, in order: addum, attchTheme, the signed-in user manager, Weibo
    // registration, the messaging client. Answers true, as the phone's delegate does.
    bool didFinishLaunching();

    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationDidBecomeActive();

    // An URL the app was asked to open: offered to the link router, then to the payment client
    // (a payment's result goes out as "kAliPaySuccNotificationName" with this delegate as object
    // and {"k": result}), then to the share client, whose answer is the result. Every URL goes
    // through all three.
    bool openURL(const QUrl &url);
    // The link router.
    void open(const QUrl &url);

    // Share and analytics set-up.
    void addum();
    // Bar and progress-indicator colours.
    static void attchTheme();

    static constexpr char kPaymentNotification[] = "kAliPaySuccNotificationName";

private:
    MessagingBridge m_bridge;
    LinkRouter *m_router;
};
