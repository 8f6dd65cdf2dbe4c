#pragma once

#include "platform/audio/audiodevices.h"

#include <QStringList>

// Sound hardware for tests: each device records what it was asked and reports only when the
// test says so (finish(), fail(), setClose()).

class FakeAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    StartError startError = StartError::None;
    QStringList played;

    StartError play(const QString &wavPath) override
    {
        played << wavPath;
        m_playing = startError == StartError::None;
        m_path = m_playing ? wavPath : QString();
        return startError;
    }
    void stop() override { m_playing = false; }
    bool isPlaying() const override { return m_playing; }
    QString playingFilePath() const override { return m_playing ? m_path : QString(); }

    void finish()
    {
        m_playing = false;
        emit finished();
    }
    void fail()
    {
        m_playing = false;
        emit failed();
    }

private:
    bool m_playing = false;
    QString m_path;
};

// On stop it writes `samples` (8 kHz, 16-bit, mono) as the recording and reports it.
class FakeAudioRecorder final : public AudioRecorder
{
    Q_OBJECT
public:
    bool canStart = true;
    bool endsWell = true;
    QByteArray samples;
    double peak = 0;
    QStringList started;
    int stops = 0;

    bool start(const QString &wavPath) override;
    void stop() override;
    void cancel() override { m_recording = false; }
    bool isRecording() const override { return m_recording; }
    double peakLevel() const override { return peak; }

private:
    bool m_recording = false;
    QString m_path;
};

class FakeAudioSession final : public AudioSession
{
public:
    bool canActivate = true;
    QStringList calls; // "category:1", "active:true", ...

    bool setCategory(Category category) override
    {
        calls << QStringLiteral("category:%1").arg(int(category));
        return true;
    }
    bool setActive(bool active) override
    {
        calls << (active ? QStringLiteral("active:true") : QStringLiteral("active:false"));
        return canActivate;
    }
};

class FakeProximitySensor final : public ProximitySensor
{
    Q_OBJECT
public:
    explicit FakeProximitySensor(bool supported)
        : m_supported(supported)
    { }
    bool isSupported() const override { return m_supported; }
    void setMonitoring(bool on) override { m_monitoring = m_supported && on; }
    bool isMonitoring() const override { return m_monitoring; }
    bool isClose() const override { return m_close; }
    void setClose(bool close)
    {
        m_close = close;
        if (m_monitoring)
            emit stateChanged(close);
    }

private:
    bool m_supported;
    bool m_monitoring = false;
    bool m_close = false;
};

class FakeSystemSounds final : public SystemSounds
{
public:
    QStringList played;
    int vibrations = 0;
    void playFile(const QString &wavPath) override { played << wavPath; }
    void vibrate() override { ++vibrations; }
};

// A full set of fake devices; the pointers stay valid while the device manager holds them.
struct FakeAudio
{
    FakeAudioPlayer *player = nullptr;
    FakeAudioRecorder *recorder = nullptr;
    FakeAudioSession *session = nullptr;
    FakeProximitySensor *proximity = nullptr;
    FakeSystemSounds *sounds = nullptr;

    AudioDevices devices(bool proximitySupported = false);
};
