#pragma once

#include "chat/kit/voice/lmcddevicemanager.h"

// The two single-purpose wrappers under LMCDDeviceManager: one plays a file, one records one.
// Each keeps at most one pending completion; a newer one replaces it unreported.

class LMAudioPlayerUtil final : public QObject
{
    Q_OBJECT
public:
    static LMAudioPlayerUtil *shared();

    static bool isPlaying();
    static QString playingFilePath();
    static void asyncPlayingWithPath(const QString &path, DeviceCompletion completion);
    static void stopCurrentPlaying();

private:
    LMAudioPlayerUtil() = default;
    void attach(AudioPlayer *player);

    DeviceCompletion m_completion;
    QPointer<AudioPlayer> m_attached;
};

class LMAudioRecorderUtil final : public QObject
{
    Q_OBJECT
public:
    static LMAudioRecorderUtil *shared();

    static bool isRecording();
    // Records to `path` with its extension replaced by "wav".
    static void asyncStartRecordingWithPreparePath(
        const QString &path, DeviceCompletion completion);
    // `completion` gets the WAV file, or an empty path when the recording did not end well.
    static void asyncStopRecordingWithCompletion(
        std::function<void(const QString &recordPath)> completion);
    static void cancelCurrentRecording();
    static AudioRecorder *recorder(); // the open recording's recorder, or null

private:
    LMAudioRecorderUtil() = default;
    void attach(AudioRecorder *recorder);

    std::function<void(const QString &)> m_completion;
    QPointer<AudioRecorder> m_attached;
    QDateTime m_startDate;
};

// The path with its extension (the part after the last dot of the file name) replaced.
QString replacingExtension(const QString &path, const QString &extension);
