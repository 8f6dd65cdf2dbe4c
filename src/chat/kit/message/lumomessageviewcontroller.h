#pragma once

#include "chat/kit/base/lumorefreshtableviewcontroller.h"
#include "chat/kit/cells/lumomessagecell.h"
#include "chat/kit/message/messageviewcontrollerprotocols.h"
#include "chat/kit/moreview/lumochatbarmoreview.h"
#include "chat/kit/toolbar/lumochattoolbar.h"
#include "chat/kit/views/kitbutton.h" // the bar's items hold its buttons
#include "chat/kit/voice/lmcddevicemanager.h"
#include "platform/messaging/chatmessage.h"

#include <QJsonObject>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QUrl>

#include <functional>
#include <optional>

class MessagingClient;
class MovieConverter;
struct MessagingError;
class PictureSource;
class QTimer;
struct PickedPicture;

// The chat screen of one conversation: time rows and message rows above the input toolbar,
// older messages page by page when the list is pulled down, rows kept current as messages are
// sent, received, delivered, read and downloaded. Sending is in lumomessagesending.cpp,
// receiving and read acknowledgements in lumomessagereceiving.cpp, taps, the long-press menu
// and chat rooms in lumomessageactions.cpp.
//
// Every row change happens on the main thread, in the order it was asked for. The screen
// listens to the messaging client while it exists and stops when it goes.
class LumoMessageViewController : public LumoRefreshTableViewController,
                                  public LumoMessageCellDelegate,
                                  public LMCDDeviceManagerDelegate,
                                  public LMChatToolbarDelegate,
                                  public LumoChatBarMoreViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LumoMessageViewController)
public:
    static constexpr int kMessageCountOfPage = 10;
    static constexpr qint64 kMaxLibraryImageBytes = 10'000'000;

    // Null for an empty chatter (the other party's name); type 0 one-to-one, 1 group, 2 room.
    static LumoMessageViewController *initWithConversationChatter(
        const QString &chatter, int conversationType);
    ~LumoMessageViewController() override;

    QString conversationId() const { return m_conversationId; }
    ChatType conversationType() const { return m_conversationType; }
    const QList<MessagePtr> &messsagesSource() const { return m_messsagesSource; }
    int messageCountOfPage() const { return m_messageCountOfPage; }
    void setMessageCountOfPage(int count) { m_messageCountOfPage = count; }
    double timeCellHeight() const { return m_timeCellHeight; }
    qint64 messageTimeIntervalTag() const { return m_messageTimeIntervalTag; }
    bool scrollToBottomWhenAppear() const { return m_scrollToBottomWhenAppear; }
    void setScrollToBottomWhenAppear(bool scroll) { m_scrollToBottomWhenAppear = scroll; }
    bool isViewDidAppear() const { return m_isViewDidAppear; }
    // True sends the acknowledgements the screen owes for what is now on view.
    void setIsViewDidAppear(bool appeared);
    bool isPlayingAudio() const { return m_isPlayingAudio; }
    bool isKicked() const { return m_isKicked; }
    // The last text handed to the send path on this visit (empty once the screen went away).
    QString sendtext() const { return m_sendtext; }

    LumoMessageViewControllerDelegate *delegate() const { return m_delegate; }
    void setDelegate(LumoMessageViewControllerDelegate *delegate) { m_delegate = delegate; }
    LumoMessageViewControllerDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(LumoMessageViewControllerDataSource *dataSource);

    // The input bar at the bottom (null until one is set); the list takes the height above it.
    QWidget *chatToolbar() const { return m_chatToolbar; }
    void setChatToolbar(QWidget *toolbar);
    // The bar's more panel, emotion keyboard and recording view (null without a kit bar).
    QWidget *chatBarMoreView() const { return m_chatBarMoreView; }
    QWidget *faceView() const { return m_faceView; }
    QWidget *recordView() const { return m_recordView; }
    std::optional<IndexPath> menuIndexPath() const { return m_menuIndexPath; }
    void setMenuIndexPath(const std::optional<IndexPath> &path) { m_menuIndexPath = path; }
    QMenu *menuController() const { return m_menuController; }

    // --- Rows ---
    // The rows for `messages` (in order) under the visit's time-row rule; hidden texts get none.
    QVariantList formatMessages(const QList<MessagePtr> &messages);
    void addMessageToDataSource(const MessagePtr &message);
    // Messages that arrived together, each listed where its time puts it: those not older than
    // the last listed one below the list as one block, an older one at its place (one older
    // than every listed message only once the whole history is listed: else the pull that
    // reaches its time lists it).
    void addMessagesToDataSource(const QList<MessagePtr> &messages);
    // Up to `count` messages older than `beforeId` (the newest without one); with `append`
    // they go above the list, otherwise they replace it.
    void loadMessagesBefore(const QString &beforeId, int count, bool append);
    void reloadTableViewDataWithMessage(const MessagePtr &message);
    void updateMessageStatus(const MessagePtr &message);
    void scrollViewToBottom(bool animated);
    void tableViewDidTriggerHeaderRefresh() override;

    // --- Sending (lumomessagesending.cpp) ---
    void sendTextMessage(const QString &text, const QJsonObject &ext = {});
    void didSendText(const QString &text) override;
    // A big expression ({"em_emotion": LumoEmotion}) goes as its title with its extension.
    void didSendText(const QString &text, const QVariantMap &ext) override;
    void inputTextViewWillBeginEditing(LumoTextView *) override;
    void didStartRecordingVoiceAction(QWidget *recordView) override;
    void didCancelRecordingVoiceAction(QWidget *recordView) override;
    void didFinishRecoingVoiceAction(QWidget *recordView) override;
    void didDragInsideAction(QWidget *recordView) override;
    void didDragOutsideAction(QWidget *recordView) override;
    void sendImageMessageWithData(const QByteArray &imageData);
    void sendImageMessage(const QImage &image);
    void sendVoiceMessageWithLocalPath(const QString &localPath, int duration);
    void sendVideoMessageWithURL(const QUrl &url);
    void sendLocationMessageLatitude(double latitude, double longitude, const QString &address);
    void sendMessage(const MessagePtr &message);
    // The hidden sender information that has not reached the server yet (null when none).
    MessagePtr dueSenderInformation() const { return m_dueSenderInformation; }
    void statusButtonSelcted(const MessageModelPtr &model, LumoMessageCell *cell) override;

    // More-panel actions.
    void moreViewPhotoAction(LumoChatBarMoreView *) override;
    void moreViewTakePicAction(LumoChatBarMoreView *) override;
    void moreViewLocationAction(LumoChatBarMoreView *) override;
    void moreViewAudioCallAction(LumoChatBarMoreView *) override;
    void moreViewVideoCallAction(LumoChatBarMoreView *) override;
    void moreView(LumoChatBarMoreView *moreView, int index) override;
    // The picture sources of the two actions (the album dialog and the camera unless set).
    void setPictureSources(PictureSource *album, PictureSource *camera);
    // A picture from the album (its file's own bytes) or the camera.
    void didFinishPickingPicture(const PickedPicture &picture);
    // A movie (lumomessagemovies.cpp): converted to MPEG-4 in the chat data folder off the main
    // thread, with its progress in the screen's HUD (a tap on it cancels), and then sent; a
    // movie that cannot be converted sends nothing and the hint says why. `pickedFileIsOurs`
    // says whether the picked file is a capture of this app, deleted once converted.
    void didFinishPickingMovie(const QUrl &picked, bool pickedFileIsOurs);
    // The conversion of the movie last picked (made on first use).
    MovieConverter *movieConverter();

    // --- Receiving and read acknowledgements (lumomessagereceiving.cpp) ---
    bool shouldSendHasReadAckForMessage(const MessagePtr &message, bool read) const;
    void sendHasReadResponseForMessages(const QList<MessagePtr> &messages, bool isRead);
    bool shouldMarkMessageAsRead();
    void downloadMessageAttachments(const MessagePtr &message);
    void proximitySensorChanged(bool isCloseToUser) override;

    // --- Taps, menu and rooms (lumomessageactions.cpp) ---
    void messageCellSelected(const MessageModelPtr &model) override;
    void avatarViewSelcted(const MessageModelPtr &model) override;
    // A press held on the table's viewport at `viewportPos`.
    void handleLongPress(QPoint viewportPos);
    void showMenuViewController(QWidget *bubble, const IndexPath &path, BodyKind kind);
    void copyMenuAction();
    void deleteMenuAction();
    void joinChatroom(const QString &room);
    void saveChatroom(const QString &room, const QString &subject);

    // --- Table ---
    int numberOfRows(TableView *table, int section) override;
    TableViewCell *cellForRow(TableView *table, const IndexPath &path) override;
    qreal heightForRow(TableView *table, const IndexPath &path) override;

    // The toolbar grew or shrank: the list takes the rest.
    void chatToolbarDidChangeFrameToHeight(double toolbarHeight) override;

protected:
    LumoMessageViewController(const QString &chatter, int conversationType, QWidget *parent);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    MessagingClient &client() const { return *m_client; }
    MessageModelPtr modelForMessage(const MessagePtr &message);
    // The input bar ends editing: the keyboard and any panel go.
    void endToolbarEditing();

private:
    void didBecomeActive();
    void layoutTableAboveToolbar();
    void scrollToLastRow();
    // Below the list, as one block.
    void appendMessages(const QList<MessagePtr> &messages);
    // At the place of its time, among the listed messages.
    void insertMessage(const MessagePtr &message);
    // An older page's rows above the list, the rows on view staying where they are.
    void insertOlderRows(TableView &table, const QVariantList &rows);
    // The row of `message` drawn again with a new model.
    void replaceRow(int row, const MessagePtr &message);
    ChatType messageType() const;
    void listenToClient();
    bool isMine(const MessagePtr &message) const;
    PictureSource *albumSource();
    PictureSource *cameraSource();
    void pickFrom(PictureSource *source);
    void setupEmotion();
    void sendDueSenderInformation();
    void noteSenderInformation(const MessagePtr &sent, const MessagingError &error);

    // Client events (lumomessagereceiving.cpp).
    void messagesDidReceive(const QList<MessagePtr> &messages);
    void cmdMessagesDidReceive(const QList<MessagePtr> &messages);
    // The phone's storage refused a message; it comes again once there is room (a room's only
    // as far as the room's history reaches).
    void messagesNotStored();
    void roomTextsMayBeMissing(const QString &room);
    void hasReadAcksDidReceive(const QList<MessagePtr> &messages);
    void attachmentStatusDidChange(const MessagePtr &message);
    void downloadDone(const MessagePtr &message, const MessagingError &error);

    // Tap handlers (lumomessageactions.cpp).
    void imageMessageCellSelected(const MessageModelPtr &model);
    void videoMessageCellSelected(const MessageModelPtr &model);
    void locationMessageCellSelected(const MessageModelPtr &model);
    void audioMessageCellSelected(const MessageModelPtr &model);
    void showImageAt(const QString &path);
    void playVideo(const MessageModelPtr &model, const QString &path);
    void chatroomUserChanged(const QString &room, const QString &user, bool joined);
    void removedFromChatroom(const QString &room);

    MessagingClient *m_client;
    QString m_conversationId;
    ChatType m_conversationType;
    QList<MessagePtr> m_messsagesSource;
    QSet<QString> m_listedIds; // of m_messsagesSource: a message is never listed twice
    bool m_allListed = false; // the pulls have reached the conversation's oldest message
    int m_messageCountOfPage = kMessageCountOfPage;
    double m_timeCellHeight = 30;
    qint64 m_messageTimeIntervalTag = 0;
    bool m_scrollToBottomWhenAppear = true;
    bool m_isViewDidAppear = false;
    bool m_isPlayingAudio = false;
    MessageModelPtr m_playingVoiceModel;
    bool m_isKicked = false;
    QString m_sendtext;
    MessagePtr m_dueSenderInformation;

    LumoMessageViewControllerDelegate *m_delegate = nullptr;
    LumoMessageViewControllerDataSource *m_dataSource = nullptr;

    QPointer<QWidget> m_chatToolbar;
    QPointer<QWidget> m_chatBarMoreView;
    QPointer<QWidget> m_faceView;
    QPointer<QWidget> m_recordView;
    QPointer<QMenu> m_menuController;
    std::optional<IndexPath> m_menuIndexPath;
    QTimer *m_longPressTimer = nullptr;
    QPoint m_pressPos;

    QPointer<PictureSource> m_album;
    QPointer<PictureSource> m_camera;
    MovieConverter *m_movieConverter = nullptr;
};
