#pragma once

#include "platform/services/analyticsclient.h"
#include "platform/services/paymentclient.h"
#include "platform/services/pushclient.h"
#include "platform/services/shareclient.h"
#include "platform/services/urlopener.h"
#include "platform/services/weiboclient.h"

#include <QPointer>
#include <QStringList>

#include <utility>

// Recording fakes of the outside service clients. Each keeps every call, in order, as a short
// text in `calls` ("begin:首页", "background", ...), and the values it was given, so a test can
// check both what was called and in which order. Install them through Services.

class FakeAnalyticsClient final : public AnalyticsClient
{
public:
    void startWithAppKey(const QString &appKey, int reportPolicy, const QString &channel) override
    {
        this->appKey = appKey;
        this->reportPolicy = reportPolicy;
        this->channel = channel;
        calls << QStringLiteral("start");
    }
    void setAppVersion(const QString &version) override
    {
        appVersion = version;
        calls << QStringLiteral("version");
    }
    void beginLogPageView(const QString &pageName) override
    {
        calls << QStringLiteral("begin:") + pageName;
    }
    void endLogPageView(const QString &pageName) override
    {
        calls << QStringLiteral("end:") + pageName;
    }

    QStringList calls;
    QString appKey;
    int reportPolicy = -1;
    QString channel;
    QString appVersion;
};

class FakeShareClient final : public ShareClient
{
public:
    void setSupportedOrientations(int mask) override
    {
        orientations = mask;
        calls << QStringLiteral("orientations");
    }
    void setAppKey(const QString &key) override
    {
        appKey = key;
        calls << QStringLiteral("appKey");
    }
    void setWeChat(const QString &id, const QString &secret, const QUrl &landing) override
    {
        weChatId = id;
        weChatSecret = secret;
        weChatLanding = landing;
        calls << QStringLiteral("wechat");
    }
    void setQQ(const QString &id, const QString &key, const QUrl &landing) override
    {
        qqId = id;
        qqKey = key;
        qqLanding = landing;
        calls << QStringLiteral("qq");
    }
    void setSinaSsoRedirectUrl(const QUrl &url) override
    {
        ssoRedirect = url;
        calls << QStringLiteral("ssoRedirect");
    }
    bool handleOpenUrl(const QUrl &url) override
    {
        openedUrls << url;
        calls << QStringLiteral("open");
        return handleAnswer;
    }
    // The share is kept; its screen is done when the test calls finishShare().
    void share(const QString &platform, const ShareContent &content, QWidget *presenter,
        QObject *context, std::function<void()> finished) override
    {
        shares.append({platform, content, presenter});
        pendingFinish = finished;
        finishContext = context;
        calls << QStringLiteral("share:") + platform;
    }
    void finishShare()
    {
        if (pendingFinish && finishContext)
            std::exchange(pendingFinish, nullptr)();
    }

    struct Share
    {
        QString platform;
        ShareContent content;
        QWidget *presenter = nullptr;
    };
    QList<Share> shares;
    std::function<void()> pendingFinish;
    QPointer<QObject> finishContext;

    QStringList calls;
    int orientations = 0;
    QString appKey, weChatId, weChatSecret, qqId, qqKey;
    QUrl weChatLanding, qqLanding, ssoRedirect;
    QList<QUrl> openedUrls;
    bool handleAnswer = false; // what handleOpenUrl answers
};

// Records every payment and keeps its callback until the test answers it (answerPayment), never
// answering by itself (a payment the payment side holds);
// recognises the URLs `recognises` accepts as a payment's return and reports `result` for them.
class FakePaymentClient final : public PaymentClient
{
public:
    struct Payment
    {
        QString orderString;
        QString scheme;
        ResultCallback callback;
    };

    void payOrder(
        const QString &orderString, const QString &scheme, ResultCallback callback) override
    {
        if (onPay)
            onPay();
        payments.append({orderString, scheme, std::move(callback)});
    }
    // Answers the oldest payment not answered yet; false when none waits.
    bool answerPayment(const QVariantMap &answer)
    {
        for (Payment &payment : payments) {
            if (!payment.callback)
                continue;
            const ResultCallback callback = std::exchange(payment.callback, {});
            callback(answer);
            return true;
        }
        return false;
    }
    bool processOrderWithPaymentResult(const QUrl &url, ResultCallback callback) override
    {
        offered << url;
        if (!recognises || !recognises(url))
            return false;
        if (callback)
            callback(result);
        return true;
    }

    QList<Payment> payments;
    std::function<void()> onPay; // runs as a payment arrives: what the app did before it
    QList<QUrl> offered;
    std::function<bool(const QUrl &)> recognises;
    QVariantMap result;
};

class FakeWeiboClient final : public WeiboClient
{
public:
    bool registerApp(const QString &key) override
    {
        appKey = key;
        calls << QStringLiteral("register");
        return true;
    }
    bool sendAuthorizeRequest(
        const QUrl &redirect, const QString &scope, const QVariantMap &info) override
    {
        redirectUrl = redirect;
        this->scope = scope;
        userInfo = info;
        calls << QStringLiteral("authorize");
        return sendAnswer;
    }

    QStringList calls;
    QString appKey;
    QUrl redirectUrl;
    QString scope;
    QVariantMap userInfo;
    bool sendAnswer = true;
};

class FakePushClient final : public PushClient
{
public:
    void bindChannel() override
    {
        bound = true;
        calls << QStringLiteral("bind");
    }
    void unbindChannel() override
    {
        bound = false;
        calls << QStringLiteral("unbind");
    }
    bool isBound() const override { return bound; }

    QStringList calls;
    bool bound = false;
};

class FakeUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened << url;
        return answer;
    }

    QList<QUrl> opened;
    bool answer = true; // whether the desktop had a program for the link
};
