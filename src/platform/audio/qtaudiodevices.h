#pragma once

#include "platform/audio/audiodevices.h"

#include <QFile>

class AudioInput;
class AudioOutput;
class SoundEffect;

// The classes below reach Qt Multimedia through the media module (media/medialibrary.h), loaded
// at their first use; without it the player and the recorder do not start and sounds are silent.

// Plays through the default output: the WAV header is checked first, then the data chunk
// streams from the file.
class QtAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    StartError play(const QString &wavPath) override;
    void stop() override;
    bool isPlaying() const override { return m_output != nullptr; }
    QString playingFilePath() const override { return m_output ? m_path : QString(); }

private:
    void onEnded(bool played);

    std::unique_ptr<AudioOutput> m_output;
    QString m_path;
};

// Records from the default input into a WAV file whose sizes are written when the
// recording ends.
class QtAudioRecorder final : public AudioRecorder
{
    Q_OBJECT
public:
    explicit QtAudioRecorder(QObject *parent = nullptr);
    ~QtAudioRecorder() override;

    bool start(const QString &wavPath) override;
    void stop() override;
    void cancel() override;
    bool isRecording() const override { return m_input != nullptr; }
    double peakLevel() const override { return m_peak; }

private:
    void takeSamples();

    std::unique_ptr<AudioInput> m_input;
    QFile m_file;
    quint32 m_dataBytes = 0;
    double m_peak = 0;
};

class DesktopAudioSession final : public AudioSession
{
public:
    bool setCategory(Category) override { return true; }
    bool setActive(bool) override { return true; }
};

class NoProximitySensor final : public ProximitySensor
{
    Q_OBJECT
public:
    using ProximitySensor::ProximitySensor;
    bool isSupported() const override { return false; }
    void setMonitoring(bool) override { }
    bool isMonitoring() const override { return false; }
    bool isClose() const override { return false; }
};

class QtSystemSounds final : public SystemSounds
{
public:
    QtSystemSounds();
    ~QtSystemSounds() override;
    void playFile(const QString &wavPath) override;
    void vibrate() override { } // a desktop has no motor

private:
    std::unique_ptr<SoundEffect> m_effect;
};
