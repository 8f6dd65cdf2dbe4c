#include "platform/core/clock.h"
#include "platform/media/camerapicturesource.h"
#include "platform/media/capturescreen.h"
#include "platform/media/medialibrary.h"
#include "platform/ui/hintindicator.h"
#include "support/fakes/fakemedia.h"
#include "support/waits.h"

#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The camera screen's movie recording over the fake media module: the button, the reports, the
// problems it says in words, and the longest movie.
class TestCaptureScreen : public QObject
{
    Q_OBJECT
private:
    FakeMediaModule m_media;
    std::unique_ptr<CaptureScreen> m_screen;

    void open(bool allowsMovies)
    {
        m_screen = std::make_unique<CaptureScreen>(CameraInfo {"cam0", u"Webcam"_s});
        m_screen->setAllowsMovies(allowsMovies);
        m_screen->resize(375, 667);
        m_screen->show();
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->recordButton(), TestWaits::kTryMs);
        QVERIFY(m_media.feed);
    }

    QStringList hints() const
    {
        QStringList texts;
        for (HintIndicator *hint : HintIndicator::hintsOnView(m_screen.get()))
            texts << hint->text();
        return texts;
    }

private slots:
    void init()
    {
        m_media.cameraList = {{"cam0", u"Webcam"_s}};
        MediaLibrary::replaceModule(&m_media);
        Clock::setManual(QDateTime::currentDateTimeUtc());
    }
    void cleanup()
    {
        m_screen.reset();
        Clock::setReal();
    }

    // Press to record, press again to stop; the finished movie is handed over, and no still is
    // shot meanwhile.
    void recordsAMovieUntilStopped()
    {
        open(true);
        QVERIFY(m_screen->recordButton()->isVisible());
        QSignalSpy recorded(m_screen.get(), &CaptureScreen::movieRecorded);
        QSignalSpy captured(m_screen.get(), &CaptureScreen::captured);
        QTest::mouseClick(m_screen->recordButton(), Qt::LeftButton);
        QVERIFY(m_screen->isRecording());
        QVERIFY(m_media.feed->recordingPath.endsWith(u".mp4"_s));
        QCOMPARE(m_screen->recordButton()->text(), u"停止"_s);
        QVERIFY(!m_screen->shootButton()->isEnabled());
        m_screen->showFrame(QImage(8, 8, QImage::Format_RGB32));
        m_screen->shoot();
        QCOMPARE(captured.size(), 0);

        QTest::mouseClick(m_screen->recordButton(), Qt::LeftButton);
        QCOMPARE(m_media.feed->recordingStops, 1);
        QCOMPARE(recorded.size(), 0); // the movie is complete only when the camera says so
        m_media.feed->setup.recorded(m_media.feed->recordingPath);
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(recorded[0][0].toString(), m_media.feed->recordingPath);
        QVERIFY(!m_screen->isRecording());
    }

    // A recording stops by itself after ten minutes; a recorder that then never finishes its
    // file is given up after ten seconds, and its late report is dropped with its file.
    void recordingIsBounded()
    {
        open(true);
        QSignalSpy recorded(m_screen.get(), &CaptureScreen::movieRecorded);
        m_screen->toggleRecording();
        QVERIFY(m_screen->isRecording());
        Clock::advance(std::chrono::minutes(10) - std::chrono::seconds(1));
        QCOMPARE(m_media.feed->recordingStops, 0);
        Clock::advance(std::chrono::seconds(1));
        QCOMPARE(m_media.feed->recordingStops, 1);
        m_screen->toggleRecording(); // a press while stopping does nothing
        QCOMPARE(m_media.feed->recordingStops, 1);

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"recording failed"_s));
        Clock::advance(std::chrono::seconds(10));
        QVERIFY(!m_screen->isRecording());
        QVERIFY(hints().contains(u"录像失败"_s));
        const QString late = m_media.feed->recordingPath;
        QFile file(late);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        m_media.feed->setup.recorded(late);
        QCOMPARE(recorded.size(), 0);
        QVERIFY(!QFile::exists(late));
    }

    // A camera that cannot record, and a recording that fails, say so; the screen is ready for
    // the next try and the failed file is gone.
    void problemsAreSaidInWords()
    {
        open(true);
        m_media.feed->canRecord = false;
        m_screen->toggleRecording();
        QVERIFY(!m_screen->isRecording());
        QVERIFY(hints().contains(u"这台设备的摄像头无法录像"_s));

        m_media.feed->canRecord = true;
        m_screen->toggleRecording();
        QVERIFY(m_screen->isRecording());
        const QString path = m_media.feed->recordingPath;
        QFile partial(path);
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"recording failed"_s));
        m_media.feed->setup.recordingFailed(u"encoder gone"_s);
        QVERIFY(!m_screen->isRecording());
        QVERIFY(!QFile::exists(path));
        QVERIFY(hints().contains(u"录像失败"_s));
        QCOMPARE(m_screen->recordButton()->text(), u"录像"_s);
        QVERIFY(m_screen->recordButton()->isEnabled());
        QVERIFY(m_screen->shootButton()->isEnabled());
    }

    // Without movies allowed (the album's and the profile's pictures) there is no record button
    // and nothing records; a screen closed while recording leaves no file.
    void recordingOnlyWhereAllowed()
    {
        open(false);
        QVERIFY(!m_screen->recordButton()->isVisible());
        m_screen->toggleRecording();
        QVERIFY(!m_screen->isRecording());
        QVERIFY(m_media.feed->recordingPath.isEmpty());

        open(true);
        m_screen->toggleRecording();
        const QString path = m_media.feed->recordingPath;
        QFile partial(path);
        QVERIFY(partial.open(QIODevice::WriteOnly));
        partial.close();
        m_screen.reset();
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_MAIN(TestCaptureScreen)
#include "tst_capturescreen.moc"
