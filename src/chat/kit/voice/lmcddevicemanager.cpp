/*
 * Stands between the chat kit and the audio devices it is given: it plays voice files, records new
 * ones, tracks the audio session, watches the proximity sensor and plays reminders. Playing and
 * recording go through LMAudioPlayerUtil and LMAudioRecorderUtil, which fetch the devices back
 * from this singleton, so swapping them with setDevices reaches both. Each operation sets its
 * category and activates the session when it starts, then returns to Default and inactive in its
 * completion. Voice messages are kept as AMR and played from a WAV twin beside them.
 */
#include "chat/kit/voice/lmcddevicemanager.h"

#include "chat/kit/kitresources.h"
#include "chat/kit/voice/lmaudioutils.h"
#include "chat/kit/voice/lmvoiceconverter.h"
#include "platform/core/appdirs.h"
#include "platform/core/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

DeviceError DeviceError::make(const char *kitKey, int code)
{
    // Pairs the kit text for the key with the given code.
    return DeviceError {kitText(kitKey), code};
}

namespace {
QString categoryName(int kind)
{
    // Only these names are compared with m_currCategory to skip an unchanged category; any kind
    // other than Player or Recorder counts as Ambient.
    switch (kind) {
    case LMCDDeviceManager::Player:
        return QStringLiteral("Playback");
    case LMCDDeviceManager::Recorder:
        return QStringLiteral("Record");
    default:
        return QStringLiteral("Ambient");
    }
}

AudioSession::Category sessionCategory(int kind)
{
    switch (kind) {
    case LMCDDeviceManager::Player:
        return AudioSession::Category::Playback;
    case LMCDDeviceManager::Recorder:
        return AudioSession::Category::Record;
    default:
        return AudioSession::Category::Ambient;
    }
}
} // namespace

LMCDDeviceManager::LMCDDeviceManager()
    : m_devices(AudioDevices::createDefault())
{
    setUpProximitySensor();
    registerNotifications();
}

LMCDDeviceManager *LMCDDeviceManager::sharedInstance()
{
    static LMCDDeviceManager *const instance = new LMCDDeviceManager;
    return instance;
}

void LMCDDeviceManager::setDevices(AudioDevices devices)
{
    unregisterNotifications();
    m_devices = std::move(devices);
    // Forgetting the category makes the next setupAudioSessionCategory call set it on the new
    // session; activity is taken to be off.
    m_currCategory.clear();
    m_currActive = false;
    m_closeToUser = false;
    setUpProximitySensor();
    registerNotifications();
}

void LMCDDeviceManager::setDelegate(LMCDDeviceManagerDelegate *delegate, QObject *lifetime)
{
    m_delegate = delegate;
    m_delegateLifetime = lifetime;
    // The flag tells a delegate given without a lifetime object from one whose lifetime pointer
    // now reads null; only the latter is hidden.
    m_delegateHasLifetime = lifetime != nullptr;
}

LMCDDeviceManagerDelegate *LMCDDeviceManager::delegate() const
{
    if (m_delegateHasLifetime && !m_delegateLifetime)
        return nullptr;
    return m_delegate;
}

void LMCDDeviceManager::registerNotifications()
{
    // Disconnects first so repeated calls leave a single connection.
    unregisterNotifications();
    if (m_supportsProximity) {
        m_proximityConnection = connect(m_devices.proximity.get(), &ProximitySensor::stateChanged,
            this, &LMCDDeviceManager::sensorStateChanged);
    }
}

void LMCDDeviceManager::unregisterNotifications()
{
    disconnect(m_proximityConnection);
}

// --- Media ---

QString LMCDDeviceManager::dataPath()
{
    const QString home = AppDirs::root().isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        : AppDirs::root();
    const QString path = home + QStringLiteral("/Library/appdata/chatbuffer");
    QDir().mkpath(path);
    return path;
}

void LMCDDeviceManager::asyncPlayingWithPath(const QString &path, DeviceCompletion completion)
{
    if (LMAudioPlayerUtil::isPlaying())
        LMAudioPlayerUtil::stopCurrentPlaying(); // its completion is dropped; the session stays
    else
        setupAudioSessionCategory(Player, true);

    // Each request gets a new number; the conversion result below plays only if no later play or
    // stop has bumped it.
    const quint64 request = ++m_playRequest;
    const QString wavPath = replacingExtension(path, QStringLiteral("wav"));
    auto play = [this, wavPath, completion] {
        LMAudioPlayerUtil::asyncPlayingWithPath(
            wavPath, [this, completion](const std::optional<DeviceError> &error) {
                // The session returns to Default only when this play reports; a play stopped for a
                // newer one reports nothing, so the session stays set up for the next.
                setupAudioSessionCategory(Default, false);
                if (completion)
                    completion(error);
            });
    };
    // An existing WAV twin plays at once, on the calling thread.
    if (QFileInfo(wavPath).isFile()) {
        play();
        return;
    }
    // The first play of a received voice converts it, off the main thread; the twin stays, so
    // every later play starts at once.
    QtConcurrent::run([path, wavPath] {
        // The files are checked again, so a positive return from the converter alone does not
        // count as success.
        return QFileInfo(path).isFile() && amrFileToWavFile(path, wavPath) > 0
            && QFileInfo(wavPath).isFile();
    }).then(this, [this, request, play, completion](bool converted) {
        if (request != m_playRequest)
            return; // another voice was asked for meanwhile
        if (converted)
            play();
        else if (completion)
            completion(DeviceError::make("error.initRecorderFail", -101));
    });
}

void LMCDDeviceManager::stopPlaying()
{
    stopPlayingWithChangeCategory(true);
}

void LMCDDeviceManager::stopPlayingWithChangeCategory(bool changeCategory)
{
    // Bumping the request number also keeps a conversion still running from starting playback when
    // it ends.
    ++m_playRequest;
    LMAudioPlayerUtil::stopCurrentPlaying();
    if (changeCategory)
        setupAudioSessionCategory(Default, false);
}

bool LMCDDeviceManager::isPlaying() const
{
    return LMAudioPlayerUtil::isPlaying();
}

void LMCDDeviceManager::asyncStartRecordingWithFileName(
    const QString &fileName, DeviceCompletion completion)
{
    // These checks run before any session change, so a refused start leaves the session as it was.
    if (isRecording()) {
        if (completion)
            completion(DeviceError::make("error.recordStoping", -102));
        return;
    }
    if (fileName.isEmpty()) {
        if (completion)
            completion(DeviceError::make("error.notFound", -1));
        return;
    }
    setupAudioSessionCategory(Recorder, true);
    m_recorderStartDate = Clock::now();
    LMAudioRecorderUtil::asyncStartRecordingWithPreparePath(
        dataPath() + u'/' + fileName, std::move(completion));
}

void LMCDDeviceManager::asyncStopRecordingWithCompletion(StopCompletion completion)
{
    if (completion && !isRecording()) {
        completion(QString(), 0, DeviceError::make("error.recordNotBegin", -103));
        return;
    }
    m_recorderEndDate = Clock::now();
    // Example: a start at 10.000 s and a stop at 11.250 s give 1.25 seconds; the completion gets
    // 1, truncated.
    const double duration = m_recorderStartDate.msecsTo(m_recorderEndDate) / 1000.0;
    // A recording shorter than recordMinDuration is refused at once, but the recorder is stopped
    // only after a further recordMinDuration, and that stop just resets the session.
    if (duration < recordMinDuration()) {
        if (completion)
            completion(QString(), 0, DeviceError::make("error.recordTooShort", -100));
        Clock::singleShot(
            std::chrono::milliseconds(qint64(recordMinDuration() * 1000)), this, [this] {
                LMAudioRecorderUtil::asyncStopRecordingWithCompletion(
                    [this](const QString &) { setupAudioSessionCategory(Default, false); });
            });
        return;
    }
    LMAudioRecorderUtil::asyncStopRecordingWithCompletion(
        [this, completion, duration](const QString &wavPath) {
            if (completion) {
                if (wavPath.isEmpty()) {
                    // The recorder gave nothing: say so rather than leave the caller waiting.
                    completion(QString(), 0, DeviceError::make("error.initRecorderFail", -1));
                } else {
                    const QString amrPath = replacingExtension(wavPath, QStringLiteral("amr"));
                    // The WAV is removed only when an AMR file was written; the AMR path is
                    // reported either way.
                    if (convertWAV(wavPath, amrPath))
                        QFile::remove(wavPath);
                    completion(amrPath, qint64(duration), std::nullopt);
                }
            }
            setupAudioSessionCategory(Default, false);
        });
}

void LMCDDeviceManager::cancelCurrentRecording()
{
    LMAudioRecorderUtil::cancelCurrentRecording();
}

bool LMCDDeviceManager::isRecording() const
{
    return LMAudioRecorderUtil::isRecording();
}

std::optional<DeviceError> LMCDDeviceManager::setupAudioSessionCategory(int kind, bool isActive)
{
    // Activity and category are tracked apart: setActive is called only when activity flips,
    // setCategory only when the name differs.
    const bool activityChanged = isActive != m_currActive;
    if (activityChanged)
        m_currActive = isActive;
    const QString category = categoryName(kind);
    if (category != m_currCategory)
        m_devices.session->setCategory(sessionCategory(kind)); // a refusal here is ignored
    // On failure m_currCategory keeps its old value, so the next call sets the category again.
    if (activityChanged && !m_devices.session->setActive(isActive))
        return DeviceError::make("error.initPlayerFail", -1);
    m_currCategory = category;
    return std::nullopt;
}

bool LMCDDeviceManager::convertAMR(const QString &amrPath, const QString &wavPath)
{
    if (!QFileInfo(amrPath).isFile())
        return false;
    // The converter's result is not used; success means the output file exists afterwards.
    LMVoiceConverter::amrToWav(amrPath, wavPath);
    return QFileInfo(wavPath).isFile();
}

bool LMCDDeviceManager::convertWAV(const QString &wavPath, const QString &amrPath)
{
    if (!QFileInfo(wavPath).isFile())
        return false;
    LMVoiceConverter::wavToAmr(wavPath, amrPath);
    return QFileInfo(amrPath).isFile();
}

// --- Proximity sensor ---

void LMCDDeviceManager::setUpProximitySensor()
{
    ProximitySensor *sensor = m_devices.proximity.get();
    // Switching monitoring on and reading it back shows whether a sensor exists; it is then
    // switched off until enableProximitySensor.
    sensor->setMonitoring(true);
    m_supportsProximity = sensor->isMonitoring();
    if (m_supportsProximity)
        sensor->setMonitoring(false);
}

bool LMCDDeviceManager::enableProximitySensor()
{
    if (!m_supportsProximity)
        return false;
    m_devices.proximity->setMonitoring(true);
    return true;
}

bool LMCDDeviceManager::disableProximitySensor()
{
    if (!m_supportsProximity)
        return false;
    m_devices.proximity->setMonitoring(false);
    // Switching off also forgets a close reading, so m_closeToUser does not stay set while no
    // sensor runs.
    m_closeToUser = false;
    return true;
}

bool LMCDDeviceManager::isProximitySensorEnabled() const
{
    return m_supportsProximity && m_devices.proximity->isMonitoring();
}

void LMCDDeviceManager::sensorStateChanged(bool close)
{
    m_closeToUser = close;
    // The delegate is told only while it is set and, if it came with a lifetime object, while that
    // object remains.
    if (LMCDDeviceManagerDelegate *d = delegate())
        d->proximitySensorChanged(close);
}

// --- Microphone ---

bool LMCDDeviceManager::lmCheckMicrophoneAvailability() const
{
    return true; // a desktop asks for no permission to record
}

double LMCDDeviceManager::lmPeekRecorderVoiceMeter() const
{
    AudioRecorder *recorder = LMAudioRecorderUtil::recorder();
    // Zero while idle; a level outside 0 to 1 is clamped, so 1.3 reads 1.
    return recorder ? std::clamp(recorder->peakLevel(), 0.0, 1.0) : 0.0;
}

// --- Reminders ---

quint32 LMCDDeviceManager::playNewMessageSound()
{
    m_devices.sounds->playFile(kitResourcePath(QStringLiteral("in.wav")));
    // The id is a running count starting at 1.
    return ++m_soundIds;
}

void LMCDDeviceManager::playVibration()
{
    m_devices.sounds->vibrate();
}
