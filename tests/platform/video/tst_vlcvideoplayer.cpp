#include "platform/download/rangefileserver.h"
#include "platform/video/videoview.h"
#include "platform/video/vlcvideoplayer.h"
#include "support/waits.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

// Plays the committed sample clip through libVLC for real: 4 s of colour bars with a moving
// white square, 640x360 H.264, and a silent AAC track that paces the stream as a chapter's
// sound does (without sound libVLC reads a clip this small to its end at once and stops
// reporting time).
class TestVlcVideoPlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_clipPath = QFINDTESTDATA("../../data/sample-clip.mp4");
        QVERIFY(!m_clipPath.isEmpty());
        QFile clip(m_clipPath);
        QVERIFY(clip.open(QIODevice::ReadOnly));
        m_server.addFile(QStringLiteral("/videos/sample.mp4"), clip.readAll());
        QVERIFY(m_server.start() != 0);
    }

    void playsToTheEnd_data()
    {
        QTest::addColumn<bool>("overHttp");
        QTest::newRow("file") << false;
        QTest::newRow("http") << true;
    }

    void playsToTheEnd()
    {
        QFETCH(bool, overHttp);
        const QUrl url = overHttp ? m_server.url(QStringLiteral("/videos/sample.mp4"))
                                  : QUrl::fromLocalFile(m_clipPath);
        VlcVideoPlayer player;
        QVERIFY(player.isValid());
        VideoView view;
        view.resize(320, 180);
        view.show();
        player.setVideoView(&view);

        QList<VideoPlayer::State> states;
        connect(&player, &VideoPlayer::stateChanged, this,
            [&states](VideoPlayer::State s) { states << s; });
        qint64 latestTime = -1;
        int timeReports = 0;
        connect(&player, &VideoPlayer::timeChanged, this, [&](qint64 ms) {
            QVERIFY(ms >= latestTime); // reports come in order on this thread
            latestTime = ms;
            ++timeReports;
        });

        player.setMedia(url);
        QVERIFY(player.hasMedia());
        player.play();

        QTRY_VERIFY_WITH_TIMEOUT(view.hasFrame(), TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(player.length(), 4000, TestWaits::kHangMs);
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), VideoPlayer::State::Ended, TestWaits::kHangMs);

        // A decoded picture reached the widget: the clip's colour bars, not the black bars.
        const QImage shot = view.grab().toImage();
        const QColor bar = shot.pixelColor(20, 40); // the leftmost (grey) bar
        QVERIFY2(bar.lightness() > 100, qPrintable(bar.name()));
        QVERIFY(player.decodedFrames() > 50);

        QVERIFY(timeReports >= 3);
        QVERIFY2(latestTime > 3000, qPrintable(QString::number(latestTime)));
        QCOMPARE(states.value(0), VideoPlayer::State::Opening);
        QVERIFY(states.contains(VideoPlayer::State::Playing));
        QCOMPARE(states.last(), VideoPlayer::State::Ended);
        if (overHttp)
            QVERIFY(!m_server.requests().isEmpty());
    }

    void transportAndTeardownFromReports()
    {
        auto *player = new VlcVideoPlayer;
        VideoView view;
        player->setVideoView(&view);
        player->setMedia(QUrl::fromLocalFile(m_clipPath));

        // Moved forward while playing, then paused.
        bool deleted = false;
        connect(player, &QObject::destroyed, this, [&deleted] { deleted = true; });
        player->play();
        QTRY_COMPARE_WITH_TIMEOUT(player->state(), VideoPlayer::State::Playing, TestWaits::kHangMs);
        player->jumpForward(2);
        QTRY_VERIFY_WITH_TIMEOUT(player->time() >= 2000, TestWaits::kHangMs);
        QVERIFY(player->remainingTime() <= 2000);
        QVERIFY(player->position() >= 0.5);
        player->pause();
        QTRY_COMPARE_WITH_TIMEOUT(player->state(), VideoPlayer::State::Paused, TestWaits::kHangMs);
        QVERIFY(!player->isPlaying());

        // Deleted right inside its own report, while libVLC still runs: no deadlock, no
        // report after the delete.
        connect(player, &VideoPlayer::stateChanged, this, [player](VideoPlayer::State s) {
            if (s == VideoPlayer::State::Playing)
                delete player;
        });
        player->play();
        QTRY_VERIFY_WITH_TIMEOUT(deleted, TestWaits::kHangMs);
    }

    void unplayableSourceReportsError()
    {
        VlcVideoPlayer player;
        player.setMedia(m_server.url(QStringLiteral("/videos/missing.mp4")));
        player.play();
        QTRY_COMPARE_WITH_TIMEOUT(player.state(), VideoPlayer::State::Error, TestWaits::kHangMs);

        VlcVideoPlayer empty;
        empty.play();
        QTRY_COMPARE_WITH_TIMEOUT(empty.state(), VideoPlayer::State::Error, TestWaits::kHangMs);
    }

private:
    QString m_clipPath;
    RangeFileServer m_server;
};

QTEST_MAIN(TestVlcVideoPlayer)
#include "tst_vlcvideoplayer.moc"
