#include "chat/feedback/chatviewcontroller.h"

#include "chat/communication/qdcommunication.h"
#include "chat/feedback/custommessagecell.h"
#include "chat/kit/message/messagerows.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/table/tableview.h"

#include <QPointer>

ChatViewController *ChatViewController::create(const QString &chatter, int conversationType)
{
    if (chatter.isEmpty())
        return nullptr;
    return new ChatViewController(chatter, conversationType);
}

ChatViewController::ChatViewController(const QString &chatter, int conversationType)
    : LumoMessageViewController(chatter, conversationType, nullptr)
{ }

ChatViewController::~ChatViewController() = default;

void ChatViewController::viewDidLoad()
{
    LumoMessageViewController::viewDidLoad();
    QDCommunication *bridge = QDCommunication::shareInatance();
    if (bridge->islogin()) {
        sendTextMessage(bridge->sendUserMessage());
    } else {
        ProgressHUD::showWithStatus(QString(), ProgressHUD::MaskType::Clear);
        const QPointer<ChatViewController> screen(this);
        bridge->login(this, [screen](bool ok) {
            ProgressHUD::dismiss();
            if (!screen)
                return;
            if (ok) {
                screen->loggedIn();
                return;
            }
            ProgressHUD::showErrorWithStatus(QStringLiteral("初始化失败"));
            if (NavigationController *navigation = screen->navigationController();
                navigation && navigation->topViewController() == screen)
                navigation->popViewController(true);
        });
    }
    setShowRefreshHeader(true);
    setDelegate(this);
    setDataSource(this);
    setTitle(QStringLiteral("意见反馈"));
}

void ChatViewController::loggedIn()
{
    // The account's messages can be read once the client has logged in.
    if (messsagesSource().isEmpty())
        tableViewDidTriggerHeaderRefresh();
    sendTextMessage(QDCommunication::shareInatance()->sendUserMessage());
}

TableViewCell *ChatViewController::cellForMessageModel(
    TableView *table, const MessageModelPtr &model)
{
    if (!model || model->bodyType() != BodyKind::Text)
        return nullptr;
    const QString identifier = CustomMessageCell::cellIdentifierWithModel(*model);
    auto *cell = qobject_cast<CustomMessageCell *>(table->dequeueReusableCell(identifier));
    if (!cell)
        cell = new CustomMessageCell(identifier, model);
    cell->setModel(model);
    return cell;
}

double ChatViewController::heightForMessageModel(
    LumoMessageViewController *, const MessageModelPtr &model, double)
{
    if (!model || model->bodyType() != BodyKind::Text)
        return 0;
    return CustomMessageCell::cellHeightWithModel(*model);
}

void ChatViewController::didSelectMoreView(LumoMessageViewController *, QWidget *, int)
{
    endToolbarEditing();
}

bool ChatViewController::canLongPressRowAtIndexPath(LumoMessageViewController *, const IndexPath &)
{
    return true;
}
