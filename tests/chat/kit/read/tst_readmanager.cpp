/*
 * Tests the read manager's two jobs: playing voice messages and showing pictures in a browser.
 * Before each test, init installs fresh fake messaging, attaches its client to the shared default
 * manager, hands the fake audio devices to the shared device manager and logs in. After each test,
 * cleanup stops playback, detaches the client and resets services, so nothing carries into the
 * next test. Voice messages arrive through the fake transport and are wrapped in message models.
 * Checks on what was stored log out and back in first, so they read from the store rather than
 * from memory. Picture tests give the manager images, file URLs and other variants, then inspect
 * the photo list and the browser it opens.
 */
#include "chat/kit/model/lumomessagemodel.h"
#include "chat/kit/read/lumomessagereadmanager.h"
#include "chat/kit/read/photobrowser.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "kit/widgets/photoview.h"
#include "platform/messaging/messagepayload.h"
#include "platform/services/services.h"
#include "platform/ui/animations.h"
#include "platform/ui/navigationcontroller.h"
#include "platform/ui/phonewindow.h"
#include "support/fakes/fakeaudio.h"
#include "support/fakes/fakemessaging.h"
#include "support/testdatadir.h"
#include "support/waits.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
// The conversation and sender of every received voice message; storedAfterRestart looks messages
// up under the same id.
const QString kKefu = u"zt_kefu"_s;

// A single solid colour lets later checks read one pixel to tell which picture the browser is
// showing.
QImage picture(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}
} // namespace

class TestReadManager : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_data;
    FakeMessaging m_chat;
    FakeAudio m_audio;
    // A process-wide instance that the test does not own, so init and cleanup attach and detach
    // the client on it for every test.
    LumoMessageReadManager *m_manager = LumoMessageReadManager::defaultManager();

    // The account is registered with the fake transport before login so the login can succeed.
    void logIn()
    {
        m_chat.transport->accounts.insert(u"zt_amy"_s, u"pw"_s);
        bool done = false;
        m_chat.client->login(
            u"zt_amy"_s, u"pw"_s, this, [&](const MessagingError &) { done = true; });
        // The callback may run later from the event loop, so the flag is polled until it is set or
        // the wait times out.
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        // The callback fires on error as well as on success, so being logged in is checked
        // separately.
        QVERIFY(m_chat.client->isLoggedIn());
    }

    // A voice message from customer service, as the chat would show it.
    MessageModelPtr receivedVoice(const QString &id, const QJsonObject &ext = {})
    {
        MessageBody voice;
        voice.kind = BodyKind::Voice;
        voice.remotePath = u"http://files.test/1"_s;
        voice.duration = 3;
        // The spy exists before receive, so an emission made during receive is not missed.
        QSignalSpy arrived(m_chat.client, &MessagingClient::messagesReceived);
        m_chat.transport->receive(
            kKefu, MessagePayload::plainBody(voice), MessagePayload::encode(voice, ext), id);
        // A timeout yields a null model, and each caller verifies the pointer before using it.
        if (!arrived.wait(TestWaits::kTryMs))
            return {};
        return MessageModelPtr(new LumoMessageModel(m_chat.client->message(kKefu, id)));
    }

    // Logging out and back in reloads the conversation, so the result shows what was persisted
    // rather than the in-memory model's state.
    MessagePtr storedAfterRestart(const QString &id)
    {
        m_chat.client->logout();
        logIn();
        return m_chat.client->message(kKefu, id);
    }

private slots:
    void initTestCase() { Animations::setEnabled(false); }
    void init()
    {
        // Each test gets a fresh data directory, which cleanup drops again.
        m_data = std::make_unique<TestDataDir>();
        m_chat = FakeMessaging::install();
        m_manager->setClient(m_chat.client);
        LMCDDeviceManager::sharedInstance()->setDevices(m_audio.devices());
        logIn();
    }
    void cleanup()
    {
        // Playback is stopped while the client is still attached, before services are reset.
        m_manager->stopMessageAudioModel();
        m_manager->setClient(nullptr);
        Services::reset();
        m_data.reset();
    }

    // The callback receives (previous, current): starting from idle reports (null, voice), and
    // stopping reports (voice, null).
    void theFirstPlayMarksTheVoicePlayedForGood()
    {
        const MessageModelPtr voice = receivedVoice(u"v1"_s, {{u"em_note"_s, u"keep"_s}});
        QVERIFY(voice);
        QVERIFY(!voice->isMediaPlayed());

        QList<std::pair<MessageModelPtr, MessageModelPtr>> updates;
        const auto record = [&](const MessageModelPtr &previous, const MessageModelPtr &current) {
            updates.append({previous, current});
        };
        // Returns true when playback starts on this model and false when it stops or is refused.
        QVERIFY(m_manager->prepareMessageAudioModel(voice, record));
        QVERIFY(voice->isMediaPlaying());
        QVERIFY(voice->isMediaPlayed());
        QCOMPARE(m_manager->audioMessageModel(), voice);
        QCOMPARE(updates.size(), 1);
        QCOMPARE(updates.at(0).first, MessageModelPtr());
        QCOMPARE(updates.at(0).second, voice);

        // Tapping the playing voice stops it.
        QVERIFY(!m_manager->prepareMessageAudioModel(voice, record));
        QVERIFY(!voice->isMediaPlaying());
        QCOMPARE(m_manager->audioMessageModel(), MessageModelPtr());
        QCOMPARE(updates.size(), 2);
        QCOMPARE(updates.at(1).first, voice);
        QCOMPARE(updates.at(1).second, MessageModelPtr());

        // The mark is in the store, beside the extension the sender gave.
        const MessagePtr stored = storedAfterRestart(u"v1"_s);
        QVERIFY(stored);
        // The played mark is added next to the sender's em_note entry, which survives unchanged.
        QCOMPARE(stored->ext.value(u"isPlayed"_s), QJsonValue(true));
        QCOMPARE(stored->ext.value(u"em_note"_s), QJsonValue(u"keep"_s));
        QVERIFY(LumoMessageModel(stored).isMediaPlayed());
    }

    void aVoiceAlreadyMarkedKeepsItsExtension()
    {
        // isPlayed is already 1 here, so the manager must leave the whole extension exactly as it
        // arrived, both in memory and in the store.
        const QJsonObject ext {{u"isPlayed"_s, 1}, {u"em_note"_s, u"keep"_s}};
        const MessageModelPtr voice = receivedVoice(u"v2"_s, ext);
        QVERIFY(voice && voice->isMediaPlayed());
        // An empty callback is accepted.
        QVERIFY(m_manager->prepareMessageAudioModel(voice, {}));
        QVERIFY(voice->isMediaPlaying());
        QCOMPARE(voice->message()->ext, ext);
        QCOMPARE(storedAfterRestart(u"v2"_s)->ext, ext);
    }

    void tappingAnotherVoiceMovesPlaybackToIt()
    {
        const MessageModelPtr first = receivedVoice(u"v3"_s);
        const MessageModelPtr second = receivedVoice(u"v4"_s);
        QVERIFY(first && second);
        QVERIFY(m_manager->prepareMessageAudioModel(first, {}));
        MessageModelPtr previous, current;
        // Switching stops the first model and reports (first, second) in a single callback.
        QVERIFY(m_manager->prepareMessageAudioModel(
            second, [&](const MessageModelPtr &p, const MessageModelPtr &c) {
                previous = p;
                current = c;
            }));
        QCOMPARE(previous, first);
        QCOMPARE(current, second);
        QVERIFY(!first->isMediaPlaying());
        QVERIFY(second->isMediaPlaying());

        // The end of playback answers the model that was playing, once.
        QCOMPARE(m_manager->stopMessageAudioModel(), second);
        QVERIFY(!second->isMediaPlaying());
        QCOMPARE(m_manager->stopMessageAudioModel(), MessageModelPtr());
    }

    void otherMessagesAreRefusedWithoutACall()
    {
        // A text message is not a voice message, so it is refused and the callback is never
        // called.
        const auto text
            = ChatMessage::create(kKefu, kKefu, u"zt_amy"_s, MessageBody::textBody(u"hi"_s));
        bool called = false;
        QVERIFY(!m_manager->prepareMessageAudioModel(MessageModelPtr(new LumoMessageModel(text)),
            [&](const MessageModelPtr &, const MessageModelPtr &) { called = true; }));
        QVERIFY(!called);
        // A null model with a null callback is refused as well.
        QVERIFY(!m_manager->prepareMessageAudioModel({}, {}));
    }

    void veryLargePicturesAreShownScaledDown_data()
    {
        QTest::addColumn<int>("side"); // in points
        QTest::addColumn<int>("shownPixels");
        // 4000 x 4000 is 16,000,000 square points: scaled by 14,745,600 / 16,000,000 = 0.9216.
        QTest::newRow("above the bound") << 4000 << 369;
        // 3840 squared is 14,745,600, exactly the bound, so the 384 pixels stay unscaled.
        QTest::newRow("exactly the bound") << 3840 << 384;
        // Far under the bound: 2000 pixels of side at ratio 0.1 stay 20 pixels.
        QTest::newRow("small") << 200 << 20;
    }
    void veryLargePicturesAreShownScaledDown()
    {
        QFETCH(int, side);
        QFETCH(int, shownPixels);
        // Points decide, not pixels: at a tenth of a pixel per point the pictures stay small.
        QImage image = picture(side / 10, side / 10, Qt::red);
        image.setDevicePixelRatio(0.1);
        m_manager->showBrowserWithImages({QVariant::fromValue(image)});
        QCOMPARE(m_manager->photos().size(), 1);
        QCOMPARE(m_manager->photos().at(0).image.size(), QSize(shownPixels, shownPixels));
    }

    void theBrowserOpensOnTheFirstPictureAndPages()
    {
        // The browser is presented on the manager's key window, so a visible window with a
        // navigation root must exist first.
        PhoneWindow window;
        window.setRootViewController(new NavigationController(new ViewController));
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QTemporaryDir dir;
        const QString file = dir.filePath(u"b.png"_s);
        QVERIFY(picture(30, 20, Qt::blue).save(file));
        m_manager->showBrowserWithImages({QVariant::fromValue(picture(20, 30, Qt::red)),
            QVariant(u"not a picture"_s), QVariant::fromValue(QUrl::fromLocalFile(file))});
        QCOMPARE(m_manager->photos().size(), 2); // the text was skipped
        PhotoBrowser *browser = m_manager->photoBrowser();
        QVERIFY(browser);
        QCOMPARE(m_manager->keyWindow(), &window);
        // Presentation can finish after the call returns, so appearing is polled.
        QTRY_VERIFY_WITH_TIMEOUT(browser->isAppeared(), TestWaits::kTryMs);
        QCOMPARE(browser->currentIndex(), 0);
        QCOMPARE(browser->title(), u"1 / 2"_s);
        QCOMPARE(browser->currentImage().pixelColor(0, 0), QColor(Qt::red));
        QTemporaryDir shots;
        QVERIFY(window.grabScreenshot(
            qEnvironmentVariable("ZHITU_SCREENSHOT_DIR", shots.path()) + u"/photobrowser.png"_s));

        // The file is read off the main thread.
        QSignalSpy shown(browser, &PhotoBrowser::photoShown);
        // The second tool button in the browser is the next button; value(1) gives null if there
        // are fewer than two, which the next check catches.
        auto *next = browser->findChildren<QToolButton *>().value(1);
        QVERIFY(next && next->isVisible());
        QTest::mouseClick(next, Qt::LeftButton);
        // If the 30 × 20 file was already shown before the wait began, the image size stands in
        // for the missed signal.
        QVERIFY(shown.wait(TestWaits::kTryMs) || browser->currentImage().size() == QSize(30, 20));
        QCOMPARE(browser->title(), u"2 / 2"_s);
        QCOMPARE(browser->currentImage().pixelColor(0, 0), QColor(Qt::blue));
        // The next button is disabled on the last page.
        QVERIFY(!next->isEnabled());

        // A tap on the picture hides the controls; another shows them again.
        QTest::mouseClick(browser->photoView(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(browser->areControlsHidden(), TestWaits::kTryMs);

        // Closed and opened again with nothing new: the same pictures, from the first.
        browser->dismissViewController(false);
        // After a dismiss without animation, the manager may keep a hidden browser or none at all,
        // so either state is accepted.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_manager->photoBrowser() || !m_manager->photoBrowser()->isAppeared(),
            TestWaits::kTryMs);
        // An empty list reopens the browser with the pictures the manager already holds.
        m_manager->showBrowserWithImages({});
        QTRY_VERIFY_WITH_TIMEOUT(
            m_manager->photoBrowser() && m_manager->photoBrowser()->isAppeared(),
            TestWaits::kTryMs);
        QCOMPARE(m_manager->photoBrowser()->photoCount(), 2);
    }

    // A picture path that is no regular file (a FIFO nobody writes to) ends as a failed picture
    // at once; reading it would hold a pool thread, and the app's exit, for good.
    void aPicturePathThatIsNoFileFails()
    {
        PhoneWindow window;
        window.setRootViewController(new NavigationController(new ViewController));
        window.makeKeyAndVisible();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTemporaryDir dir;
        const QString fifo = dir.filePath(u"picture.jpg"_s);
        // The .jpg name means only the file's type, not its name, can reveal it is no picture;
        // mkfifo returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        m_manager->showBrowserWithImages({QVariant::fromValue(QUrl::fromLocalFile(fifo))});
        PhotoBrowser *browser = m_manager->photoBrowser();
        QVERIFY(browser);
        QSignalSpy shown(browser, &PhotoBrowser::photoShown);
        // The failure must still emit photoShown within the timeout, and a null current image is
        // how it shows up.
        QVERIFY(shown.wait(TestWaits::kTryMs));
        QVERIFY(browser->currentImage().isNull());
        // Dismissed here so the browser does not outlive the window it was presented on.
        browser->dismissViewController(false);
    }
};

QTEST_MAIN(TestReadManager)
#include "tst_readmanager.moc"
