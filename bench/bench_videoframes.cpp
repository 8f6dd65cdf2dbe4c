// What each decoded video frame costs the main thread: libVLC plays the committed sample clip
// (640x360, 25 frames a second) offscreen, and every event the main thread spends on a frame is
// timed: the player's hand-over of the frame and the repaint of the window that shows it. The
// median over the clip's frames is the figure (bound: 2 ms); frames that never reached the
// screen are counted too.
//
// Two surfaces: the bare video view at the clip's own size, and the whole player screen (bars
// shown over the video) in the phone window.
#include "benchmain.h"
#include "learning/play/videoviewcontroller.h"
#include "platform/ui/animations.h"
#include "platform/ui/phonewindow.h"
#include "platform/video/videoview.h"
#include "platform/video/vlcvideoplayer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace {

QString clipPath()
{
    const QString root = qEnvironmentVariable("ZHITU_SOURCE_DIR", QStringLiteral(ZHITU_SOURCE_DIR));
    return root + QStringLiteral("/tests/data/sample-clip.mp4");
}

// Times the events that frames cause on the main thread.
class FrameTimingApp final : public QApplication
{
public:
    using QApplication::QApplication;

    QObject *player = nullptr; // its queued frame hand-overs
    QWidget *window = nullptr; // its repaints
    std::vector<qint64> handOvers; // ns
    std::vector<qint64> repaints; // ns

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool handOver = receiver == player && event->type() == QEvent::MetaCall;
        const bool repaint = receiver == window && event->type() == QEvent::UpdateRequest;
        if (!handOver && !repaint)
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        (handOver ? handOvers : repaints).push_back(timer.nsecsElapsed());
        return result;
    }
};

FrameTimingApp *app()
{
    return static_cast<FrameTimingApp *>(QCoreApplication::instance());
}

// Per frame: each hand-over with the repaint that followed it.
double medianMs(const std::vector<qint64> &handOvers, const std::vector<qint64> &repaints)
{
    const size_t n = std::min(handOvers.size(), repaints.size());
    if (n == 0)
        return 0;
    std::vector<qint64> perFrame(n);
    for (size_t i = 0; i < n; ++i)
        perFrame[i] = handOvers[i] + repaints[i];
    std::nth_element(perFrame.begin(), perFrame.begin() + n / 2, perFrame.end());
    return double(perFrame[n / 2]) / 1e6;
}

void playToEnd(VideoPlayer *player)
{
    QEventLoop loop;
    QObject::connect(player, &VideoPlayer::stateChanged, &loop, [&loop](VideoPlayer::State s) {
        if (s == VideoPlayer::State::Ended || s == VideoPlayer::State::Error)
            loop.quit();
    });
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    player->play();
    loop.exec();
}

void report(benchmark::State &state, quint64 decoded)
{
    state.counters["median_ms_per_frame"] = medianMs(app()->handOvers, app()->repaints);
    state.counters["frames_decoded"] = double(decoded);
    state.counters["frames_handed_over"] = double(app()->handOvers.size());
    state.counters["repaints"] = double(app()->repaints.size());
}

void BM_VideoViewFrame(benchmark::State &state)
{
    for (auto _ : state) {
        VlcVideoPlayer player;
        VideoView view;
        view.resize(640, 360);
        view.show();
        player.setVideoView(&view);
        player.setMedia(QUrl::fromLocalFile(clipPath()));
        app()->player = &player;
        app()->window = &view;
        app()->handOvers.clear();
        app()->repaints.clear();
        playToEnd(&player);
        report(state, player.decodedFrames());
        app()->player = nullptr;
        app()->window = nullptr;
    }
}
BENCHMARK(BM_VideoViewFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PlayerScreenFrame(benchmark::State &state)
{
    for (auto _ : state) {
        PhoneWindow window;
        window.setRootViewController(new ViewController);
        window.makeKeyAndVisible();
        auto *screen = new VideoViewController;
        screen->playMediaFromURL(QUrl::fromLocalFile(clipPath()));
        screen->videoChapter({}, QString(), {});
        window.rootViewController()->presentViewController(screen, false);
        QCoreApplication::processEvents();
        auto *player = qobject_cast<VlcVideoPlayer *>(screen->mediaPlayer());
        if (!player) {
            state.SkipWithError("no libVLC player");
            return;
        }
        app()->player = player;
        app()->window = &window;
        app()->handOvers.clear();
        app()->repaints.clear();
        // The screen starts playing once it checked the file; wait for the end.
        QEventLoop loop;
        QObject::connect(player, &VideoPlayer::stateChanged, &loop, [&loop](VideoPlayer::State s) {
            if (s == VideoPlayer::State::Ended || s == VideoPlayer::State::Error)
                loop.quit();
        });
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        report(state, player->decodedFrames());
        app()->player = nullptr;
        app()->window = nullptr;
    }
}
BENCHMARK(BM_PlayerScreenFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    FrameTimingApp application(argc, argv);
    Animations::setEnabled(false);
    if (!QFile::exists(clipPath())) {
        std::fprintf(stderr, "sample clip not found: %s\n", qPrintable(clipPath()));
        return 1;
    }
    return runBenchmarks(argc, argv);
}
