// The chat screen over the messaging client (with an in-memory server): paging, time rows,
// sending while logged out, read acknowledgements, deletes and copies, taps and picked media.
#include "chat/communication/qdcommunication.h"
#include "chat/kit/base/uiviewcontroller_hud.h"
#include "chat/kit/cells/lumomessagecell.h"
#include "chat/kit/message/lumomessageviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "chat/kit/model/picturethumbnails.h"
#include "chat/kit/moreview/lumochatbarmoreview.h"
#include "chat/kit/read/lumomessagereadmanager.h"
#include "chat/kit/read/photobrowser.h"
#include "chat/kit/toolbar/lumochattoolbar.h"
#include "chat/kit/toolbar/lumotextview.h"
#include "chat/kit/views/lumobubbleview.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "platform/core/clock.h"
#include "platform/media/capturescreen.h"
#include "platform/media/medialibrary.h"
#include "platform/media/picturesource.h"
#include "platform/messaging/messagingtransport.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/hintindicator.h"
#include "platform/ui/imageview.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "platform/ui/screenregistry.h"
#include "platform/ui/table/tableview.h"
#include "platform/video/movieconverter.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/fakemedia.h"
#include "support/fakes/fakemessaging.h"
#include "support/fakes/fakereachability.h"
#include "support/fakes/recordingscreen.h"
#include "support/fulldisk.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

const QString kService = u"zt_kefu"_s;
const qint64 kStart = 1'765'000'000'000; // ms

// The texts of the rows, a time row as "[time]".
QStringList rowTexts(LumoMessageViewController *screen)
{
    QStringList out;
    for (const QVariant &row : screen->dataArray())
        out << (MessageRows::isTimeRow(row) ? u"[time]"_s : MessageRows::modelOf(row)->text());
    return out;
}

QStringList hintTexts()
{
    QStringList out;
    for (HintIndicator *hint : HintIndicator::hintsOnView(PhoneWindow::keyWindow()))
        out << hint->text();
    return out;
}

// A PNG of exactly `size` bytes (a picture followed by padding its decoder ignores).
QByteArray pngOfSize(qint64 size)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.save(&buffer, "PNG");
    png.append(QByteArray(size - png.size(), '\0'));
    return png;
}

// The chat screen, counting the row heights the table asks of it.
class CountingScreen final : public LumoMessageViewController
{
public:
    CountingScreen()
        : LumoMessageViewController(kService, 0, nullptr)
    { }
    int heightsAsked = 0;
    qreal heightForRow(TableView *table, const IndexPath &path) override
    {
        ++heightsAsked;
        return LumoMessageViewController::heightForRow(table, path);
    }
};

} // namespace

class TestLumoMessageViewController : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_data;
    FakeMediaModule m_media; // lives as long as the module table may point to it
    FakeMessaging m_chat;
    FakeReachability *m_reachability = nullptr;
    std::unique_ptr<PhoneWindow> m_window;
    NavigationController *m_nav = nullptr;
    QPointer<LumoMessageViewController> m_screen;

    void logIn()
    {
        bool done = false;
        m_chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QVERIFY(m_chat.client->isLoggedIn());
    }

    // A text from customer service, stamped by the server `offset` ms after kStart, and
    // received then (a stamp later than the arrival counts as the arrival).
    void receive(const QString &text, qint64 offset)
    {
        if (const qint64 ahead = kStart + offset - Clock::nowMSecs(); ahead > 0)
            Clock::advance(std::chrono::milliseconds(ahead));
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        IncomingStanza in;
        in.id = u"in-"_s + QString::number(offset);
        in.from = kService;
        in.body = text;
        in.stamp = kStart + offset;
        m_chat.transport->receiveStanza(in);
        QVERIFY(arrived.wait(TestWaits::kTryMs));
    }

    void open()
    {
        m_screen = LumoMessageViewController::initWithConversationChatter(kService, 0);
        QVERIFY(m_screen);
        m_nav->pushViewController(m_screen, false);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->isAppeared(), TestWaits::kTryMs);
    }

    // A received message of `kind` listed on the screen as it stands.
    MessageModelPtr addReceived(BodyKind kind)
    {
        MessageBody body = MessageBody::textBody(u"x"_s);
        body.kind = kind;
        MessagePtr message = ChatMessage::create(kService, kService, u"zt_amy"_s, body);
        message->direction = MessageDirection::Receive;
        m_screen->addMessageToDataSource(message);
        return MessageRows::modelOf(m_screen->dataArray().last());
    }

    // A received photo of `size` in one colour, its file downloaded, listed on the screen.
    MessagePtr addReceivedPhoto(QSize size, Qt::GlobalColor colour)
    {
        QImage photo(size, QImage::Format_RGB32);
        photo.fill(colour);
        const QString path = m_data->path() + u"/photo%1.jpg"_s.arg(size.width());
        if (!photo.save(path, "JPEG"))
            return {};
        MessageBody body;
        body.kind = BodyKind::Image;
        body.localPath = path;
        body.size = photo.size();
        body.downloadStatus = DownloadStatus::Succeeded;
        body.thumbnailDownloadStatus = DownloadStatus::Succeeded;
        MessagePtr message = ChatMessage::create(kService, kService, u"zt_amy"_s, body);
        message->direction = MessageDirection::Receive;
        m_screen->addMessageToDataSource(message);
        return message;
    }

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        m_data = std::make_unique<TestDataDir>();
        Clock::setManual(QDateTime::fromMSecsSinceEpoch(kStart));
        m_chat = FakeMessaging::install();
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        // The screen rebuilds its rows when the app becomes active: only when a test says so.
        Services::setLifecycle(std::make_unique<FakeAppLifecycle>());
        m_reachability = new FakeReachability;
        Services::setReachability(std::unique_ptr<Reachability>(m_reachability));
        logIn();
        m_nav = new NavigationController(new RecordingScreen(u"home"_s));
        m_window = std::make_unique<PhoneWindow>();
        m_window->setRootViewController(m_nav);
        m_window->makeKeyAndVisible();
    }
    void cleanup()
    {
        m_window.reset();
        ProgressHUD::dismiss();
        ScreenRegistry::clear();
        Services::reset();
        Clock::setReal();
        m_data.reset();
    }

    void anEmptyChatterMakesNoScreen()
    {
        QVERIFY(!LumoMessageViewController::initWithConversationChatter(QString(), 0));
    }

    // Pages of 10 from the newest; each pull adds the next older page above; no time rows
    // until the learner writes.
    void pullingLoadsOlderPages()
    {
        for (int i = 0; i < 25; ++i)
            receive(u"第%1条"_s.arg(i), i * 120'000);
        open();
        QCOMPARE(m_screen->dataArray().size(), 10);
        QCOMPARE(rowTexts(m_screen).first(), u"第15条"_s);
        QCOMPARE(rowTexts(m_screen).last(), u"第24条"_s);

        m_screen->tableViewDidTriggerHeaderRefresh();
        QCOMPARE(m_screen->dataArray().size(), 20);
        QCOMPARE(rowTexts(m_screen).first(), u"第5条"_s);
        m_screen->tableViewDidTriggerHeaderRefresh();
        QCOMPARE(rowTexts(m_screen).first(), u"第0条"_s);
        QCOMPARE(m_screen->messsagesSource().size(), 25);
        m_screen->tableViewDidTriggerHeaderRefresh();
        QCOMPARE(m_screen->dataArray().size(), 25);
        QVERIFY(!rowTexts(m_screen).contains(u"[time]"_s));
    }

    // The first page opens on the newest row; an older page goes above without moving what
    // the learner reads, and without measuring the rows already there again.
    void olderPagesKeepTheRowsOnView()
    {
        for (int i = 0; i < 25; ++i)
            receive(u"第%1条：%2"_s.arg(i).arg(QString(40, u'长')), i * 120'000);
        auto *screen = new CountingScreen;
        m_screen = screen;
        m_nav->pushViewController(screen, false);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isAppeared(), TestWaits::kTryMs);
        TableView *table = screen->tableView();
        QTRY_COMPARE_WITH_TIMEOUT(
            table->contentOffset().y(), table->maxOffsetY(), TestWaits::kTryMs);
        QVERIFY(table->maxOffsetY() > 0);

        const IndexPath top = table->indexPathsForVisibleRows().first();
        const QString topText = rowTexts(screen).at(top.row);
        const qreal topOnScreen = table->rectForRow(top).y() - table->contentOffset().y();
        screen->heightsAsked = 0;
        screen->tableViewDidTriggerHeaderRefresh();
        QTest::qWait(50); // the header's finishing turn
        QCOMPARE(screen->dataArray().size(), 20);
        const IndexPath moved {0, top.row + 10};
        QCOMPARE(rowTexts(screen).at(moved.row), topText);
        QCOMPARE(table->rectForRow(moved).y() - table->contentOffset().y(), topOnScreen);
        QCOMPARE(screen->heightsAsked, 10);
    }

    // After the learner's own text a message more than 60 s after the last time row gets one.
    void timeRowsAfterTheLearnersText()
    {
        open();
        m_screen->sendTextMessage(u"反馈者信息：zt_amy"_s);
        receive(u"您好"_s, 1000);
        QCOMPARE(rowTexts(m_screen), QStringList {u"您好"_s});

        m_screen->sendTextMessage(u"视频打不开"_s); // stamped kStart + 1 s
        receive(u"收到"_s, 61'000);
        receive(u"请重启试试"_s, 62'000);
        QCOMPARE(rowTexts(m_screen),
            (QStringList {
                u"您好"_s, u"[time]"_s, u"视频打不开"_s, u"收到"_s, u"[time]"_s, u"请重启试试"_s}));
    }

    // Only the sender information is hidden; other texts starting with "反馈" are listed.
    void feedbackTextsAreListed()
    {
        open();
        m_screen->sendTextMessage(u"反馈者信息：zt_amy"_s);
        m_screen->sendTextMessage(u"反馈：视频打不开"_s);
        receive(u"反馈已收到"_s, 1000);
        QCOMPARE(rowTexts(m_screen).filter(u"反馈"_s),
            (QStringList {u"反馈：视频打不开"_s, u"反馈已收到"_s}));
        QCOMPARE(m_chat.transport->sent.size(), 2);
    }

    // A text typed while the client is logged out (its store closed) stays, as failed. A
    // network loss then closes the screen; once the screen is gone, its watch is too. The text
    // is still there when the chat opens again after the next login, and resending delivers it.
    void aTextWhileLoggedOutCanBeResent()
    {
        open();
        m_chat.client->logout();
        m_screen->sendTextMessage(u"在吗"_s);
        QCOMPARE(rowTexts(m_screen), (QStringList {u"[time]"_s, u"在吗"_s}));
        const MessageModelPtr model = MessageRows::modelOf(m_screen->dataArray().last());
        QTRY_COMPARE_WITH_TIMEOUT(model->messageStatus(), MessageStatus::Failed, TestWaits::kTryMs);
        QVERIFY(m_chat.transport->sent.isEmpty());

        m_reachability->setStatus(Reachability::Status::NotReachable);
        QTRY_COMPARE_WITH_TIMEOUT(
            ProgressHUD::status(), u"网络连接失败,初始化失败"_s, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen, TestWaits::kTryMs);
        ProgressHUD::dismiss();
        m_reachability->setStatus(Reachability::Status::ReachableViaWiFi);
        m_reachability->setStatus(Reachability::Status::NotReachable);
        QTest::qWait(10);
        QVERIFY(!ProgressHUD::isShowing());

        logIn();
        open();
        QCOMPARE(rowTexts(m_screen), QStringList {u"在吗"_s});
        const MessageModelPtr kept = MessageRows::modelOf(m_screen->dataArray().last());
        QCOMPARE(kept->messageStatus(), MessageStatus::Failed);
        m_screen->statusButtonSelcted(kept, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(
            kept->message()->status, MessageStatus::Delivered, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->sent.size(), 1);
        QCOMPARE(m_chat.transport->sent.first().body, u"在吗"_s);
    }

    // Sender information that did not reach the server goes again, ahead of the learner's
    // next text, and only once.
    void unsentSenderInformationGoesBeforeTheNextText()
    {
        open();
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Reject;
        m_screen->sendTextMessage(u"反馈者信息：zt_amy"_s);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->dueSenderInformation(), TestWaits::kTryMs);
        QVERIFY(m_screen->dataArray().isEmpty());

        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Accept;
        m_screen->sendTextMessage(u"视频打不开"_s);
        const MessageModelPtr text = MessageRows::modelOf(m_screen->dataArray().last());
        QTRY_COMPARE_WITH_TIMEOUT(
            text->messageStatus(), MessageStatus::Delivered, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen->dueSenderInformation(), TestWaits::kTryMs);
        QStringList bodies;
        for (const OutgoingStanza &stanza : std::as_const(m_chat.transport->sent))
            bodies << stanza.body;
        QCOMPARE(bodies,
            (QStringList {u"反馈者信息：zt_amy"_s, u"反馈者信息：zt_amy"_s, u"视频打不开"_s}));

        m_screen->sendTextMessage(u"还在吗"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->sent.size(), 4, TestWaits::kTryMs);
        QCOMPARE(m_chat.transport->sent.last().body, u"还在吗"_s);
    }

    void resendIsOnlyForPendingAndFailed()
    {
        open();
        m_screen->sendTextMessage(u"你好"_s);
        const MessageModelPtr model = MessageRows::modelOf(m_screen->dataArray().last());
        QTRY_COMPARE_WITH_TIMEOUT(
            model->messageStatus(), MessageStatus::Delivered, TestWaits::kTryMs);
        m_screen->statusButtonSelcted(model, nullptr);
        QTest::qWait(10);
        QCOMPARE(m_chat.transport->sent.size(), 1);
    }

    // A text whose time ran out shows failed with its resend button; when the server's answer
    // comes after all, the row shows it sent and offers no resend.
    void aFailedTextThatArrivedAfterAllOffersNoResend()
    {
        open();
        m_chat.transport->sendMode = FakeMessagingTransport::SendMode::Manual;
        m_screen->sendTextMessage(u"到了吗"_s);
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->sent.size(), 1, TestWaits::kTryMs);
        const int row = int(m_screen->dataArray().size()) - 1;
        const MessagePtr sent = MessageRows::modelOf(m_screen->dataArray().at(row))->message();
        const auto resendOffered = [this, row] {
            auto *cell = qobject_cast<LumoMessageCell *>(
                m_screen->tableView()->cellForRow(IndexPath {0, row}));
            return cell && cell->statusButton()->isVisible();
        };
        Clock::advance(std::chrono::seconds(30));
        QCOMPARE(sent->status, MessageStatus::Failed);
        QTRY_VERIFY_WITH_TIMEOUT(resendOffered(), TestWaits::kTryMs);

        m_chat.transport->accept(sent->messageId);
        QCOMPARE(sent->status, MessageStatus::Delivered);
        QTRY_VERIFY_WITH_TIMEOUT(!resendOffered(), TestWaits::kTryMs);
        m_screen->statusButtonSelcted(MessageRows::modelOf(m_screen->dataArray().at(row)), nullptr);
        QTest::qWait(10);
        QCOMPARE(m_chat.transport->sent.size(), 1);
    }

    // An acknowledgement for a message that is not listed does not stop the rest of its batch.
    void aReadAckBatchWithAnUnknownMessage()
    {
        open();
        m_screen->sendTextMessage(u"第一句"_s);
        m_screen->sendTextMessage(u"第二句"_s);
        const MessagePtr first = MessageRows::modelOf(m_screen->dataArray().at(1))->message();
        const MessagePtr second = MessageRows::modelOf(m_screen->dataArray().at(2))->message();
        QTRY_COMPARE_WITH_TIMEOUT(second->status, MessageStatus::Delivered, TestWaits::kTryMs);
        MessagePtr stranger = ChatMessage::create(
            kService, u"zt_amy"_s, kService, MessageBody::textBody(u"not listed"_s));
        emit m_chat.client->readAcksReceived({stranger, second});
        QVERIFY(second->isReadAcked);
        QVERIFY(!first->isReadAcked);
        const auto shownRead = [this] {
            auto *cell = qobject_cast<LumoMessageCell *>(
                m_screen->tableView()->cellForRow(IndexPath {0, 2}));
            return cell && cell->hasRead()->isVisible();
        };
        QTRY_VERIFY_WITH_TIMEOUT(shownRead(), TestWaits::kTryMs);
    }

    // A received text is acknowledged at once while on view; a picture only when opened;
    // another conversation's message changes nothing.
    void receivedMessagesAndAcknowledgements()
    {
        open();
        receive(u"您好"_s, 1000);
        QTRY_COMPARE_WITH_TIMEOUT(m_chat.transport->displayed.size(), 1, TestWaits::kTryMs);

        MessageModelPtr picture = addReceived(BodyKind::Image);
        QCOMPARE(m_chat.transport->displayed.size(), 1);
        m_screen->sendHasReadResponseForMessages({picture->message()}, true);
        QCOMPARE(m_chat.transport->displayed.size(), 2);

        const int rows = int(m_screen->dataArray().size());
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        m_chat.transport->receive(u"zt_bob"_s, u"hi"_s);
        QVERIFY(arrived.wait(TestWaits::kTryMs));
        QCOMPARE(m_screen->dataArray().size(), rows);
    }

    // A message the phone's storage refused is not listed, and the screen says why: when it
    // happens, and again when the screen opens while it is still not stored. A room's text
    // comes again only as far as the room's history reaches: that is no promise.
    void aMessageTheStorageRefusedIsToldOf_data()
    {
        QTest::addColumn<bool>("inRoom");
        QTest::addColumn<QString>("full");
        QTest::newRow("a text to the learner")
            << false << u"手机存储空间已满，新消息未能保存，清理空间后会重新接收"_s;
        QTest::newRow("a room's text")
            << true << u"手机存储空间已满，新消息未能保存，清理空间后部分群聊消息可能缺失"_s;
    }

    void aMessageTheStorageRefusedIsToldOf()
    {
        QFETCH(bool, inRoom);
        QFETCH(QString, full);
        FullDisk disk;
        if (!disk.isMounted())
            QSKIP("no right to mount a RAM disk here");
        m_chat.client->logout();
        m_chat.client->setDataRoot(disk.path());
        logIn();
        open();
        QVERIFY(disk.fill());
        IncomingStanza in;
        in.id = u"in-full"_s;
        in.body = u"存不下"_s;
        if (inRoom) {
            in.from = u"lounge"_s;
            in.nick = kService;
            in.chatType = ChatType::ChatRoom;
        } else {
            in.from = kService;
            in.archiveId = u"arch-1"_s;
            in.archived = true;
        }
        m_chat.transport->receiveStanza(in);
        QTRY_COMPARE_WITH_TIMEOUT(hintTexts().count(full), 1, TestWaits::kTryMs);
        QVERIFY(!rowTexts(m_screen).contains(u"存不下"_s));

        m_nav->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen, TestWaits::kTryMs);
        open();
        QCOMPARE(hintTexts().count(full), 2);
        disk.free(); // what waits is stored as the learner signs out, not carried to others
        m_chat.client->logout();
    }

    // What a catch-up brings arrives as one batch: each listed once, in order, in one block;
    // the batch is marked read, and one read marker goes out, for its newest message. The same
    // messages reported again add no rows.
    void aCaughtUpBatchIsListedOnce()
    {
        receive(u"之前"_s, 0);
        open();
        const qsizetype markers = m_chat.transport->displayed.size();
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        QStringList texts {u"之前"_s};
        for (int i = 0; i < 200; ++i) {
            IncomingStanza in;
            in.id = u"c%1"_s.arg(i);
            in.from = kService;
            in.body = u"补发第%1条"_s.arg(i);
            in.stamp = kStart + 1000 + i;
            m_chat.transport->receiveStanza(in);
            texts << in.body;
        }
        emit m_chat.transport->catchUpFinished(QString(), true);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(rowTexts(m_screen), texts);
        QCOMPARE(m_screen->tableView()->numberOfRows(0), texts.size());
        QCOMPARE(m_chat.transport->displayed.size(), markers + 1);
        QCOMPARE(m_chat.transport->displayed.last(), std::pair(kService, u"c199"_s));
        QCOMPARE(m_chat.client->conversation(kService, ChatType::Chat, false).unreadCount, 0);
        QTRY_VERIFY_WITH_TIMEOUT(m_chat.client->message(kService, u"c0"_s)->isReadAcked,
            TestWaits::kTryMs); // the server has it

        emit m_chat.client->messagesReceived(arrived.first().first().value<QList<MessagePtr>>());
        QCOMPARE(rowTexts(m_screen), texts);
        QCOMPARE(m_chat.transport->displayed.size(), markers + 1);
    }

    // A catch-up can bring a message older than the last rows (a live text came first): it
    // goes to its place by time, measured alone, nothing else reloaded. One older than every
    // listed message waits for the pull that reaches its time, unless the whole history is
    // listed already.
    void aCaughtUpMessageGoesToItsPlace_data()
    {
        QTest::addColumn<int>("history"); // messages 10 s apart; the screen lists the newest 10
        QTest::addColumn<int>("second"); // when the caught-up one was written
        QTest::addColumn<int>("shownAt"); // its row then; -1: not listed
        QTest::addColumn<int>("pulledAt"); // its row after one pull
        QTest::newRow("among the rows") << 15 << 85 << 3 << 9;
        QTest::newRow("in the second of a row") << 15 << 80 << 3 << 9;
        QTest::newRow("above the rows, older ones left") << 15 << 25 << -1 << 3;
        QTest::newRow("above the rows, all listed") << 5 << -10 << 0 << 0;
    }

    void aCaughtUpMessageGoesToItsPlace()
    {
        QFETCH(int, history);
        QFETCH(int, second);
        QFETCH(int, shownAt);
        QFETCH(int, pulledAt);
        QStringList texts;
        for (int i = 0; i < history; ++i) {
            texts << u"第%1条"_s.arg(i);
            receive(texts.last(), i * 10'000);
        }
        Clock::advance(std::chrono::minutes(5));
        receive(u"新消息"_s, history * 10'000 + 300'000);
        texts << u"新消息"_s;
        auto *screen = new CountingScreen;
        m_screen = screen;
        m_nav->pushViewController(screen, false);
        QTRY_VERIFY_WITH_TIMEOUT(screen->isAppeared(), TestWaits::kTryMs);
        const QStringList listed = texts.mid(std::max<qsizetype>(0, texts.size() - 10));
        QCOMPARE(rowTexts(screen), listed);

        screen->heightsAsked = 0;
        IncomingStanza in;
        in.id = u"caught-up"_s;
        in.from = kService;
        in.body = u"补发"_s;
        in.stamp = kStart + second * 1000 + 500;
        in.archived = true;
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        m_chat.transport->receiveStanza(in);
        QVERIFY(arrived.wait(TestWaits::kTryMs));
        QStringList shown = listed;
        if (shownAt >= 0)
            shown.insert(shownAt, in.body);
        QCOMPARE(rowTexts(screen), shown);
        QCOMPARE(screen->tableView()->numberOfRows(0), shown.size());
        QCOMPARE(screen->heightsAsked, shownAt >= 0 ? 1 : 0);
        QCOMPARE(screen->messsagesSource().size(), shown.size());

        screen->tableViewDidTriggerHeaderRefresh(); // the rest of the history
        QStringList all = texts;
        all.insert(pulledAt, in.body);
        QCOMPARE(rowTexts(screen), all);
    }

    // A screen opened before the account's messages could be read knows nothing of its history:
    // a caught-up message older than what came since waits for the pull, which lists the
    // history and it in their order, nothing left out between.
    void aScreenOpenedBeforeTheLoginLeavesNoGap()
    {
        for (int i = 0; i < 3; ++i)
            receive(u"第%1条"_s.arg(i), i * 10'000);
        m_chat.client->logout();
        open();
        QVERIFY(m_screen->dataArray().isEmpty());
        logIn();
        receive(u"新消息"_s, 300'000);
        QCOMPARE(rowTexts(m_screen), QStringList {u"新消息"_s});

        IncomingStanza in;
        in.id = u"caught-up"_s;
        in.from = kService;
        in.body = u"补发"_s;
        in.stamp = kStart + 15'000;
        in.archived = true;
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        m_chat.transport->receiveStanza(in);
        QVERIFY(arrived.wait(TestWaits::kTryMs));
        QCOMPARE(rowTexts(m_screen), QStringList {u"新消息"_s});
        m_screen->tableViewDidTriggerHeaderRefresh();
        QCOMPARE(rowTexts(m_screen),
            (QStringList {u"第0条"_s, u"第1条"_s, u"补发"_s, u"第2条"_s, u"新消息"_s}));
    }

    // Once the learner has written, a caught-up message placed among the rows gets a time row
    // when it comes more than a minute after the message above it; the rows around stay.
    void aCaughtUpMessageGetsATimeRowByTheMessageAboveIt()
    {
        receive(u"甲"_s, 0);
        receive(u"乙"_s, 30'000);
        open();
        m_screen->sendTextMessage(u"在吗"_s); // at 30 s
        receive(u"新消息"_s, 300'000);
        QCOMPARE(rowTexts(m_screen),
            (QStringList {u"甲"_s, u"乙"_s, u"在吗"_s, u"[time]"_s, u"新消息"_s}));

        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        for (const auto &[id, at] : {std::pair(u"丙"_s, 200'000), std::pair(u"丁"_s, 210'000)}) {
            IncomingStanza in;
            in.id = id;
            in.from = kService;
            in.body = id;
            in.stamp = kStart + at;
            in.archived = true;
            m_chat.transport->receiveStanza(in);
        }
        emit m_chat.transport->catchUpFinished(QString(), true);
        QCOMPARE(arrived.size(), 1);
        QCOMPARE(rowTexts(m_screen),
            (QStringList {u"甲"_s, u"乙"_s, u"在吗"_s, u"[time]"_s, u"丙"_s, u"丁"_s, u"[time]"_s,
                u"新消息"_s}));
        QCOMPARE(m_screen->tableView()->numberOfRows(0), 8);
    }

    // Copy and delete work on every message row, the first one too; a deleted message's lone
    // time row goes with it, a time row with another message under it stays.
    void copyAndDeleteOnEveryRow()
    {
        receive(u"最早的一条"_s, -600'000);
        open();
        QCOMPARE(rowTexts(m_screen), QStringList {u"最早的一条"_s});
        m_screen->setMenuIndexPath(IndexPath {0, 0});
        m_screen->copyMenuAction();
        QCOMPARE(QGuiApplication::clipboard()->text(), u"最早的一条"_s);
        QVERIFY(!m_screen->menuIndexPath());

        m_screen->sendTextMessage(u"一"_s); // kStart
        Clock::advance(std::chrono::seconds(120));
        m_screen->sendTextMessage(u"二"_s);
        Clock::advance(std::chrono::seconds(5));
        m_screen->sendTextMessage(u"三"_s);
        QCOMPARE(rowTexts(m_screen),
            (QStringList {u"最早的一条"_s, u"[time]"_s, u"一"_s, u"[time]"_s, u"二"_s, u"三"_s}));

        m_screen->setMenuIndexPath(IndexPath {0, 4}); // "二": "三" keeps the time row
        m_screen->deleteMenuAction();
        QCOMPARE(rowTexts(m_screen),
            (QStringList {u"最早的一条"_s, u"[time]"_s, u"一"_s, u"[time]"_s, u"三"_s}));
        m_screen->setMenuIndexPath(IndexPath {0, 2}); // "一", alone under its time row
        m_screen->deleteMenuAction();
        QCOMPARE(rowTexts(m_screen), (QStringList {u"最早的一条"_s, u"[time]"_s, u"三"_s}));
        m_screen->setMenuIndexPath(IndexPath {0, 0});
        m_screen->deleteMenuAction();
        QCOMPARE(rowTexts(m_screen), (QStringList {u"[time]"_s, u"三"_s}));
        QCOMPARE(m_screen->messsagesSource().size(), 1);
        QCOMPARE(m_chat.client->loadMessages(kService, {}, 10).size(), 1);
    }

    // The menu offers copy and delete for a text, only delete for other kinds.
    void longPressMenuByKind()
    {
        struct AllowAll : LumoMessageViewControllerDataSource
        {
            bool canLongPressRowAtIndexPath(LumoMessageViewController *, const IndexPath &) override
            {
                return true;
            }
        } dataSource;
        open();
        m_screen->setDataSource(&dataSource);
        receive(u"您好"_s, 1000);
        addReceived(BodyKind::Location);
        TableView *table = m_screen->tableView();
        const auto press = [&](int row) {
            m_screen->handleLongPress(
                table->viewportPoint(table->rectForRow({0, row}).center()).toPoint());
            QStringList items;
            for (QAction *action : m_screen->menuController()->actions())
                items << action->text();
            m_screen->menuController()->close();
            return items;
        };
        QCOMPARE(press(0), (QStringList {u"复制"_s, u"删除"_s}));
        QCOMPARE(m_screen->menuIndexPath()->row, 0);
        QCOMPARE(press(1), QStringList {u"删除"_s});
        m_screen->setDataSource(nullptr);
    }

    // The input bar stands at the bottom under the list: its send button lists the text, and
    // the more panel's photo item sends the picked file's bytes.
    void theInputBarSendsTextsAndPictures()
    {
        class Album final : public PictureSource
        {
        public:
            QByteArray bytes;
            bool isAvailable() const override { return true; }
            QString unavailableReason() const override { return {}; }
            void pick(ViewController *, bool, QObject *, Completion done) override
            {
                PickedPicture picked;
                picked.fileData = bytes;
                picked.image = QImage::fromData(bytes);
                done(picked);
            }
        };
        open();
        auto *bar = qobject_cast<LumoChatToolbar *>(m_screen->chatToolbar());
        QVERIFY(bar);
        QCOMPARE(bar->geometry().bottom(), m_screen->height() - 1);
        QCOMPARE(m_screen->tableView()->height(), m_screen->height() - bar->height());

        bar->inputTextView()->setText(u"你好"_s);
        bar->sendClick();
        QCOMPARE(rowTexts(m_screen).last(), u"你好"_s);

        auto *album = new Album;
        album->bytes = pngOfSize(2'000);
        m_screen->setPictureSources(album, nullptr);
        auto *more = qobject_cast<LumoChatBarMoreView *>(m_screen->chatBarMoreView());
        QVERIFY(more);
        more->photoAction();
        const MessagePtr sent = MessageRows::modelOf(m_screen->dataArray().last())->message();
        QCOMPARE(sent->body.kind, BodyKind::Image);
        QFile file(sent->body.localPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), album->bytes);
    }

    // A photo's row holds a small picture only, decoded off the main thread: the row is
    // empty until it arrives; rows made again for the same message find it at once.
    void aPhotoRowShowsItsSmallPictureOnceDecoded()
    {
        PictureThumbnails::shared().clear();
        open();
        const MessagePtr message = addReceivedPhoto(QSize(4032, 3024), Qt::darkGreen);
        QVERIFY(message);
        const MessageModelPtr model = MessageRows::modelOf(m_screen->dataArray().last());
        QVERIFY(model->image().isNull());
        QVERIFY(model->thumbnailImage().isNull());
        const QSizeF size = model->thumbnailImageSize();
        QVERIFY(size.width() * size.height() <= 40'000.01);
        QVERIFY(size.width() > 200);

        auto *cell = qobject_cast<LumoMessageCell *>(m_screen->tableView()->cellForRow(
            IndexPath {0, int(m_screen->dataArray().size()) - 1}));
        QVERIFY(cell);
        QTRY_VERIFY_WITH_TIMEOUT(
            !cell->bubbleView()->imageView()->image().isNull(), TestWaits::kTryMs);
        const QImage shown = cell->bubbleView()->imageView()->image();
        QCOMPARE(shown.size(), size.toSize());
        QCOMPARE(shown.pixelColor(10, 10).green(), QColor(Qt::darkGreen).green());
        QVERIFY(model->thumbnailImage().sizeInBytes() < 1024 * 1024);

        m_screen->updateMessageStatus(message); // the row is made again
        const MessageModelPtr again = MessageRows::modelOf(m_screen->dataArray().last());
        QVERIFY(again != model);
        QCOMPARE(again->thumbnailImage(), shown);
    }

    // A tap on a downloaded photo hands its file to the browser, which decodes it off the main
    // thread, no larger than it shows pictures (14,745,600 square points).
    void aTappedPhotoOpensFromItsFile()
    {
        open();
        const MessagePtr message = addReceivedPhoto(QSize(4000, 4000), Qt::darkBlue);
        QVERIFY(message);
        m_screen->messageCellSelected(MessageRows::modelOf(m_screen->dataArray().last()));

        LumoMessageReadManager *reader = LumoMessageReadManager::defaultManager();
        QCOMPARE(reader->photos().size(), 1);
        QCOMPARE(reader->photos().first().url, QUrl::fromLocalFile(message->body.localPath));
        // Decoding 16 million pixels took over 8 s on a loaded machine.
        QTRY_COMPARE_WITH_TIMEOUT(
            reader->photoBrowser()->currentImage().size(), QSize(3840, 3840), TestWaits::kHangMs);
        reader->photoBrowser()->dismissViewController(false);
    }

    // A kind the cells do not know still gets a row: an empty bubble 60 high.
    void anUnknownKindGetsAnEmptyRow()
    {
        open();
        addReceived(BodyKind::Command);
        TableView *table = m_screen->tableView();
        QCOMPARE(table->rectForRow({0, 0}).height(), 60.0);
        auto *cell = qobject_cast<LumoMessageCell *>(table->cellForRow({0, 0}));
        QVERIFY(cell);
        QVERIFY(!cell->reuseIdentifier().isEmpty());
    }

    void tapsByKind()
    {
        RecordingScreen::registerAs(u"LumoLocationViewController"_s);
        open();
        // No viewer for files: the hint names the file and its size (sent by a peer, shown as
        // plain text), or says plainly that it cannot be opened.
        MessageModelPtr file = addReceived(BodyKind::File);
        file->message()->body.displayName = u"<b>讲义</b>.pdf"_s;
        file->message()->body.fileLength = 1536 * 1024;
        m_screen->messageCellSelected(file);
        QVERIFY2(hintTexts().contains(u"文件“<b>讲义</b>.pdf”（1.5 MB）无法在这里打开"_s),
            qPrintable(hintTexts().join(u'|')));
        QVERIFY(!m_screen->scrollToBottomWhenAppear());
        m_screen->messageCellSelected(addReceived(BodyKind::File));
        QVERIFY(hintTexts().contains(u"此文件无法在这里打开"_s));

        m_screen->setScrollToBottomWhenAppear(true);
        m_screen->messageCellSelected(addReceived(BodyKind::Location));
        QTRY_VERIFY_WITH_TIMEOUT(
            RecordingScreen::as(m_nav->topViewController(), u"LumoLocationViewController"_s),
            TestWaits::kTryMs);
        QVERIFY(!m_screen->scrollToBottomWhenAppear());
        m_nav->popViewController(false);
        // Coming back keeps the position once.
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->isAppeared(), TestWaits::kTryMs);
        QVERIFY(m_screen->scrollToBottomWhenAppear());

        m_screen->setScrollToBottomWhenAppear(true);
        m_screen->avatarViewSelcted(MessageRows::modelOf(m_screen->dataArray().last()));
        QVERIFY(!m_screen->scrollToBottomWhenAppear());
    }

    // Album pictures go as their file's bytes up to 10,000,000; beyond, a hint and nothing.
    void albumPictureSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sent");
        QTest::newRow("at the limit") << qint64(10'000'000) << true;
        QTest::newRow("one byte more") << qint64(10'000'001) << false;
    }
    void albumPictureSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(bool, sent);
        open();
        PickedPicture picked;
        picked.fileData = pngOfSize(size);
        picked.image = QImage::fromData(picked.fileData);
        m_screen->didFinishPickingPicture(picked);
        QCOMPARE(m_screen->dataArray().size(), sent ? 1 : 0);
        QCOMPARE(hintTexts().contains(u"图片太大了，换个小点的"_s), !sent);
        if (sent) {
            const MessagePtr message
                = MessageRows::modelOf(m_screen->dataArray().first())->message();
            QCOMPARE(message->body.kind, BodyKind::Image);
            QFile file(message->body.localPath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.size(), size);
        }
    }

    // A movie goes as MPEG-4 in the chat folder: a copy of one that is MPEG-4 already, a
    // conversion of another format; one that cannot be converted, or that only says it is
    // MPEG-4, sends nothing and says so. Only a capture the app made is deleted, never a file
    // the learner picked.
    void pickedMovies_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<bool>("sent");
        QFile mp4(QFINDTESTDATA("../../../data/sample-clip.mp4"));
        QVERIFY(mp4.open(QIODevice::ReadOnly));
        const QByteArray movie = mp4.readAll();
        const QByteArray headerOnly = QByteArray("\0\0\0\x18"
                                                 "ftypmp42",
                                          12)
            + QByteArray(100, 'x');
        QFile webm(QFINDTESTDATA("../../../data/sample-clip.webm"));
        QVERIFY(webm.open(QIODevice::ReadOnly));
        QTest::newRow("learner's mp4") << movie << false << true;
        QTest::newRow("app's capture") << movie << true << true;
        QTest::newRow("learner's webm") << webm.readAll() << false << true;
        QTest::newRow("not convertible") << QByteArray("RIFF....AVI ") << true << false;
        QTest::newRow("an MPEG-4 header and no movie") << headerOnly << false << false;
    }
    void pickedMovies()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, ours);
        QFETCH(bool, sent);
        open();
        const QString path = m_data->path() + u"/clip.mov"_s;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        m_screen->didFinishPickingMovie(QUrl::fromLocalFile(path), ours);
        QVERIFY(hud(m_screen)); // the conversion's progress
        QVERIFY(hud(m_screen)->text().startsWith(u"正在转换视频"_s));
        QTRY_VERIFY_WITH_TIMEOUT(!hud(m_screen), 20000);
        QCOMPARE(m_screen->dataArray().size(), sent ? 1 : 0);
        QCOMPARE(QFile::exists(path), !ours);
        if (sent) {
            const MessagePtr message
                = MessageRows::modelOf(m_screen->dataArray().first())->message();
            QCOMPARE(message->body.kind, BodyKind::Video);
            QVERIFY(message->body.localPath.startsWith(LMCDDeviceManager::dataPath()));
            QVERIFY(message->body.localPath.endsWith(u".mp4"_s));
            QVERIFY(MovieConverter::isMpeg4File(message->body.localPath));
        } else {
            QVERIFY(hintTexts().contains(u"视频转换失败"_s));
        }
    }

    // A tap on the progress cancels the conversion, and so does leaving the screen: nothing is
    // sent, no file is left, and the app's own capture goes.
    void aTapOrLeavingCancelsTheConversion_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("tap") << false;
        QTest::newRow("leaving the screen") << true;
    }
    void aTapOrLeavingCancelsTheConversion()
    {
        QFETCH(bool, leave);
        open();
        const QString path = m_data->path() + u"/capture.webm"_s;
        QVERIFY(QFile::copy(QFINDTESTDATA("../../../data/sample-clip.webm"), path));
        m_screen->didFinishPickingMovie(QUrl::fromLocalFile(path), true);
        QPointer<HintIndicator> progress = hud(m_screen);
        QVERIFY(progress);
        QPointer<MovieConverter> converter = m_screen->movieConverter();
        QSignalSpy finished(converter, &MovieConverter::finished);
        if (leave) {
            m_nav->popViewController(false);
            QTRY_VERIFY_WITH_TIMEOUT(!m_screen, TestWaits::kTryMs);
            QVERIFY(!converter);
        } else {
            QTest::mouseClick(progress, Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(!progress, TestWaits::kTryMs);
            QVERIFY(!converter->isRunning());
        }
        QVERIFY(!QFile::exists(path));
        QTest::qWait(200);
        QCOMPARE(finished.size(), 0);
        if (m_screen)
            QVERIFY(m_screen->dataArray().isEmpty());
        QVERIFY(QDir(LMCDDeviceManager::dataPath()).entryList({u"*.mp4"_s}).isEmpty());
    }

    // The camera offers movies too: one recorded on the capture screen is converted and sent,
    // and the recording goes. Without a camera the learner is told so and nothing opens.
    void theCameraRecordsAMovieThatIsSent()
    {
        MediaLibrary::replaceModule(&m_media);
        m_media.cameraList.clear();
        open();
        m_screen->moreViewTakePicAction(nullptr);
        QVERIFY(hintTexts().contains(u"这台设备没有可用的摄像头"_s));
        QVERIFY(!m_screen->presentedViewController());

        m_media.cameraList = {{"cam0", u"Webcam"_s}};
        m_screen->moreViewTakePicAction(nullptr);
        QPointer<CaptureScreen> capture
            = qobject_cast<CaptureScreen *>(m_screen->presentedViewController());
        QVERIFY(capture);
        QTRY_VERIFY_WITH_TIMEOUT(
            capture->recordButton() && capture->recordButton()->isVisible(), TestWaits::kTryMs);
        QTest::mouseClick(capture->recordButton(), Qt::LeftButton);
        QTest::mouseClick(capture->recordButton(), Qt::LeftButton);
        QVERIFY(m_media.feed);
        QCOMPARE(m_media.feed->recordingStops, 1);
        const QString recording = m_media.feed->recordingPath;
        QVERIFY(QFile::copy(QFINDTESTDATA("../../../data/sample-clip.webm"), recording));
        m_media.feed->setup.recorded(recording);
        QTRY_VERIFY_WITH_TIMEOUT(!capture, TestWaits::kTryMs);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->dataArray().size() == 1, 20000);
        const MessagePtr message = MessageRows::modelOf(m_screen->dataArray().first())->message();
        QCOMPARE(message->body.kind, BodyKind::Video);
        QVERIFY(MovieConverter::isMpeg4File(message->body.localPath));
        QVERIFY(!QFile::exists(recording));
    }

    // The screen stops listening when it goes: later reports reach nothing.
    void aClosedScreenHearsNothing()
    {
        open();
        m_nav->popViewController(false);
        QTRY_VERIFY_WITH_TIMEOUT(!m_screen, TestWaits::kTryMs);
        QCOMPARE(LMCDDeviceManager::sharedInstance()->delegate(), nullptr);
        receive(u"还在吗"_s, 1000);
        m_chat.transport->dropConnection();
        QTest::qWait(10);
    }
};

QTEST_MAIN(TestLumoMessageViewController)
#include "tst_lumomessageviewcontroller.moc"
