/*
 * Implements the desktop audio devices on top of the media module, loaded through MediaLibrary at
 * first use. The player checks the WAV header with readWavHeader and hands the data chunk's
 * offset, size and format to the module's output. The recorder writes a header with zero sizes,
 * appends the samples each time the input calls back, and on stop rewrites the header with the
 * byte count it kept. createDefault puts these together with the desktop's do-nothing session and
 * sensor.
 */
#include "platform/audio/qtaudiodevices.h"

#include "platform/audio/wavfile.h"
#include "platform/media/medialibrary.h"

#include <QFileInfo>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <cstdlib>

namespace {

// 8000 Hz, mono, 2 bytes per sample. The input request and both headers the recorder writes use
// it, so the file's header and its samples agree.
constexpr PcmFormat kVoiceFormat {8000, 1, 2};

} // namespace

// --- Player ---

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : AudioPlayer(parent)
{ }

QtAudioPlayer::~QtAudioPlayer()
{
    stop();
}

AudioPlayer::StartError QtAudioPlayer::play(const QString &wavPath)
{
    // Dropping the previous output first means it never reports, so only the new file's finished()
    // or failed() can follow.
    stop();
    if (!QFileInfo(wavPath).isFile())
        return StartError::NotFound;
    WavInfo info;
    QString error;
    if (!readWavHeader(wavPath, &info, &error))
        return StartError::CannotCreate;
    MediaModule *media = MediaLibrary::module();
    if (!media)
        return StartError::CannotCreate;
    AudioOutputSetup setup;
    setup.path = wavPath;
    setup.offset = info.dataOffset;
    setup.size = info.dataSize;
    setup.format = info.format;
    // The output reports after the call that ended it returns, and never once it is gone.
    setup.ended = [this](bool played) { onEnded(played); };
    m_output = media->play(setup, &error);
    if (!m_output)
        return StartError::CannotCreate;
    m_path = wavPath;
    return StartError::None;
}

void QtAudioPlayer::stop()
{
    m_output.reset();
    m_path.clear();
}

void QtAudioPlayer::onEnded(bool played)
{
    // Cleared before the signal, so listeners see isPlaying() false and may call play() again from
    // it.
    stop();
    if (played)
        emit finished();
    else
        emit failed();
}

// --- Recorder ---

QtAudioRecorder::QtAudioRecorder(QObject *parent)
    : AudioRecorder(parent)
{ }

QtAudioRecorder::~QtAudioRecorder()
{
    cancel();
}

bool QtAudioRecorder::start(const QString &wavPath)
{
    // One recording at a time: a second start returns false and leaves the running one as it is.
    if (m_input)
        return false;
    MediaModule *media = MediaLibrary::module();
    if (!media)
        return false;
    QString error;
    // Samples are read from the event loop, so the file is open before the first arrives.
    auto input = media->record(AudioInputSetup {kVoiceFormat, [this] { takeSamples(); }}, &error);
    if (!input)
        return false;
    m_file.setFileName(wavPath);
    // If the file cannot be opened, the input made above is released when this returns, and
    // nothing is recorded.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_file.write(wavHeader(kVoiceFormat, 0)); // the sizes are written at the end
    m_dataBytes = 0;
    m_peak = 0;
    m_input = std::move(input);
    return true;
}

void QtAudioRecorder::takeSamples()
{
    if (!m_input)
        return;
    const QByteArray data = m_input->readAll();
    int peak = 0;
    // Reads little-endian 16-bit samples; a trailing odd byte is skipped. Example: a sample of
    // -16384 gives 0.5. The level covers this batch only, not the whole recording.
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(data.constData() + i))));
    m_peak = peak / 32768.0;
    // Only a batch written in full is counted in the sizes of the final header.
    if (m_file.write(data) == data.size())
        m_dataBytes += quint32(data.size());
}

void QtAudioRecorder::stop()
{
    if (!m_input)
        return;
    // Drains what the input still holds before releasing it.
    takeSamples();
    m_input.reset();
    const QString path = m_file.fileName();
    // Example: two seconds give 32000 data bytes and a RIFF size of 32036. The result is true only
    // if the seek, the 44-byte write and the close all work.
    bool ok = m_file.seek(0) && m_file.write(wavHeader(kVoiceFormat, m_dataBytes)) == 44;
    m_file.close();
    ok = ok && m_file.error() == QFileDevice::NoError;
    // Queued, so finished() reaches listeners from the event loop after stop() has returned.
    QTimer::singleShot(0, this, [this, path, ok] { emit finished(path, ok); });
}

void QtAudioRecorder::cancel()
{
    // The header is not rewritten, so the file keeps its zero sizes.
    m_input.reset();
    m_file.close();
}

// --- Sounds ---

QtSystemSounds::QtSystemSounds() = default;
QtSystemSounds::~QtSystemSounds() = default;

void QtSystemSounds::playFile(const QString &wavPath)
{
    // The effect is made at the first sound. Without the module nothing plays, and the next call
    // tries again.
    if (!m_effect) {
        MediaModule *media = MediaLibrary::module();
        if (!media)
            return;
        m_effect = media->createSoundEffect();
    }
    // Resource files (":/...") are addressed as "qrc:".
    m_effect->play(wavPath.startsWith(u':') ? QUrl(QStringLiteral("qrc") + wavPath)
                                            : QUrl::fromLocalFile(wavPath));
}

AudioDevices AudioDevices::createDefault()
{
    AudioDevices d;
    d.player = std::make_unique<QtAudioPlayer>();
    d.recorder = std::make_unique<QtAudioRecorder>();
    d.session = std::make_unique<DesktopAudioSession>();
    d.proximity = std::make_unique<NoProximitySensor>();
    d.sounds = std::make_unique<QtSystemSounds>();
    return d;
}
