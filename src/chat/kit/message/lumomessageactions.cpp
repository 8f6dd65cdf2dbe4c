// What the learner does to listed messages: taps (pictures, videos, locations, voices, files,
// avatars), the long-press menu with copy and delete, and the chat-room paths.

#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/kitresources.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/read/lumomessagereadmanager.h"
#include "chat/kit/read/movieplayerscreen.h"
#include "chat/kit/read/photobrowser.h"
#include "chat/kit/views/lumobubbleview.h"
#include "platform/core/softassert.h"
#include "platform/messaging/messagingclient.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/tableview.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QSettings>

namespace {

// Sizes as people read them, with a C-locale number (no digit grouping).
QString sizeText(qint64 bytes)
{
    // Units go in steps of 1024. For example, 1023 gives "1023 B", 1536 gives "1.5 KB" and 5242880
    // gives "5.0 MB". Sizes of 1024 MB and more still read in MB.
    if (bytes < 1024)
        return QString::number(bytes) + QStringLiteral(" B");
    if (bytes < 1024 * 1024)
        return QString::number(double(bytes) / 1024, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(bytes) / (1024 * 1024), 'f', 1) + QStringLiteral(" MB");
}

// The chat has no viewer for files: the tap says which file it is and that it stays closed.
QString fileHint(const MessageModelPtr &model)
{
    // A model without a message gives an empty name and zero bytes, which leads to the generic
    // hint.
    const MessagePtr message = model->message();
    const QString name = message ? message->body.displayName : QString();
    const qint64 bytes = message ? message->body.fileLength : 0;
    if (name.isEmpty())
        return QStringLiteral("此文件无法在这里打开");
    // For example, "a.pdf" at 2048 bytes gives 文件“a.pdf”（2.0 KB）无法在这里打开.
    return QStringLiteral("文件“%1”（%2）无法在这里打开").arg(name, sizeText(bytes));
}

bool fileExists(const QString &path)
{
    // QFileInfo::isFile is false for directories and missing paths. The empty check keeps
    // QFileInfo from looking at an empty path.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

void LumoMessageViewController::messageCellSelected(const MessageModelPtr &model)
{
    if (!model)
        return;
    // The delegate gets the first chance. When it claims the tap, the message is still marked read
    // and none of the built-in handling below runs.
    if (m_delegate && m_delegate->didSelectMessageModel(this, model)) {
        sendHasReadResponseForMessages({model->message()}, true);
        return;
    }
    // Text and any other kinds do nothing on a tap. Video, location and voice clear
    // m_scrollToBottomWhenAppear inside their own handlers, while image and file clear it here.
    switch (model->bodyType()) {
    case BodyKind::Image:
        m_scrollToBottomWhenAppear = false;
        imageMessageCellSelected(model);
        break;
    case BodyKind::Video:
        videoMessageCellSelected(model);
        break;
    case BodyKind::Location:
        locationMessageCellSelected(model);
        break;
    case BodyKind::Voice:
        audioMessageCellSelected(model);
        break;
    case BodyKind::File:
        m_scrollToBottomWhenAppear = false;
        showHint(fileHint(model));
        break;
    default:
        break;
    }
}

void LumoMessageViewController::avatarViewSelcted(const MessageModelPtr &model)
{
    if (m_delegate && m_delegate->didSelectAvatarMessageModel(this, model))
        return;
    m_scrollToBottomWhenAppear = false;
}

void LumoMessageViewController::showImageAt(const QString &path)
{
    // The browser decodes the photo off the main thread and says so when it cannot.
    LumoMessageReadManager::defaultManager()->showBrowserWithImages(
        {QVariant::fromValue(QUrl::fromLocalFile(path))});
}

void LumoMessageViewController::imageMessageCellSelected(const MessageModelPtr &model)
{
    const MessagePtr message = model->message();
    if (!message || message->body.kind != BodyKind::Image)
        return;
    const MessageBody &body = message->body;
    // Until the thumbnail is downloaded, a tap only starts that download and returns. The full
    // image is fetched on a later tap.
    if (body.thumbnailDownloadStatus != DownloadStatus::Succeeded) {
        client().downloadThumbnail(
            message, this, [this](const MessagePtr &done, const MessagingError &error) {
                downloadDone(done, error);
            });
        return;
    }
    // The body's own path wins, and the model's path is the fallback.
    const QString path = body.localPath.isEmpty() ? model->fileLocalPath() : body.localPath;
    if (body.downloadStatus == DownloadStatus::Succeeded && !path.isEmpty()) {
        sendHasReadResponseForMessages({message}, true);
        showImageAt(path);
        return;
    }
    showHudInView(this, this, kitText("message.downloadingImage"));
    client().downloadAttachment(
        message, this, [this, model](const MessagePtr &done, const MessagingError &error) {
            hideHud(this);
            // If the callback gets no message, the model's path is used instead.
            const QString file = done ? done->body.localPath : model->fileLocalPath();
            if (error || file.isEmpty()) {
                showHint(kitText("message.imageFail"));
                return;
            }
            // The message is marked read only once the image can actually be shown.
            sendHasReadResponseForMessages({done}, true);
            showImageAt(file);
        });
}

void LumoMessageViewController::playVideo(const MessageModelPtr &model, const QString &path)
{
    // The read receipt goes out before the player screen is presented.
    sendHasReadResponseForMessages({model->message()}, true);
    presentViewController(new MoviePlayerScreen(QUrl::fromLocalFile(path)), true);
}

void LumoMessageViewController::videoMessageCellSelected(const MessageModelPtr &model)
{
    m_scrollToBottomWhenAppear = false;
    const MessagePtr message = model->message();
    // The order here is the reverse of images: the model's path comes first and the body's path is
    // the fallback.
    QString path = model->fileLocalPath();
    if (path.isEmpty() && message)
        path = message->body.localPath;
    if (path.isEmpty() || !message) {
        showHint(kitText("message.videoFail"));
        return;
    }
    const MessageBody &body = message->body;
    // The video is played or downloaded only when a thumbnail file exists on disk and its download
    // has not failed. Otherwise the tap fetches the thumbnail and the learner has to tap again.
    if (body.thumbnailDownloadStatus != DownloadStatus::Failed
        && fileExists(body.thumbnailLocalPath)) {
        if (body.downloadStatus == DownloadStatus::Succeeded && fileExists(path)) {
            playVideo(model, path);
            return;
        }
        showHudInView(this, this, kitText("message.downloadingVideo"));
        client().downloadAttachment(
            message, this, [this, model, path](const MessagePtr &, const MessagingError &error) {
                hideHud(this);
                if (error)
                    showHint(kitText("message.videoFail"));
                else
                    playVideo(model, path);
            });
        return;
    }
    showHint(QStringLiteral("begin downloading thumbnail image, click later"));
    client().downloadThumbnail(message, this,
        [this](const MessagePtr &done, const MessagingError &error) { downloadDone(done, error); });
}

void LumoMessageViewController::locationMessageCellSelected(const MessageModelPtr &model)
{
    m_scrollToBottomWhenAppear = false;
    // The screen is created by its registered name and configured through properties. Setting
    // "latitude" and "longitude" puts LumoLocationViewController in view mode before it is pushed.
    // An unknown name makes the tap do nothing.
    ViewController *location
        = ScreenRegistry::instantiate(QStringLiteral("LumoLocationViewController"));
    if (!location)
        return;
    location->setProperty("latitude", model->latitude());
    location->setProperty("longitude", model->longitude());
    location->setProperty("address", model->address());
    // Without a navigation controller nothing else takes the new screen, so it is deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(location, true);
    else
        delete location;
}

void LumoMessageViewController::audioMessageCellSelected(const MessageModelPtr &model)
{
    m_scrollToBottomWhenAppear = false;
    const MessagePtr message = model->message();
    if (!message)
        return;
    const DownloadStatus status = message->body.downloadStatus;
    // A failed download is restarted, but its callback ignores the result, so the learner has to
    // tap again to play.
    if (status == DownloadStatus::Failed) {
        showHint(kitText("message.downloadingAudio"));
        client().downloadAttachment(
            message, this, [](const MessagePtr &, const MessagingError &) {});
        return;
    }
    if (status == DownloadStatus::Downloading) {
        showHint(kitText("message.downloadingAudio"));
        return;
    }
    // The download checks above also apply to models of other kinds; only voice goes on to play.
    if (model->bodyType() != BodyKind::Voice)
        return;
    sendHasReadResponseForMessages({message}, true);
    LumoMessageReadManager *reader = LumoMessageReadManager::defaultManager();
    // The manager decides whether this tap plays. Its callback reloads the table whenever a
    // current model comes back, which refreshes the playing state of the rows.
    const bool play = reader->prepareMessageAudioModel(
        model, [this](const MessageModelPtr &, const MessageModelPtr &current) {
            if (current && tableView())
                tableView()->reloadData();
        });
    if (!play) {
        m_isPlayingAudio = false;
        m_playingVoiceModel.reset();
        if (tableView())
            tableView()->reloadData();
        return;
    }
    m_isPlayingAudio = true;
    m_playingVoiceModel = model;
    LMCDDeviceManager *device = LMCDDeviceManager::sharedInstance();
    device->enableProximitySensor();
    // The completion can run after the screen is gone. The QPointer keeps it from touching a dead
    // screen, while the manager's stop still always runs.
    const QPointer<LumoMessageViewController> screen(this);
    device->asyncPlayingWithPath(model->fileLocalPath(), [screen](const auto &) {
        LumoMessageReadManager::defaultManager()->stopMessageAudioModel();
        if (!screen)
            return;
        if (screen->tableView())
            screen->tableView()->reloadData();
        screen->m_isPlayingAudio = false;
        screen->m_playingVoiceModel.reset();
        LMCDDeviceManager::sharedInstance()->disableProximitySensor();
    });
}

// --- Long-press menu ---

void LumoMessageViewController::handleLongPress(QPoint viewportPos)
{
    TableView *table = tableView();
    // An empty list or a point outside every row opens no menu.
    if (!table || dataArray().isEmpty())
        return;
    const std::optional<IndexPath> path = table->indexPathForRowAt(viewportPos);
    if (!path)
        return;
    // The data source can refuse the long press, or handle it fully itself and so skip the
    // built-in menu.
    if (!m_dataSource || !m_dataSource->canLongPressRowAtIndexPath(this, *path))
        return;
    if (m_dataSource->didLongPressRowAtIndexPath(this, *path))
        return;
    const QVariant &row = dataArray().at(path->row);
    // Time rows get no menu.
    if (MessageRows::isTimeRow(row))
        return;
    auto *cell = qobject_cast<LumoMessageCell *>(table->cellForRow(*path));
    if (!cell)
        return;
    cell->setFocus();
    // QMenu actions take no arguments, so the row is remembered here for copyMenuAction and
    // deleteMenuAction.
    m_menuIndexPath = path;
    showMenuViewController(cell->bubbleView(), *path, MessageRows::modelOf(row)->bodyType());
}

void LumoMessageViewController::showMenuViewController(
    QWidget *bubble, const IndexPath &path, BodyKind kind)
{
    Q_UNUSED(path)
    if (!m_menuController) {
        // The menu is created once, owned by the screen, and rebuilt with clear() on each long
        // press.
        m_menuController = new QMenu(this);
    }
    m_menuController->clear();
    // Only text messages get a copy entry; every kind gets delete.
    if (kind == BodyKind::Text) {
        m_menuController->addAction(
            kitText("copy"), this, &LumoMessageViewController::copyMenuAction);
    }
    m_menuController->addAction(
        kitText("delete"), this, &LumoMessageViewController::deleteMenuAction);
    // The menu opens at the top centre of the bubble; a 200 px wide bubble puts it at x 100 on its
    // top edge. Without a bubble it opens at the screen's centre.
    const QPoint at = bubble ? bubble->mapToGlobal(QPoint(bubble->width() / 2, 0))
                             : mapToGlobal(rect().center());
    m_menuController->popup(at);
}

// Both work on every message row, the first one too.
void LumoMessageViewController::copyMenuAction()
{
    // The rows may change between the popup and the click, so the stored row is checked against
    // the current list first.
    if (m_menuIndexPath && m_menuIndexPath->row < dataArray().size()) {
        const QVariant &row = dataArray().at(m_menuIndexPath->row);
        if (!MessageRows::isTimeRow(row))
            QGuiApplication::clipboard()->setText(MessageRows::modelOf(row)->text());
    }
    m_menuIndexPath.reset();
}

void LumoMessageViewController::deleteMenuAction()
{
    // The path is copied and then cleared, so a second click cannot act on the same row again.
    const std::optional<IndexPath> path = m_menuIndexPath;
    m_menuIndexPath.reset();
    if (!path)
        return;
    // When rowsToDelete returns nothing, the message is kept.
    const QList<int> rows = MessageRows::rowsToDelete(dataArray(), path->row);
    if (rows.isEmpty())
        return;
    // The model is read before any rows are removed, while path->row still points at it.
    const MessageModelPtr model = MessageRows::modelOf(dataArray().at(path->row));
    const QString id = model->messageId();
    // The message leaves the client, the source list and the set of listed ids before the rows go,
    // so all three stay in step.
    client().deleteMessage(m_conversationId, id);
    m_messsagesSource.removeIf(
        [&id](const MessagePtr &message) { return message->messageId == id; });
    m_listedIds.remove(id);
    QList<IndexPath> removed;
    // Rows are removed from the last listed one backwards, so an ascending list such as 4, 5
    // removes 5 before 4 and each index stays correct.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        dataArray().removeAt(*it);
        removed.append({0, *it});
    }
    if (tableView())
        tableView()->deleteRows(removed, TableViewRowAnimation::Fade);
}

// --- Chat rooms ---

void LumoMessageViewController::joinChatroom(const QString &room)
{
    showHudInView(this, this, kitText("chatroom.joining"));
    const QPointer<LumoMessageViewController> screen(this);
    // The client is captured directly and is also the callback's context, so the callback still
    // runs after this screen has been destroyed.
    MessagingClient *chat = m_client;
    chat->joinChatroom(
        room, chat, [screen, chat, room](const QString &subject, const MessagingError &error) {
            // Because the screen is already gone, a join that succeeded is undone: the room is
            // left and its conversation deleted.
            if (!screen) {
                // The learner left before the room answered: do not stay in it.
                if (!error) {
                    chat->leaveChatroom(room);
                    chat->deleteConversation(room, true);
                }
                return;
            }
            hideHud(screen);
            if (error)
                showHint(kitText("chatroom.joinFailed").arg(room));
            else
                screen->saveChatroom(room, subject);
        });
}

void LumoMessageViewController::saveChatroom(const QString &room, const QString &subject)
{
    QSettings settings;
    // Rooms are stored per user; for example, user "u1" uses the key "OnceJoinedChatrooms_u1". The
    // value maps each room to its subject.
    const QString key = QStringLiteral("OnceJoinedChatrooms_%1").arg(m_client->currentUsername());
    QVariantMap rooms = settings.value(key).toMap();
    // A room that is already saved keeps its first subject and is not written again.
    if (rooms.contains(room))
        return;
    rooms.insert(room, subject);
    settings.setValue(key, rooms);
    settings.sync();
}

void LumoMessageViewController::chatroomUserChanged(
    const QString &room, const QString &user, bool joined)
{
    // The hint offset is 50 minus the toolbar height; a 44 px toolbar gives 6.
    const int barHeight = m_chatToolbar ? m_chatToolbar->height() : 0;
    showHint(kitText(joined ? "chatroom.join" : "chatroom.leave").arg(user, room),
        float(50 - barHeight));
}

void LumoMessageViewController::removedFromChatroom(const QString &room)
{
    // Removal from any other room leaves this screen alone.
    if (room != m_conversationId)
        return;
    // m_isKicked is set before the hint and the pop, so it already holds while the screen leaves.
    m_isKicked = true;
    const int barHeight = m_chatToolbar ? m_chatToolbar->height() : 0;
    showHint(kitText("chatroom.remove").arg(room), float(50 - barHeight));
    if (NavigationController *navigation = navigationController())
        navigation->popViewController(true);
}
