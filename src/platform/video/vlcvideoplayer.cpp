/*
 * Connects a libVLC media player to the VideoPlayer interface. libVLC's video callbacks get the
 * VideoFrames object as their opaque pointer and decode into its buffers on the video output
 * thread. Its events arrive in onEvent on libVLC threads, which only store times in atomics and
 * queue calls to the main thread. There applyState, applyTimes and applyFrame update the cached
 * state and emit signals or hand frames to the view. The constructor sets the callbacks before it
 * attaches the events, and the destructor detaches the events before it stops and releases the
 * player.
 */
#include "platform/video/vlcvideoplayer.h"

#include "platform/core/softassert.h"
#include "platform/video/videoframes.h"
#include "platform/video/videoview.h"
#include "platform/video/vlclibrary.h"

#include <QFile>

#include <algorithm>
#include <cstring>

namespace {

VideoFrames *framesOf(void *opaque)
{
    return static_cast<VideoFrames *>(opaque);
}

// --- libVLC's video callbacks, on its video output thread ---
unsigned setupFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
    unsigned *pitches, unsigned *lines)
{
    VideoFrames *frames = framesOf(*opaque);
    // "RV32" asks libVLC for 32-bit RGB, the layout that VideoFrames::latest() wraps as
    // QImage::Format_RGB32.
    std::memcpy(chroma, "RV32", 4);
    // The pitch is the width times 4, rounded up to 32 bytes: width 1001 gives 4004, which becomes
    // 4032. Lines round the height up to 16, so 1080 becomes 1088.
    pitches[0] = unsigned(frames->format(int(*width), int(*height)));
    lines[0] = unsigned(frames->lines());
    // A non-zero return accepts the format with the single plane filled in above.
    return 1;
}

void cleanupFormat(void *opaque)
{
    framesOf(opaque)->cleanup();
}

void *lockFrame(void *opaque, void **planes)
{
    // The plane is nullptr until format() has set a size. The returned picture id is nullptr
    // because displayFrame ignores it.
    planes[0] = framesOf(opaque)->lock();
    return nullptr;
}

void displayFrame(void *opaque, void *)
{
    framesOf(opaque)->display();
}

// attachEvents attaches and detaches this one list, so a detach always matches an earlier attach.
constexpr libvlc_event_e kEvents[] = {libvlc_MediaPlayerOpening, libvlc_MediaPlayerBuffering,
    libvlc_MediaPlayerPlaying, libvlc_MediaPlayerPaused, libvlc_MediaPlayerStopped,
    libvlc_MediaPlayerEndReached, libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerLengthChanged};

} // namespace

VlcVideoPlayer::VlcVideoPlayer(QObject *parent)
    : VideoPlayer(parent)
{
    // Posted from the video thread at most once until the main thread took the frame.
    m_frames = std::make_unique<VideoFrames>([this] {
        // This runs on the video thread. The queued call moves the frame hand-off to the main
        // thread, where applyFrame takes it.
        QMetaObject::invokeMethod(this, &VlcVideoPlayer::applyFrame, Qt::QueuedConnection);
    });
    // When libVLC cannot start, m_player stays null, and every method below checks it before
    // calling libVLC.
    if (libvlc_instance_t *instance = vlcInstance())
        m_player = vlc().libvlc_media_player_new(instance);
    if (!m_player)
        return;
    // m_frames becomes the callbacks' opaque pointer, so it must live until the destructor has
    // stopped the player. No unlock callback is needed.
    vlc().libvlc_video_set_callbacks(m_player, lockFrame, nullptr, displayFrame, m_frames.get());
    vlc().libvlc_video_set_format_callbacks(m_player, setupFormat, cleanupFormat);
    // Events are attached only after the video callbacks are in place.
    attachEvents(true);
}

VlcVideoPlayer::~VlcVideoPlayer()
{
    if (!m_player)
        return;
    // No report after this point; stopping joins libVLC's threads, so no video callback runs
    // once the release below starts, and the frames outlive them all.
    attachEvents(false);
    vlc().libvlc_media_player_stop(m_player);
    vlc().libvlc_media_player_release(m_player);
}

void VlcVideoPlayer::attachEvents(bool attach)
{
    libvlc_event_manager_t *events = vlc().libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : kEvents) {
        if (attach)
            vlc().libvlc_event_attach(events, type, &VlcVideoPlayer::onEvent, this);
        else
            vlc().libvlc_event_detach(events, type, &VlcVideoPlayer::onEvent, this);
    }
}

// On a libVLC thread: nothing here calls back into libVLC or waits for the main thread.
void VlcVideoPlayer::onEvent(const libvlc_event_t *event, void *opaque)
{
    auto *self = static_cast<VlcVideoPlayer *>(opaque);
    // Each state event queues its own call, so states reach applyState in the order libVLC
    // reported them.
    auto post = [self](State state) {
        QMetaObject::invokeMethod(
            self, [self, state] { self->applyState(state); }, Qt::QueuedConnection);
    };
    auto postTimes = [self] {
        // The exchange keeps at most one applyTimes call queued. Later reports only overwrite the
        // atomics, and that call reads the newest values.
        if (!self->m_timesPending.exchange(true))
            QMetaObject::invokeMethod(self, &VlcVideoPlayer::applyTimes, Qt::QueuedConnection);
    };
    switch (event->type) {
    case libvlc_MediaPlayerOpening:
        post(State::Opening);
        break;
    case libvlc_MediaPlayerBuffering:
        // Reported while the cache fills, also during playback; the end of a fill reports
        // whatever state the player is in then (read on the main thread).
        if (event->u.media_player_buffering.new_cache < 100.0f) {
            post(State::Buffering);
        } else {
            QMetaObject::invokeMethod(
                self,
                [self] {
                    // The end of a fill restores the earlier state only if it was Playing or
                    // Paused. For example, Opening, then Buffering, then a full cache leaves
                    // Buffering in place until the Playing event arrives.
                    if (self->m_state == State::Buffering
                        && (self->m_beforeBuffering == State::Playing
                            || self->m_beforeBuffering == State::Paused))
                        self->applyState(self->m_beforeBuffering);
                },
                Qt::QueuedConnection);
        }
        break;
    case libvlc_MediaPlayerPlaying:
        post(State::Playing);
        break;
    case libvlc_MediaPlayerPaused:
        post(State::Paused);
        break;
    case libvlc_MediaPlayerStopped:
        // libVLC tears its input down after the end (or an error) and says "stopped"; the
        // player stays ended (or failed) unless it was told to stop.
        QMetaObject::invokeMethod(
            self,
            [self] {
                // After the end, m_state is Ended and m_stopRequested is false, so the Stopped
                // that follows keeps it Ended. Once stop() has been called, the state becomes
                // Stopped.
                const bool over = self->m_state == State::Ended || self->m_state == State::Error;
                if (!over || self->m_stopRequested)
                    self->applyState(State::Stopped);
            },
            Qt::QueuedConnection);
        break;
    case libvlc_MediaPlayerEndReached:
        post(State::Ended);
        break;
    case libvlc_MediaPlayerEncounteredError:
        post(State::Error);
        break;
    case libvlc_MediaPlayerTimeChanged:
        self->m_reportedTime.store(event->u.media_player_time_changed.new_time);
        postTimes();
        break;
    case libvlc_MediaPlayerLengthChanged:
        self->m_reportedLength.store(event->u.media_player_length_changed.new_length);
        postTimes();
        break;
    default:
        break;
    }
}

void VlcVideoPlayer::applyState(State state)
{
    // Repeated Buffering reports return here, so m_beforeBuffering keeps the state from before the
    // first one.
    if (state == m_state)
        return;
    if (state == State::Buffering)
        m_beforeBuffering = m_state;
    m_state = state;
    emit stateChanged(state);
}

void VlcVideoPlayer::applyTimes()
{
    // The flag is cleared before the reads, so a report that arrives meanwhile queues another call
    // rather than being lost.
    m_timesPending.store(false);
    const qint64 length = m_reportedLength.load();
    const qint64 time = m_reportedTime.load();
    // A slot connected to lengthChanged may delete the player. The QPointer notices this, and the
    // method returns before it touches m_time.
    QPointer<VlcVideoPlayer> alive(this);
    if (length != m_length) {
        m_length = length;
        emit lengthChanged(length);
        if (!alive)
            return;
    }
    if (time != m_time) {
        m_time = time;
        emit timeChanged(time);
    }
}

void VlcVideoPlayer::applyFrame()
{
    // latest() is called even without a view, because it clears the pending report; otherwise
    // display() would never post again.
    const QImage frame = m_frames->latest();
    if (m_view && !frame.isNull())
        m_view->showFrame(frame);
}

void VlcVideoPlayer::setMedia(const QUrl &url)
{
    // stop() sets m_stopRequested, so the Stopped event it causes ends as Stopped even after
    // Ended. The -1 values make remainingTime() report -1.
    stop();
    m_hasMedia = false;
    m_time = -1;
    m_length = -1;
    m_reportedTime.store(-1);
    m_reportedLength.store(-1);
    if (m_view)
        m_view->clear();
    if (!m_player || url.isEmpty())
        return;
    libvlc_media_t *media = nullptr;
    // Local files go through their encoded file name; any other URL is passed in its encoded form.
    if (url.isLocalFile())
        media = vlc().libvlc_media_new_path(
            vlcInstance(), QFile::encodeName(url.toLocalFile()).constData());
    else
        media = vlc().libvlc_media_new_location(vlcInstance(), url.toEncoded().constData());
    if (!media)
        return;
    vlc().libvlc_media_player_set_media(m_player, media);
    // The player keeps its own reference to the media, so this one is released at once.
    vlc().libvlc_media_release(media);
    m_hasMedia = true;
}

void VlcVideoPlayer::setVideoView(VideoView *view)
{
    m_view = view;
    if (!view)
        return;
    // A view set later gets the newest frame right away instead of waiting for the next decoded
    // one.
    const QImage frame = m_frames->latest();
    if (!frame.isNull())
        view->showFrame(frame);
}

void VlcVideoPlayer::play()
{
    m_stopRequested = false;
    if (!m_player || !m_hasMedia) {
        // Failures are queued rather than emitted, so stateChanged arrives after play() has
        // returned.
        QMetaObject::invokeMethod(
            this, [this] { applyState(State::Error); }, Qt::QueuedConnection);
        return;
    }
    if (vlc().libvlc_media_player_play(m_player) != 0)
        QMetaObject::invokeMethod(
            this, [this] { applyState(State::Error); }, Qt::QueuedConnection);
}

void VlcVideoPlayer::pause()
{
    if (m_player)
        vlc().libvlc_media_player_set_pause(m_player, 1);
}

void VlcVideoPlayer::stop()
{
    m_stopRequested = true;
    // m_stopRequested is set even when there is nothing to stop.
    if (m_player && m_hasMedia)
        vlc().libvlc_media_player_stop(m_player);
}

bool VlcVideoPlayer::isPlaying() const
{
    return m_player && vlc().libvlc_media_player_is_playing(m_player) != 0;
}

void VlcVideoPlayer::setPosition(double position)
{
    // Out-of-range values are clamped: 1.5 becomes 1.0 and -0.2 becomes 0.
    if (m_player)
        vlc().libvlc_media_player_set_position(m_player, float(std::clamp(position, 0.0, 1.0)));
}

double VlcVideoPlayer::position() const
{
    if (!m_player)
        return 0;
    // A negative position, as libVLC reports without media, is shown as 0.
    return std::max(0.0f, vlc().libvlc_media_player_get_position(m_player));
}

void VlcVideoPlayer::jumpForward(int seconds)
{
    if (!m_player)
        return;
    // An unknown time counts as 0, and the target cannot go below 0: 5000 ms minus 10 seconds
    // gives -5000, which becomes 0.
    const qint64 now = std::max<qint64>(0, vlc().libvlc_media_player_get_time(m_player));
    vlc().libvlc_media_player_set_time(m_player, std::max<qint64>(0, now + qint64(seconds) * 1000));
}

quint64 VlcVideoPlayer::decodedFrames() const
{
    return m_frames->displayedCount();
}
