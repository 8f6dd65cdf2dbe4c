#include "platform/audio/qtaudiodevices.h"
#include "platform/core/appmodule.h"
#include "platform/media/camerapicturesource.h"
#include "platform/media/capturescreen.h"
#include "platform/media/medialibrary.h"
#include "support/mappedlibraries.h"
#include "support/voicesamples.h"
#include "support/waits.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The real media module: Qt Multimedia comes into the process with it and not before, and the
// app's audio and camera classes work through it on whatever devices this machine has.
class TestMediaLibrary : public QObject
{
    Q_OBJECT
private slots:
    void qtMultimediaArrivesWithTheModule()
    {
        QVERIFY(!MediaLibrary::wasRequested());
        QVERIFY(!libraryIsMapped("libQt6Multimedia.so"));
        MediaModule *media = MediaLibrary::module();
        QVERIFY2(media, qPrintable(MediaLibrary::errorString()));
        QVERIFY(MediaLibrary::wasRequested());
        QVERIFY(libraryIsMapped("libQt6Multimedia.so"));
        QCOMPARE(MediaLibrary::module(), media); // loaded once
    }

    void aMissingModuleOrEntryIsAnError()
    {
        QString error;
        QVERIFY(!AppModule::resolve(
            u"libzhitu_none.so"_s, u"/nonexistent/libzhitu_none.so"_s, kMediaModuleEntry, &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        // A library that loads (Qt's own zlib) without the function asked for.
        QVERIFY(!AppModule::resolve(u"libzhitu_none.so"_s, u"libz.so.1"_s, "noSuchEntry", &error));
        QVERIFY(!error.isEmpty());
    }

    void thePlayerAndTheRecorderUseTheDevicesThereAre()
    {
        QTemporaryDir dir;
        const QString voice = dir.filePath(u"v.wav"_s);
        QFile file(voice);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(voicesamples::wav(voicesamples::sine(440, 0.2)));
        file.close();

        QtAudioPlayer player;
        QSignalSpy finished(&player, &AudioPlayer::finished);
        QSignalSpy failed(&player, &AudioPlayer::failed);
        const AudioPlayer::StartError started = player.play(voice);
        if (MediaLibrary::module()->hasAudioOutput()) {
            QCOMPARE(started, AudioPlayer::StartError::None);
            QTRY_COMPARE_WITH_TIMEOUT(finished.size() + failed.size(), 1, TestWaits::kHangMs);
            QCOMPARE(finished.size(), 1);
        } else {
            QCOMPARE(started, AudioPlayer::StartError::CannotCreate); // no device: no start
        }
        QVERIFY(!player.isPlaying());

        const QString recording = dir.filePath(u"r.wav"_s);
        QtAudioRecorder recorder;
        QSignalSpy recorded(&recorder, &AudioRecorder::finished);
        if (recorder.start(recording)) {
            QTest::qWait(100);
            recorder.stop();
            QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, TestWaits::kHangMs);
            QCOMPARE(recorded[0], (QVariantList {recording, true}));
        } else {
            QVERIFY(!QFile::exists(recording));
        }
    }

    void theCameraSourceAnswersForTheCamerasThereAre()
    {
        CameraPictureSource source;
        const bool available = !MediaLibrary::module()->cameras().isEmpty();
        QCOMPARE(source.isAvailable(), available);
        QCOMPARE(source.unavailableReason().isEmpty(), available);
        // A camera no device has: the screen shows no picture and shoots nothing.
        CaptureScreen screen {CameraInfo {"no-such-camera", u"?"_s}};
        screen.resize(375, 667);
        screen.show();
        QSignalSpy captured(&screen, &CaptureScreen::captured);
        screen.shoot();
        QVERIFY(screen.currentFrame().isNull());
        QCOMPARE(captured.size(), 0);
    }

    // Where a camera exists (none on a headless machine), it records a movie through Qt
    // Multimedia's recorder: a file, or a failure in words, arrives after the stop.
    void theCameraRecordsWhereThereIsOne()
    {
        const QList<CameraInfo> cameras = MediaLibrary::module()->cameras();
        if (cameras.isEmpty())
            QSKIP("no camera on this machine");
        QTemporaryDir dir;
        QString recorded;
        QString failed;
        CameraFeedSetup setup;
        setup.cameraId = cameras.first().id;
        setup.recorded = [&recorded](const QString &path) { recorded = path; };
        setup.recordingFailed = [&failed](const QString &error) { failed = error; };
        int frames = 0;
        setup.frame = [&frames](const QImage &) { ++frames; };
        const std::unique_ptr<CameraFeed> feed = MediaLibrary::module()->openCamera(setup);
        QVERIFY(feed);
        feed->start();
        // Running once it shows a picture; one that never does cannot record either.
        const bool showing = QTest::qWaitFor([&frames] { return frames > 0; }, TestWaits::kHangMs);
        if (!showing || !feed->startRecording(dir.filePath(u"movie.mp4"_s)))
            QSKIP("the camera did not start");
        QTest::qWait(1000);
        feed->stopRecording();
        QTRY_VERIFY_WITH_TIMEOUT(!recorded.isEmpty() || !failed.isEmpty(), TestWaits::kHangMs);
        if (!recorded.isEmpty())
            QVERIFY(QFileInfo(recorded).size() > 0);
    }
};

QTEST_MAIN(TestMediaLibrary)
#include "tst_medialibrary.moc"
