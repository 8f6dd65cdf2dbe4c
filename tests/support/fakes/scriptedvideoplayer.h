#pragma once

#include "platform/video/videoplayer.h"

#include <QList>
#include <QPointer>

// A player a test drives by hand: it records what the code under test asked for and reports
// the states and times the test scripts, synchronously, as the real player does on the main
// thread.
//
//   ScriptedVideoPlayer::install();           // VideoPlayer::create() now makes these
//   ... open the screen ...
//   auto *player = ScriptedVideoPlayer::last();
//   player->report(VideoPlayer::State::Playing);
//   player->reportTime(1500);
class ScriptedVideoPlayer final : public VideoPlayer
{
    Q_OBJECT
public:
    explicit ScriptedVideoPlayer(QObject *parent = nullptr)
        : VideoPlayer(parent)
    {
        s_last = this;
        ++s_created;
    }

    static void install()
    {
        s_created = 0;
        setFactory([](QObject *parent) { return new ScriptedVideoPlayer(parent); });
    }
    static void uninstall() { setFactory({}); }
    static ScriptedVideoPlayer *last() { return s_last; }
    static int created() { return s_created; }

    // --- What the code asked for ---
    QUrl media;
    int plays = 0;
    int pauses = 0;
    int stops = 0;
    QList<double> positionsSet;
    QList<int> jumps;

    // --- Scripted reports ---
    void report(State state)
    {
        m_state = state;
        m_playing = state == State::Playing || state == State::Buffering;
        emit stateChanged(state);
    }
    void reportTime(qint64 ms, qint64 length = -1)
    {
        if (length >= 0 && length != m_length) {
            m_length = length;
            emit lengthChanged(length);
        }
        m_time = ms;
        emit timeChanged(ms);
    }

    void setMedia(const QUrl &url) override
    {
        media = url;
        m_hasMedia = !url.isEmpty();
    }
    bool hasMedia() const override { return m_hasMedia; }
    void setVideoView(VideoView *) override { }
    void play() override
    {
        ++plays;
        m_playing = true;
    }
    void pause() override
    {
        ++pauses;
        m_playing = false;
    }
    void stop() override
    {
        ++stops;
        m_playing = false;
    }
    bool isPlaying() const override { return m_playing; }
    State state() const override { return m_state; }
    void setPosition(double position) override { positionsSet << position; }
    double position() const override
    {
        return m_length > 0 && m_time >= 0 ? double(m_time) / double(m_length) : 0;
    }
    void jumpForward(int seconds) override { jumps << seconds; }
    qint64 time() const override { return m_time; }
    qint64 length() const override { return m_length; }

private:
    static inline QPointer<ScriptedVideoPlayer> s_last;
    static inline int s_created = 0;
    bool m_hasMedia = false;
    bool m_playing = false;
    State m_state = State::Stopped;
    qint64 m_time = -1;
    qint64 m_length = -1;
};
