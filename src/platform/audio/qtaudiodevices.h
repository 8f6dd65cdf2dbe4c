#pragma once

#include "platform/audio/audiodevices.h"
#include "platform/audio/wavfile.h"

#include <QFile>

class QAudioSink;
class QAudioSource;
class QIODevice;
class QSoundEffect;

// Plays through Qt Multimedia's default output: the WAV header is checked first, then the data
// chunk streams from the file.
class QtAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    StartError play(const QString &wavPath) override;
    void stop() override;
    bool isPlaying() const override { return m_sink != nullptr; }
    QString playingFilePath() const override { return m_sink ? m_path : QString(); }

private:
    void onStateChanged();

    std::unique_ptr<QIODevice> m_samples;
    std::unique_ptr<QAudioSink> m_sink;
    QString m_path;
};

// Records from Qt Multimedia's default input into a WAV file whose sizes are written when the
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
    bool isRecording() const override { return m_source != nullptr; }
    double peakLevel() const override { return m_peak; }

private:
    void takeSamples();
    void closeFile();

    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr;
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
    std::unique_ptr<QSoundEffect> m_effect;
};
