#include "chat/communication/qdcommunication.h"

#include "api/model/chantmodel.h"
#include "api/model/xuser.h"
#include "chat/communication/chatidentitystore.h"
#include "kit/net/sxapp.h"
#include "kit/utils/devicetype.h"
#include "platform/messaging/messagingclient.h"
#include "platform/services/reachability.h"
#include "platform/services/servicekeys.h"
#include "platform/services/services.h"
#include "shell/user/xusermanager.h"

#include <QLoggingCategory>
#include <QSysInfo>
#include <QTimer>

Q_LOGGING_CATEGORY(lcCommunication, "zhitu.chat.communication", QtInfoMsg)

const QString QDCommunication::ChatIdKey = QStringLiteral("chantIDKey");

QDCommunication *QDCommunication::shareInatance()
{
    static QDCommunication *const instance = new QDCommunication;
    return instance;
}

void QDCommunication::setupLumoMobAppK()
{
    const QString error
        = Services::messaging().initializeWithAppKey(ServiceKeys::load().messagingAppKey);
    // Later operations fail in the client itself; the bridge goes on.
    if (!error.isEmpty())
        qCInfo(lcCommunication, "the messaging client did not initialise");
}

void QDCommunication::appEnterBackground()
{
    Services::messaging().applicationDidEnterBackground();
}

void QDCommunication::appEnterForeground()
{
    Services::messaging().applicationWillEnterForeground();
}

void QDCommunication::login(QObject *context, std::function<void(bool)> done)
{
    const QSharedPointer<ChantModel> identity = loadUserChatID();
    if (!identity || identity->name.isEmpty()) {
        // Later, as every answer: the caller's code after the call runs first.
        QTimer::singleShot(0, context ? context : this, [done] { done(false); });
        return;
    }
    MessagingClient &client = Services::messaging();
    client.setServiceAccount(identity->cs_name);
    watchNetwork();
    client.login(identity->name, identity->pass, context,
        [done](const MessagingError &error) { done(error.ok()); });
}

void QDCommunication::watchNetwork()
{
    // From the first login on, not at launch: a run that never chats never asks the network.
    Reachability *network = &Services::reachability();
    if (m_watchedNetwork == network)
        return;
    m_watchedNetwork = network;
    connect(network, &Reachability::statusChanged, this, [](Reachability::Status status) {
        if (status > Reachability::Status::NotReachable)
            Services::messaging().networkBecameReachable();
    });
}

bool QDCommunication::islogin() const
{
    return Services::messaging().isLoggedIn();
}

QString QDCommunication::sendUserMessage() const
{
    XUserManager *users = XUserManager::sharedInstance();
    QString name;
    if (const auto internal = users->internalUser(); internal && !internal->login_name.isNull())
        name = internal->login_name;
    else if (const auto user = users->normalUser(); user && !user->login_name.isNull())
        name = user->login_name;
    else
        name = QStringLiteral("未登录用户");
    return QStringLiteral("反馈者信息\n用户名:%1\n知途版本:%2\n系统版本:%3/IOS%4")
        .arg(name, SXAppVersion(), deviceType::getCurrentDeviceModel(), QSysInfo::productVersion());
}

QSharedPointer<ChantModel> QDCommunication::loadUserChatID() const
{
    const std::optional<QByteArray> data = ChatIdentityStore::shared().value(ChatIdKey);
    if (!data)
        return {};
    return ATCModel::unArchiverWithData<ChantModel>(*data);
}

void QDCommunication::synChantUserifnoID(const QSharedPointer<ChantModel> &chat)
{
    if (!chat) {
        removeChatID();
        return;
    }
    ChatIdentityStore::shared().setValue(ChatIdKey, chat->archiverToData());
    MessagingClient &client = Services::messaging();
    if (!client.currentUsername().isEmpty() && client.currentUsername() != chat->name)
        client.logout();
    client.setServiceAccount(chat->cs_name);
}

void QDCommunication::removeChatID()
{
    ChatIdentityStore::shared().remove(ChatIdKey);
    Services::messaging().logout();
    Services::messaging().setServiceAccount(QString());
}
