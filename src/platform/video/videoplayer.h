#pragma once

#include <QObject>
#include <QUrl>

#include <functional>

class VideoView;

// One media player: a source (a stream URL or a local file), transport, positions and reports.
// Every report arrives on the main thread, and every call is made there. A playback screen owns
// one player for as long as it is open; deleting the player stops it first.
//
// Times are in milliseconds, -1 while unknown; the position is the fraction 0..1 of the length.
class VideoPlayer : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoPlayer)
public:
    enum class State { Stopped, Opening, Buffering, Playing, Paused, Ended, Error };
    Q_ENUM(State)

    using Factory = std::function<VideoPlayer *(QObject *parent)>;

    // A player of the installed backend (libVLC unless a test installed another).
    static VideoPlayer *create(QObject *parent = nullptr);
    // Test seam: the backend create() makes; an empty factory restores libVLC.
    static void setFactory(Factory factory);

    explicit VideoPlayer(QObject *parent = nullptr)
        : QObject(parent)
    { }

    // Replaces the media; the player stops first. An empty URL leaves it without media.
    virtual void setMedia(const QUrl &url) = 0;
    virtual bool hasMedia() const = 0;
    // Frames are drawn into `view` (nullptr: nowhere). The view may be deleted at any time.
    virtual void setVideoView(VideoView *view) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;
    virtual State state() const = 0;

    virtual void setPosition(double position) = 0;
    virtual double position() const = 0;
    // Moves the time `seconds` forward (backward when negative) from where it is now.
    virtual void jumpForward(int seconds) = 0;

    virtual qint64 time() const = 0;
    virtual qint64 length() const = 0;
    // What is left to play: length - time, -1 while either is unknown.
    qint64 remainingTime() const
    {
        return time() < 0 || length() < 0 ? -1 : std::max<qint64>(0, length() - time());
    }

signals:
    void stateChanged(VideoPlayer::State state);
    // Each new time also brings the remaining time and the position.
    void timeChanged(qint64 ms);
    void lengthChanged(qint64 ms);
};
