#pragma once

#include "platform/video/videoplayer.h"

#include <QPointer>

#include <atomic>
#include <memory>

struct libvlc_media_player_t;
struct libvlc_event_t;
class VideoFrames;

// VideoPlayer over libVLC 3. Frames come through libVLC's video callbacks into VideoFrames and
// are painted by a VideoView, so no native window is needed. libVLC reports on its own threads:
// every report is handed to the main thread with a queued call (time reports coalesced to the
// newest), and nothing ever waits there for the main thread, so stopping or deleting the
// player from the main thread cannot deadlock. Deleting the player stops libVLC, which joins
// its threads, before anything they use goes away; and because reports are queued, the player
// is never released inside one of libVLC's callbacks.
class VlcVideoPlayer final : public VideoPlayer
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VlcVideoPlayer)
public:
    explicit VlcVideoPlayer(QObject *parent = nullptr);
    ~VlcVideoPlayer() override;

    // Whether libVLC could be started (its plugins found); an invalid player does nothing and
    // reports the error state when asked to play.
    bool isValid() const { return m_player != nullptr; }

    void setMedia(const QUrl &url) override;
    bool hasMedia() const override { return m_hasMedia; }
    void setVideoView(VideoView *view) override;

    void play() override;
    void pause() override;
    void stop() override;
    bool isPlaying() const override;
    State state() const override { return m_state; }

    void setPosition(double position) override;
    double position() const override;
    void jumpForward(int seconds) override;

    qint64 time() const override { return m_time; }
    qint64 length() const override { return m_length; }

    // Frames the decoder completed since the player was made.
    quint64 decodedFrames() const;

private:
    static void onEvent(const libvlc_event_t *event, void *opaque);
    void attachEvents(bool attach);
    void applyState(State state);
    void applyTimes();
    void applyFrame();

    libvlc_media_player_t *m_player = nullptr;
    std::unique_ptr<VideoFrames> m_frames;
    QPointer<VideoView> m_view;
    bool m_hasMedia = false;
    State m_state = State::Stopped;
    State m_beforeBuffering = State::Stopped;
    bool m_stopRequested = false;
    qint64 m_time = -1;
    qint64 m_length = -1;
    // Written by libVLC's threads, read on the main thread.
    std::atomic<qint64> m_reportedTime {-1};
    std::atomic<qint64> m_reportedLength {-1};
    std::atomic_bool m_timesPending {false};
};
