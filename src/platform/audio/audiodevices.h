#pragma once

#include <QObject>
#include <QString>

#include <memory>

// The sound hardware as the chat's voice messages use it, behind small interfaces so that tests
// can hand in fakes. Every report arrives on the main thread.

// Plays one PCM WAV file at a time.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    enum class StartError { None, NotFound, CannotCreate };

    // Starts playing; finished() or failed() follows unless stop() comes first.
    virtual StartError play(const QString &wavPath) = 0;
    virtual void stop() = 0; // no report
    virtual bool isPlaying() const = 0;
    virtual QString playingFilePath() const = 0; // empty unless playing

signals:
    void finished();
    void failed(); // the samples could not be played
};

// Records 8000 Hz, 16-bit, mono PCM into a WAV file.
class AudioRecorder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool start(const QString &wavPath) = 0;
    // Ends the recording; finished() follows with the file, or false when it did not work out.
    virtual void stop() = 0;
    virtual void cancel() = 0; // no report; the file stays
    virtual bool isRecording() const = 0;
    virtual double peakLevel() const = 0; // the last input peak, 0..1

signals:
    void finished(const QString &wavPath, bool ok);
};

// The phone's audio session (what sound the app makes, and whether it holds the audio). A
// desktop has none to negotiate; the answers say whether the change was accepted.
class AudioSession
{
public:
    virtual ~AudioSession() = default;
    enum class Category { Ambient, Playback, Record, PlayAndRecord };
    virtual bool setCategory(Category category) = 0;
    virtual bool setActive(bool active) = 0;
};

// The screen's proximity sensor (the ear at the phone).
class ProximitySensor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isSupported() const = 0;
    virtual void setMonitoring(bool on) = 0;
    virtual bool isMonitoring() const = 0;
    virtual bool isClose() const = 0;

signals:
    void stateChanged(bool close);
};

// Short system sounds and the vibration motor.
class SystemSounds
{
public:
    virtual ~SystemSounds() = default;
    virtual void playFile(const QString &wavPath) = 0;
    virtual void vibrate() = 0;
};

struct AudioDevices
{
    std::unique_ptr<AudioPlayer> player;
    std::unique_ptr<AudioRecorder> recorder;
    std::unique_ptr<AudioSession> session;
    std::unique_ptr<ProximitySensor> proximity;
    std::unique_ptr<SystemSounds> sounds;

    // This machine's: Qt Multimedia's default output and input, no session to negotiate, no
    // proximity sensor, no vibration motor.
    static AudioDevices createDefault();
};
