/*
 * Checks LMCDDeviceManager against fake audio devices: playing AMR voices through a converted WAV
 * twin, recording to WAV and ending as AMR, the audio session category, the proximity sensor and
 * the voice meter. The manager comes from sharedInstance(), so init hands it fresh fakes and a
 * fresh data folder. Cleanup stops playing, cancels recording and drops the delegate before the
 * next slot. Timing runs on a manual Clock set in init, so Clock::advance drives the recording
 * checks. Each completion appends its optional DeviceError to m_reports, where an empty optional
 * means success.
 */
#include "chat/kit/kitresources.h"
#include "chat/kit/voice/lmcddevicemanager.h"
#include "chat/kit/voice/lmvoiceconverter.h"
#include "platform/core/clock.h"
#include "platform/media/medialibrary.h"
#include "support/fakes/fakeaudio.h"
#include "support/testdatadir.h"
#include "support/voicesamples.h"
#include "support/waits.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// Records each proximity change passed to the delegate, in order.
struct ProximityWatcher : LMCDDeviceManagerDelegate
{
    QList<bool> changes;
    void proximitySensorChanged(bool close) override { changes << close; }
};
} // namespace

class TestDeviceManager : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TestDataDir> m_data;
    FakeAudio m_audio;
    LMCDDeviceManager *m_manager = nullptr;
    // One entry per completion call: std::nullopt for success, otherwise a DeviceError with a code
    // and a domain.
    QList<std::optional<DeviceError>> m_reports;

    DeviceCompletion record()
    {
        return [this](const std::optional<DeviceError> &e) { m_reports << e; };
    }

    // A received voice message on disk, as the client downloads it.
    QString voiceFile(const QString &name, double seconds = 0.5)
    {
        // The WAV is scratch. It is removed after conversion so the AMR is the only file, and a
        // first play must convert it again.
        const QString wav = LMCDDeviceManager::dataPath() + u"/src.wav"_s;
        QFile f(wav);
        f.open(QIODevice::WriteOnly);
        f.write(voicesamples::wav(voicesamples::sine(440, seconds)));
        f.close();
        const QString amr = LMCDDeviceManager::dataPath() + u'/' + name;
        wavFileToAmrFile(wav, amr, 1, 16);
        QFile::remove(wav);
        return amr;
    }

private slots:
    void init()
    {
        // Created here and reset in cleanup, so each slot gets its own TestDataDir.
        m_data = std::make_unique<TestDataDir>();
        m_manager = LMCDDeviceManager::sharedInstance();
        // devices(true) include a proximity sensor. The sensor slot later uses devices(false) for
        // a desktop without one.
        m_manager->setDevices(m_audio.devices(true));
        m_reports.clear();
        Clock::setManual(QDateTime(QDate(2024, 5, 6), QTime(9, 0)));
    }
    void cleanup()
    {
        // These undo whatever a failing slot left on the shared manager: a play in progress, a
        // recording, or a delegate pointing at a watcher that has gone out of scope.
        m_manager->stopPlaying();
        m_manager->cancelCurrentRecording();
        m_manager->setDelegate(nullptr);
        Clock::setReal();
        m_data.reset();
    }

    void aVoiceIsConvertedOnceAndPlayedFromItsTwin()
    {
        const QString amr = voiceFile(u"v1.amr"_s);
        // The twin is the AMR's base name with .wav, in the same data path.
        const QString twin = LMCDDeviceManager::dataPath() + u"/v1.wav"_s;
        m_manager->asyncPlayingWithPath(amr, record());
        // The first play is awaited with QTRY because the conversion does not finish within the
        // call. While the voice plays, the session is Playback and active.
        QTRY_COMPARE_WITH_TIMEOUT(m_audio.player->played, QStringList {twin}, TestWaits::kTryMs);
        QCOMPARE(m_manager->currCategory(), u"Playback"_s);
        QVERIFY(m_manager->currActive());
        // finish() ends playback: one report with no error, and the session drops back to Ambient
        // and inactive.
        m_audio.player->finish();
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(!m_reports.first().has_value());
        QCOMPARE(m_manager->currCategory(), u"Ambient"_s);
        QVERIFY(!m_manager->currActive());

        // The second play takes the twin as it is, even if the AMR file is gone.
        QFile::remove(amr);
        // The twin exists now, so the second play is checked at once, with no wait, and plays the
        // twin even with the AMR gone.
        m_manager->asyncPlayingWithPath(amr, record());
        QCOMPARE(m_audio.player->played.size(), 2);
        QCOMPARE(m_audio.player->played.last(), twin);
    }

    void aSecondVoiceStopsTheFirstWithoutItsReport()
    {
        const QString first = voiceFile(u"a.amr"_s), second = voiceFile(u"b.amr"_s);
        QList<int> firstReports;
        m_manager->asyncPlayingWithPath(first, [&](const auto &) { firstReports << 1; });
        QTRY_COMPARE_WITH_TIMEOUT(m_audio.player->played.size(), 1, TestWaits::kTryMs);
        // The session calls are copied while the first voice plays, to show that switching voices
        // adds none.
        const QStringList sessionBefore = m_audio.session->calls;
        m_manager->asyncPlayingWithPath(second, record());
        QTRY_COMPARE_WITH_TIMEOUT(m_audio.player->played.size(), 2, TestWaits::kTryMs);
        QCOMPARE(m_audio.session->calls, sessionBefore); // still playing, still active
        m_audio.player->finish();
        // Once the second voice replaces the first, the first voice's completion is never called;
        // only the second reports when the player finishes.
        QVERIFY(firstReports.isEmpty());
        QCOMPARE(m_reports.size(), 1);
    }

    void voicesThatCannotBeConvertedReport101_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The rows are an absent file, an AMR header followed by a first frame the row calls
        // without speech, and a file that is not AMR at all.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("a first frame without speech")
            << QByteArray("#!AMR\n") + QByteArray(1, char(9 << 3)) + QByteArray(20, 'x');
        QTest::newRow("not AMR") << QByteArray("RIFF....");
    }

    void voicesThatCannotBeConvertedReport101()
    {
        QFETCH(QByteArray, content);
        const QString path = LMCDDeviceManager::dataPath() + u"/bad.amr"_s;
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        m_manager->asyncPlayingWithPath(path, record());
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, TestWaits::kTryMs);
        // Each such case reports -101 with the initRecorderFail text, leaves no WAV twin and plays
        // nothing.
        QCOMPARE(m_reports.first()->code, -101);
        QCOMPARE(m_reports.first()->domain, kitText("error.initRecorderFail"));
        QVERIFY(!QFile::exists(LMCDDeviceManager::dataPath() + u"/bad.wav"_s));
        QVERIFY(m_audio.player->played.isEmpty());
        // Playback is set before the conversion fails and is not reset afterwards.
        QCOMPARE(m_manager->currCategory(), u"Playback"_s); // as the first step left it
    }

    void playerFailuresReachTheCompletion_data()
    {
        QTest::addColumn<int>("startError");
        QTest::addColumn<bool>("decodeFails");
        QTest::addColumn<QString>("key");
        // Rows map player failures to text keys. CannotCreate maps to initPlayerFail, NotFound to
        // notFound, and a failure after a normal start to the key in the last row. All of them
        // report code -1.
        QTest::newRow("cannot create")
            << int(AudioPlayer::StartError::CannotCreate) << false << u"error.initPlayerFail"_s;
        QTest::newRow("file gone")
            << int(AudioPlayer::StartError::NotFound) << false << u"error.notFound"_s;
        QTest::newRow("bad samples")
            << int(AudioPlayer::StartError::None) << true << u"error.palyFail"_s;
    }

    void playerFailuresReachTheCompletion()
    {
        QFETCH(int, startError);
        QFETCH(bool, decodeFails);
        QFETCH(QString, key);
        m_audio.player->startError = AudioPlayer::StartError(startError);
        m_manager->asyncPlayingWithPath(voiceFile(u"c.amr"_s), record());
        // Only the decode row needs the player to have started before fail() can be fired.
        if (decodeFails) {
            QTRY_COMPARE_WITH_TIMEOUT(m_audio.player->played.size(), 1, TestWaits::kTryMs);
            m_audio.player->fail();
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, TestWaits::kTryMs);
        QCOMPARE(m_reports.first()->code, -1);
        QCOMPARE(m_reports.first()->domain, kitText(key));
    }

    void aTooShortRecordingIsRefusedAndStoppedASecondLater()
    {
        m_manager->asyncStartRecordingWithFileName(u"r1.amr"_s, record());
        // Starting reports success at once and records to a WAV named after the AMR.
        QCOMPARE(m_reports.size(), 1);
        QVERIFY(!m_reports.first());
        QCOMPARE(m_audio.recorder->started.first(), LMCDDeviceManager::dataPath() + u"/r1.wav"_s);
        QCOMPARE(m_manager->currCategory(), u"Record"_s);
        // 500 ms is too short. The stop reports -100 straight away but leaves the recorder
        // running. The recorder is stopped only after the clock moves another 1000 ms, and the
        // session then turns inactive.
        Clock::advance(std::chrono::milliseconds(500));
        std::optional<DeviceError> stopError;
        m_manager->asyncStopRecordingWithCompletion(
            [&](const QString &, qint64, const std::optional<DeviceError> &e) { stopError = e; });
        QCOMPARE(stopError->code, -100);
        QCOMPARE(m_audio.recorder->stops, 0);
        Clock::advance(std::chrono::milliseconds(1000));
        QCOMPARE(m_audio.recorder->stops, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_manager->currActive(), TestWaits::kTryMs);
    }

    void aRecordingEndsAsAnAmrFile()
    {
        m_audio.recorder->samples = voicesamples::sine(300, 2.0);
        m_manager->asyncStartRecordingWithFileName(u"r2.amr"_s, record());
        // The clock moves 2400 ms, and the reported duration is 2.
        Clock::advance(std::chrono::milliseconds(2400));
        QString path;
        qint64 duration = -1;
        std::optional<DeviceError> error;
        bool done = false;
        m_manager->asyncStopRecordingWithCompletion(
            [&](const QString &p, qint64 d, const std::optional<DeviceError> &e) {
                path = p;
                duration = d;
                error = e;
                done = true;
            });
        QTRY_VERIFY_WITH_TIMEOUT(done, TestWaits::kTryMs);
        QVERIFY(!error);
        QCOMPARE(duration, 2);
        QCOMPARE(path, LMCDDeviceManager::dataPath() + u"/r2.amr"_s);
        // The file is the 6-byte "#!AMR\n" header plus 100 frames of 32 bytes; 2.0 s of samples at
        // 20 ms per frame makes 100 frames.
        QCOMPARE(QFileInfo(path).size(), 6 + 100 * 32);
        // The WAV that was recorded to is removed once the AMR is written.
        QVERIFY(!QFile::exists(LMCDDeviceManager::dataPath() + u"/r2.wav"_s));
    }

    void recordingMisuseIsReported()
    {
        std::optional<DeviceError> stopError;
        // Misuse codes, in order: a stop with nothing recording gives -103, and a start with an
        // empty name gives -1 with the notFound text. A start while another recording runs gives
        // -102, and a recorder that cannot start gives -1 with the initRecorderFail text.
        m_manager->asyncStopRecordingWithCompletion(
            [&](const QString &, qint64, const std::optional<DeviceError> &e) { stopError = e; });
        QCOMPARE(stopError->code, -103);
        m_manager->asyncStartRecordingWithFileName(QString(), record());
        QCOMPARE(m_reports.last()->code, -1);
        QCOMPARE(m_reports.last()->domain, kitText("error.notFound"));
        m_manager->asyncStartRecordingWithFileName(u"r3.amr"_s, record());
        m_manager->asyncStartRecordingWithFileName(u"r4.amr"_s, record());
        QCOMPARE(m_reports.last()->code, -102);
        // The running r3 recording is cancelled, so the next start reaches the recorder instead of
        // returning -102.
        m_manager->cancelCurrentRecording();
        m_audio.recorder->canStart = false;
        m_manager->asyncStartRecordingWithFileName(u"r5.amr"_s, record());
        QCOMPARE(m_reports.last()->code, -1);
        QCOMPARE(m_reports.last()->domain, kitText("error.initRecorderFail"));
    }

    void aSessionThatCannotBeActivatedIsReported()
    {
        m_audio.session->canActivate = false;
        // A session that will not activate returns an error and leaves the category empty. The
        // repeated call, with canActivate still false, returns no error, and the category reads
        // Playback.
        const auto error = m_manager->setupAudioSessionCategory(LMCDDeviceManager::Player, true);
        QVERIFY(error);
        QCOMPARE(error->code, -1);
        QCOMPARE(m_manager->currCategory(), QString());
        QVERIFY(!m_manager->setupAudioSessionCategory(LMCDDeviceManager::Player, true));
        QCOMPARE(m_manager->currCategory(), u"Playback"_s);
    }

    void theProximitySensorReportsAndDisablingForgetsTheEar()
    {
        QVERIFY(m_manager->isSupportProximitySensor());
        QVERIFY(!m_manager->isProximitySensorEnabled()); // measured at creation, then off
        ProximityWatcher watcher;
        m_manager->setDelegate(&watcher);
        QVERIFY(m_manager->enableProximitySensor());
        // Moving the fake sensor close reaches both isCloseToUser and the delegate, once.
        m_audio.proximity->setClose(true);
        QVERIFY(m_manager->isCloseToUser());
        QCOMPARE(watcher.changes, QList<bool> {true});
        // Disabling clears the close state even though the fake sensor still reads close.
        QVERIFY(m_manager->disableProximitySensor());
        QVERIFY(!m_manager->isCloseToUser());

        m_manager->setDevices(m_audio.devices(false)); // a desktop has no sensor
        // Without a sensor, both enable and disable report false.
        QVERIFY(!m_manager->enableProximitySensor());
        QVERIFY(!m_manager->disableProximitySensor());
    }

    void theMeterReadsTheRecorderOnlyWhileRecording()
    {
        m_audio.recorder->peak = 0.5;
        // The fake reports a peak of 0.5, yet the meter reads 0 until a recording starts.
        QCOMPARE(m_manager->lmPeekRecorderVoiceMeter(), 0.0);
        m_manager->asyncStartRecordingWithFileName(u"m.amr"_s, record());
        QCOMPARE(m_manager->lmPeekRecorderVoiceMeter(), 0.5);
        QVERIFY(m_manager->lmCheckMicrophoneAvailability());
        // The new-message sound goes to the fake sounds device as the path of a file that exists.
        QVERIFY(m_manager->playNewMessageSound() > 0);
        QCOMPARE(m_audio.sounds->played.size(), 1);
        QVERIFY(QFile::exists(m_audio.sounds->played.first()));
    }

    void aRealDevicePlaysAVoice()
    {
        MediaModule *media = MediaLibrary::module();
        QVERIFY2(media, qPrintable(MediaLibrary::errorString()));
        // The slot is skipped, not failed, where the machine has no audio output.
        if (!media->hasAudioOutput())
            QSKIP("this machine has no audio output");
        m_manager->setDevices(AudioDevices::createDefault());
        // The manual clock from init is replaced by the real one for the real device, and the wait
        // uses the longer kHangMs.
        Clock::setReal();
        m_manager->asyncPlayingWithPath(voiceFile(u"real.amr"_s, 0.2), record());
        QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, TestWaits::kHangMs);
        QVERIFY(!m_reports.first());
    }
};

QTEST_MAIN(TestDeviceManager)
#include "tst_devicemanager.moc"
