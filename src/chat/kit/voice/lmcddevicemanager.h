#pragma once

#include "platform/audio/audiodevices.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

// A failure of a voice operation: the kit's text for it and a fixed code.
struct DeviceError
{
    QString domain;
    int code = 0;

    static DeviceError make(const char *kitKey, int code);
};
using DeviceCompletion = std::function<void(const std::optional<DeviceError> &error)>;

class LMCDDeviceManagerProximitySensorDelegate
{
public:
    virtual ~LMCDDeviceManagerProximitySensorDelegate() = default;
    virtual void proximitySensorChanged(bool isCloseToUser) { Q_UNUSED(isCloseToUser) }
};
class LMCDDeviceManagerDelegate : public LMCDDeviceManagerProximitySensorDelegate
{
};

// Everything of the chat that touches the sound hardware: voice playback (converting a
// received AMR file to a WAV twin once), recording (WAV, converted to AMR when it ends), the
// audio session, the proximity sensor, the new-message sound. One shared instance; every call
// and every completion on the main thread.
class LMCDDeviceManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LMCDDeviceManager)
public:
    static LMCDDeviceManager *sharedInstance();
    // Test hook: replaces the hardware (and sets the manager up again as at creation).
    void setDevices(AudioDevices devices);

    // Session kinds of setupAudioSessionCategory().
    enum SessionKind { Default = 0, Player = 1, Recorder = 2 };

    // The proximity delegate; not owned, forgotten when `lifetime` (when given) goes away.
    void setDelegate(LMCDDeviceManagerDelegate *delegate, QObject *lifetime = nullptr);
    LMCDDeviceManagerDelegate *delegate() const;

    void registerNotifications();
    void unregisterNotifications();

    // --- Media ---
    // The folder of recordings and exported chat videos ("Library/appdata/chatbuffer" below the
    // app's data folder), created when missing.
    static QString dataPath();
    // Plays a voice file: a WAV twin beside an AMR file is made once and played from then on.
    // `completion` runs when playback ends by itself or cannot start, never after a stop.
    void asyncPlayingWithPath(const QString &path, DeviceCompletion completion);
    void stopPlaying();
    void stopPlayingWithChangeCategory(bool changeCategory);
    bool isPlaying() const;

    static double recordMinDuration() { return 1.0; }
    void asyncStartRecordingWithFileName(const QString &fileName, DeviceCompletion completion);
    using StopCompletion = std::function<void(
        const QString &recordPath, qint64 duration, const std::optional<DeviceError> &error)>;
    void asyncStopRecordingWithCompletion(StopCompletion completion);
    void cancelCurrentRecording();
    bool isRecording() const;

    std::optional<DeviceError> setupAudioSessionCategory(int kind, bool isActive);
    QString currCategory() const { return m_currCategory; }
    bool currActive() const { return m_currActive; }

    bool convertAMR(const QString &amrPath, const QString &wavPath);
    bool convertWAV(const QString &wavPath, const QString &amrPath);

    QDateTime recorderStartDate() const { return m_recorderStartDate; }
    QDateTime recorderEndDate() const { return m_recorderEndDate; }

    // --- Proximity sensor ---
    bool enableProximitySensor();
    bool disableProximitySensor();
    bool isProximitySensorEnabled() const;
    bool isSupportProximitySensor() const { return m_supportsProximity; }
    bool isCloseToUser() const { return m_closeToUser; }
    void sensorStateChanged(bool close);

    // --- Microphone ---
    bool lmCheckMicrophoneAvailability() const;
    double lmPeekRecorderVoiceMeter() const; // 0..1, 0 when nothing records

    // --- Reminders ---
    quint32 playNewMessageSound();
    void playVibration();

    AudioDevices &devices() { return m_devices; }

private:
    LMCDDeviceManager();
    void setUpProximitySensor();

    AudioDevices m_devices;
    QString m_currCategory;
    bool m_currActive = false;
    bool m_supportsProximity = false;
    bool m_closeToUser = false;
    QDateTime m_recorderStartDate;
    QDateTime m_recorderEndDate;
    LMCDDeviceManagerDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateLifetime;
    bool m_delegateHasLifetime = false;
    QMetaObject::Connection m_proximityConnection;
    quint64 m_playRequest = 0; // a newer play supersedes a conversion still under way
    quint32 m_soundIds = 0;
};
