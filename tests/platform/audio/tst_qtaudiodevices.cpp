/*
 * Tests the Qt audio player, recorder and system sounds against a fake media module installed
 * before each test, so the test decides when output ends, what input arrives, and whether audio or
 * the module itself is available. The player is checked for where in a WAV file it starts
 * streaming and for how each ending is reported. The recorder is checked for its peak level and
 * for the WAV it writes, and the sounds for the URLs they pass to the module. Each case also
 * checks what the fake still holds afterwards, such as a live output or input.
 */
#include "platform/audio/qtaudiodevices.h"
#include "platform/audio/wavfile.h"
#include "platform/media/medialibrary.h"
#include "support/fakes/fakemedia.h"
#include "support/voicesamples.h"
#include "support/waits.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The player, the recorder and the sounds over a media module that the test drives.
class TestQtAudioDevices : public QObject
{
    Q_OBJECT

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // Files go into the one temporary directory shared by every test in the class. A failed
        // open or a short write aborts the whole run with qFatal, so no test ever reads a
        // half-written fixture.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

private slots:
    void init()
    {
        // A new fake is made for every test function and every data row, so counters such as
        // liveOutputs and the list of sounds start empty. MediaLibrary is then pointed at this
        // fake instead of a real module.
        m_media = std::make_unique<FakeMediaModule>();
        MediaLibrary::replaceModule(m_media.get());
    }

    void thePlayerStreamsTheDataChunkAndReportsHowItEnded_data()
    {
        QTest::addColumn<bool>("played");
        QTest::newRow("played to the end") << true;
        QTest::newRow("the device gave up") << false;
    }
    void thePlayerStreamsTheDataChunkAndReportsHowItEnded()
    {
        QFETCH(bool, played);
        // A longer format chunk and a chunk before the data: the samples start at byte 60.
        const QByteArray samples = voicesamples::sine(440, 0.1);
        const QString path = writeFile(u"a.wav"_s, voicesamples::wav(samples, 18, true));
        QtAudioPlayer player;
        QSignalSpy finished(&player, &AudioPlayer::finished);
        QSignalSpy failed(&player, &AudioPlayer::failed);

        QCOMPARE(player.play(path), AudioPlayer::StartError::None);
        QVERIFY(m_media->output);
        const AudioOutputSetup &setup = m_media->output->setup;
        QCOMPARE(setup.path, path);
        QCOMPARE(setup.offset, qint64(60));
        // The size is the data chunk's length, which equals the sample bytes, not everything from
        // the offset to the end of the file.
        QCOMPARE(setup.size, qint64(samples.size()));
        QCOMPARE(setup.format, (PcmFormat {8000, 1, 2}));
        QVERIFY(player.isPlaying());
        QCOMPARE(player.playingFilePath(), path);

        // end(true) stands for the device playing to the end, and end(false) for it giving up. The
        // row decides whether finished or failed is the signal that fires, exactly once.
        m_media->output->end(played);
        QVERIFY(!m_media->output); // the output is let go in its own report
        QVERIFY(!player.isPlaying());
        QCOMPARE(player.playingFilePath(), QString());
        QCOMPARE(finished.size(), played ? 1 : 0);
        QCOMPARE(failed.size(), played ? 0 : 1);

        // Stopping, or a new file, lets the playing output go without a report.
        QCOMPARE(player.play(path), AudioPlayer::StartError::None);
        // The second play replaces the first output instead of adding one, so only one output is
        // live.
        QCOMPARE(player.play(path), AudioPlayer::StartError::None);
        QCOMPARE(m_media->liveOutputs, 1);
        player.stop();
        QCOMPARE(m_media->liveOutputs, 0);
        // The total is still 1 from the ending above, so neither the replacement nor stop emitted
        // finished or failed.
        QCOMPARE(finished.size() + failed.size(), 1);
    }

    void filesAndDevicesThePlayerRefuses_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("moduleLoads");
        QTest::addColumn<bool>("audioWorks");
        QTest::addColumn<AudioPlayer::StartError>("error");
        const QByteArray wav = voicesamples::wav(voicesamples::sine(440, 0.1));
        // A null array means no file is written, so the path names a file that does not exist.
        // That is the only case reported as NotFound.
        QTest::newRow("no file") << QByteArray() << true << true
                                 << AudioPlayer::StartError::NotFound;
        QTest::newRow("not a WAV")
            << QByteArray("#!AMR\n") << true << true << AudioPlayer::StartError::CannotCreate;
        QTest::newRow("no device") << wav << true << false << AudioPlayer::StartError::CannotCreate;
        QTest::newRow("no media module")
            << wav << false << true << AudioPlayer::StartError::CannotCreate;
    }
    void filesAndDevicesThePlayerRefuses()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, moduleLoads);
        QFETCH(bool, audioWorks);
        QFETCH(AudioPlayer::StartError, error);
        const QString path
            = file.isNull() ? m_dir.filePath(u"missing.wav"_s) : writeFile(u"refused.wav"_s, file);
        m_media->audioWorks = audioWorks;
        // A null module with an error text stands for the media library failing to load. init
        // installs the fake again for the next row.
        if (!moduleLoads)
            MediaLibrary::replaceModule(nullptr, u"cannot load"_s);
        QtAudioPlayer player;
        QCOMPARE(player.play(path), error);
        QVERIFY(!player.isPlaying());
        // No refusal, including a device that exists but does not work, leaves an output in the
        // fake.
        QVERIFY(!m_media->output);
    }

    void theRecorderWritesAWavOfWhatArrived()
    {
        const QString path = m_dir.filePath(u"r.wav"_s);
        QtAudioRecorder recorder;
        QSignalSpy finished(&recorder, &AudioRecorder::finished);
        QVERIFY(recorder.start(path));
        QVERIFY(!recorder.start(path)); // one recording at a time
        QVERIFY(m_media->input);
        QCOMPARE(m_media->input->setup.format, (PcmFormat {8000, 1, 2}));
        QVERIFY(recorder.isRecording());

        const QByteArray loud = voicesamples::sine(440, 0.05, 16384);
        const QByteArray quiet = voicesamples::sine(440, 0.05, 3277);
        m_media->input->deliver(loud);
        // The third argument of sine is the amplitude: 16384 of a 16-bit full scale is about 0.5,
        // so ×10 rounds to 5.
        QCOMPARE(qRound(recorder.peakLevel() * 10), 5);
        m_media->input->deliver(quiet);
        // The level follows the latest chunk, not the loudest so far: 3277 is about 0.1 of full
        // scale, so the value drops to 1.
        QCOMPARE(qRound(recorder.peakLevel() * 10), 1);
        recorder.stop();
        QVERIFY(!m_media->input);
        QVERIFY(!recorder.isRecording());
        // finished may arrive after stop returns, so the check polls. Its arguments are the path
        // and true.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, TestWaits::kTryMs);
        QCOMPARE(finished[0], (QVariantList {path, true}));

        WavInfo info;
        QString error;
        QVERIFY2(readWavHeader(path, &info, &error), qPrintable(error));
        QCOMPARE(info.format, (PcmFormat {8000, 1, 2}));
        QCOMPARE(info.dataSize, qint64(loud.size() + quiet.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The audio follows a 44-byte header, in the order it arrived, with nothing dropped.
        QCOMPARE(file.readAll().mid(44), loud + quiet);
    }

    void aRecorderWithoutItsDeviceLeavesNoFile_data()
    {
        QTest::addColumn<bool>("moduleLoads");
        QTest::newRow("the device refuses") << true;
        QTest::newRow("no media module") << false;
    }
    void aRecorderWithoutItsDeviceLeavesNoFile()
    {
        QFETCH(bool, moduleLoads);
        // Audio fails in both rows. In the second row the module is missing as well.
        m_media->audioWorks = false;
        if (!moduleLoads)
            MediaLibrary::replaceModule(nullptr, u"cannot load"_s);
        const QString path = m_dir.filePath(u"none.wav"_s);
        QtAudioRecorder recorder;
        QVERIFY(!recorder.start(path));
        QVERIFY(!recorder.isRecording());
        // A refused start must not leave an empty or header-only file at the path.
        QVERIFY(!QFile::exists(path));
        recorder.stop(); // nothing to end: no report, no crash
    }

    void soundsPlayThroughOneEffect()
    {
        QtSystemSounds sounds;
        // A path starting with ':' is a Qt resource and is passed on as a qrc: URL. A plain path
        // becomes a file URL.
        sounds.playFile(u":/sounds/new.wav"_s);
        sounds.playFile(u"/tmp/x.wav"_s);
        QCOMPARE(m_media->sounds,
            (QList<QUrl> {QUrl(u"qrc:/sounds/new.wav"_s), QUrl::fromLocalFile(u"/tmp/x.wav"_s)}));

        MediaLibrary::replaceModule(nullptr, u"cannot load"_s);
        QtSystemSounds silent;
        silent.playFile(u"/tmp/x.wav"_s); // silent, never a crash
        // With the module gone, playFile adds nothing. The fake still holds only the two earlier
        // sounds.
        QCOMPARE(m_media->sounds.size(), 2);
    }

private:
    // One directory for the whole object, so files from earlier tests stay. writeFile opens with
    // WriteOnly, which truncates a file reused by a later row.
    QTemporaryDir m_dir;
    // Owns the fake. MediaLibrary receives only its raw pointer, so the fake must outlive every
    // player and recorder made in a test.
    std::unique_ptr<FakeMediaModule> m_media;
};

QTEST_MAIN(TestQtAudioDevices)
#include "tst_qtaudiodevices.moc"
