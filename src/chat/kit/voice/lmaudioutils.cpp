/*
 * Wraps the manager's player and recorder in two process-wide singletons, each holding one pending
 * completion. attach connects the singleton to whichever device the manager holds now and drops
 * its connections to the previous one. The device's end signals then take the pending completion
 * with std::exchange and call it once. Starting, stopping or cancelling replaces or clears that
 * completion, so a superseded request is never reported.
 */
#include "chat/kit/voice/lmaudioutils.h"

#include "platform/core/clock.h"

#include <QFileInfo>

QString replacingExtension(const QString &path, const QString &extension)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    // The dot counts only inside the file name and not as its first character: "a/b.c" gives
    // "a/b.wav", while "a.d/b" and "a/.b" keep the whole path and gain ".wav".
    const QString stem = dot > slash + 1 ? path.left(dot) : path;
    return stem + u'.' + extension;
}

// --- Player ---

LMAudioPlayerUtil *LMAudioPlayerUtil::shared()
{
    // Made on first call and never deleted.
    static LMAudioPlayerUtil *const instance = new LMAudioPlayerUtil;
    return instance;
}

void LMAudioPlayerUtil::attach(AudioPlayer *player)
{
    // Returns early so repeated calls do not stack more connections on the same device.
    if (m_attached == player)
        return;
    if (m_attached)
        m_attached->disconnect(this);
    m_attached = player;
    connect(player, &AudioPlayer::finished, this, [this] {
        // std::exchange empties the slot before calling, so a completion runs at most once even if
        // it starts another play.
        if (auto done = std::exchange(m_completion, {}))
            done(std::nullopt);
    });
    connect(player, &AudioPlayer::failed, this, [this] {
        if (auto done = std::exchange(m_completion, {}))
            done(DeviceError::make("error.palyFail", -1));
    });
}

bool LMAudioPlayerUtil::isPlaying()
{
    return LMCDDeviceManager::sharedInstance()->devices().player->isPlaying();
}

QString LMAudioPlayerUtil::playingFilePath()
{
    return LMCDDeviceManager::sharedInstance()->devices().player->playingFilePath();
}

void LMAudioPlayerUtil::asyncPlayingWithPath(const QString &path, DeviceCompletion completion)
{
    LMAudioPlayerUtil *self = shared();
    AudioPlayer *player = LMCDDeviceManager::sharedInstance()->devices().player.get();
    self->attach(player);
    self->m_completion = std::move(completion); // an earlier one is dropped unreported
    auto report = [self](const char *key) {
        if (auto done = std::exchange(self->m_completion, {}))
            done(DeviceError::make(key, -1));
    };
    // A start failure reports through the same slot, so the completion just stored is called here
    // and cleared; on success it waits for finished or failed.
    switch (player->play(path)) {
    case AudioPlayer::StartError::None:
        break;
    case AudioPlayer::StartError::NotFound:
        report("error.notFound");
        break;
    case AudioPlayer::StartError::CannotCreate:
        report("error.initPlayerFail");
        break;
    }
}

void LMAudioPlayerUtil::stopCurrentPlaying()
{
    LMAudioPlayerUtil *self = shared();
    // Cleared before stopping, so a signal raised by the stop reports to no one.
    self->m_completion = {};
    LMCDDeviceManager::sharedInstance()->devices().player->stop();
}

// --- Recorder ---

LMAudioRecorderUtil *LMAudioRecorderUtil::shared()
{
    static LMAudioRecorderUtil *const instance = new LMAudioRecorderUtil;
    return instance;
}

void LMAudioRecorderUtil::attach(AudioRecorder *recorder)
{
    if (m_attached == recorder)
        return;
    if (m_attached)
        m_attached->disconnect(this);
    m_attached = recorder;
    connect(recorder, &AudioRecorder::finished, this, [this](const QString &path, bool ok) {
        if (auto done = std::exchange(m_completion, {}))
            done(ok ? path : QString());
    });
}

bool LMAudioRecorderUtil::isRecording()
{
    return LMCDDeviceManager::sharedInstance()->devices().recorder->isRecording();
}

AudioRecorder *LMAudioRecorderUtil::recorder()
{
    AudioRecorder *r = LMCDDeviceManager::sharedInstance()->devices().recorder.get();
    // Null unless recording, so a level read on an idle recorder gets nothing.
    return r->isRecording() ? r : nullptr;
}

void LMAudioRecorderUtil::asyncStartRecordingWithPreparePath(
    const QString &path, DeviceCompletion completion)
{
    LMAudioRecorderUtil *self = shared();
    AudioRecorder *recorder = LMCDDeviceManager::sharedInstance()->devices().recorder.get();
    self->attach(recorder);
    if (!recorder->start(replacingExtension(path, QStringLiteral("wav")))) {
        // Start is reported at once, not by signal; m_completion is left as it was.
        if (completion)
            completion(DeviceError::make("error.initRecorderFail", -1));
        return;
    }
    self->m_startDate = Clock::now();
    if (completion)
        completion(std::nullopt);
}

void LMAudioRecorderUtil::asyncStopRecordingWithCompletion(
    std::function<void(const QString &)> completion)
{
    LMAudioRecorderUtil *self = shared();
    AudioRecorder *recorder = LMCDDeviceManager::sharedInstance()->devices().recorder.get();
    self->attach(recorder);
    self->m_completion = std::move(completion);
    recorder->stop();
}

void LMAudioRecorderUtil::cancelCurrentRecording()
{
    LMAudioRecorderUtil *self = shared();
    // As with playback, cleared first so the cancel reports to no one.
    self->m_completion = {};
    LMCDDeviceManager::sharedInstance()->devices().recorder->cancel();
}
