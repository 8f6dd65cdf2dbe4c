// The feedback chat against a real chat server (prosody on 127.0.0.1): opening logs the learner
// in, the sender information reaches customer service first, and its reply is listed.
#include "api/model/chantmodel.h"
#include "chat/communication/qdcommunication.h"
#include "chat/feedback/chatviewcontroller.h"
#include "chat/kit/message/messagerows.h"
#include "platform/core/appdirs.h"
#include "platform/messaging/chatserversettings.h"
#include "platform/messaging/httpattachmenttransfer.h"
#include "platform/messaging/messagingclient.h"
#include "platform/messaging/xmpp/xmpptransport.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "platform/ui/progresshud.h"
#include "support/fakes/fakeapplifecycle.h"
#include "support/fakes/recordingscreen.h"
#include "support/prosodyfixture.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Needs a real prosody server. The fixture starts once for the whole class and holds the two
// accounts.
class TestFeedbackChatServer : public QObject
{
    Q_OBJECT
private:
    ProsodyFixture m_prosody;

private slots:
    void initTestCase()
    {
        Animations::setEnabled(false);
        // If prosody cannot start, the fixture's own error becomes the failure message.
        QVERIFY2(m_prosody.start(), qPrintable(m_prosody.error()));
        // Two accounts: the learner, whom the screen logs in as, and customer service, played by a
        // second client in the test.
        QVERIFY(m_prosody.addAccount(u"zt_amy"_s, u"pw-amy"_s));
        QVERIFY(m_prosody.addAccount(u"zt_kefu"_s, u"pw-kefu"_s));
    }

    void theSenderInformationGoesFirstAndTheReplyIsListed()
    {
        TestDataDir data;
        {
            // Points the app's chat settings at the fixture's host, port and domain, so the
            // screen's login reaches the local server.
            const auto settings = AppDirs::settings();
            settings->setValue(ChatServerSettings::HostKey, m_prosody.host());
            settings->setValue(ChatServerSettings::PortKey, m_prosody.port());
            settings->setValue(ChatServerSettings::DomainKey, m_prosody.domain());
            settings->setValue(ChatServerSettings::UploadUrlKey, u"http://127.0.0.1:9/chat/"_s);
        }
        Services::setLifecycle(std::make_unique<FakeAppLifecycle>());

        // Customer service answers the first message of each visit.
        QTemporaryDir serviceData;
        // Customer service runs its own XMPP client against the same server, without TLS and with
        // its own temporary data root, apart from the learner's data.
        StropheSession::Config config;
        config.host = m_prosody.host();
        config.port = m_prosody.port();
        config.domain = m_prosody.domain();
        config.requireTls = false;
        MessagingClient service(std::make_unique<XmppTransport>(config),
            std::make_unique<HttpAttachmentTransfer>(QUrl(u"http://127.0.0.1:9/chat/"_s)));
        service.setDataRoot(serviceData.path());
        QStringList heard;
        // Records the text of every message the service receives. Only the first one triggers the
        // reply, so the reply answers the sender information and later messages get none.
        connect(&service, &MessagingClient::messagesReceived, this,
            [&](const QList<MessagePtr> &messages) {
                for (const MessagePtr &message : messages) {
                    heard << message->body.text;
                    if (heard.size() == 1) {
                        // Replies from zt_kefu to zt_amy in zt_amy's conversation. The send result
                        // is ignored.
                        service.sendMessage(
                            ChatMessage::create(u"zt_amy"_s, u"zt_kefu"_s, u"zt_amy"_s,
                                MessageBody::textBody(u"您好，已收到"_s)),
                            this, [](const MessagePtr &, const MessagingError &) {});
                    }
                }
            });
        bool serviceIn = false;
        service.login(u"zt_kefu"_s, u"pw-kefu"_s, this,
            [&](const MessagingError &error) { serviceIn = !error; });
        // The real server takes longer than the fakes, so the longer kHangMs wait is used.
        QTRY_VERIFY_WITH_TIMEOUT(serviceIn, TestWaits::kHangMs);

        auto chat = QSharedPointer<ChantModel>::create();
        chat->name = u"zt_amy"_s;
        chat->pass = u"pw-amy"_s;
        chat->cs_name = u"zt_kefu"_s;
        // The learner's identity, which the screen uses to log in when it opens.
        QDCommunication::shareInatance()->synChantUserifnoID(chat);

        auto window = std::make_unique<PhoneWindow>();
        auto *nav = new NavigationController(new RecordingScreen(u"home"_s));
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        // A QPointer, because a failed login closes and deletes the screen.
        QPointer<ChatViewController> screen = ChatViewController::create(u"zt_kefu"_s, 0);
        nav->pushViewController(screen, false);

        // Stops waiting either when the screen is gone or when it lists exactly one row. A failed
        // login therefore ends the wait at once and reports the HUD status, instead of running
        // into the timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!screen || screen->dataArray().size() == 1, TestWaits::kHangMs);
        QVERIFY2(screen, qPrintable(ProgressHUD::status()));
        QCOMPARE(screen->dataArray().size(), 1);
        // The one row is the service's reply. The sender information that the service heard first
        // is not listed.
        QCOMPARE(MessageRows::modelOf(screen->dataArray().first())->text(), u"您好，已收到"_s);
        QVERIFY(!heard.isEmpty());
        QVERIFY(heard.first().startsWith(u"反馈者信息"_s));

        // Tears down the window, the HUD, the service's session and the services, in that order.
        window.reset();
        ProgressHUD::dismiss();
        service.logout();
        Services::reset();
    }
};

QTEST_MAIN(TestFeedbackChatServer)
#include "tst_feedbackchatserver.moc"
