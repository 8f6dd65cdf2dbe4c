#include "chat/communication/qdcommunication.h"

#include "api/model/chantmodel.h"
#include "chat/communication/chatidentitystore.h"
#include "platform/services/messagingclient.h"
#include "platform/services/servicekeys.h"
#include "platform/services/services.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcCommunication, "zhitu.chat.communication", QtInfoMsg)

const QString QDCommunication::ChatIdKey = QStringLiteral("chantIDKey");

QDCommunication *QDCommunication::shareInatance()
{
    static QDCommunication *const instance = new QDCommunication;
    return instance;
}

void QDCommunication::setupVazoMobAppK()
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
}

void QDCommunication::removeChatID()
{
    ChatIdentityStore::shared().remove(ChatIdKey);
}
