#include "platform/audio/qtaudiodevices.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>
#include <QtEndian>

#include <cstdlib>

namespace {

// The part of a file from `offset` for `size` bytes, as a device of its own.
class FileWindow final : public QIODevice
{
public:
    FileWindow(const QString &path, qint64 offset, qint64 size)
        : m_file(path)
        , m_offset(offset)
        , m_size(size)
    { }
    bool open(OpenMode mode) override
    {
        return m_file.open(QIODevice::ReadOnly) && m_file.seek(m_offset) && QIODevice::open(mode);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(m_offset + pos); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 left = m_size - (m_file.pos() - m_offset);
        return left <= 0 ? -1 : m_file.read(data, std::min(max, left));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_offset;
    qint64 m_size;
};

QAudioFormat voiceFormat()
{
    QAudioFormat format;
    format.setSampleRate(8000);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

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
    stop();
    if (!QFileInfo(wavPath).isFile())
        return StartError::NotFound;
    WavInfo info;
    QString error;
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!readWavHeader(wavPath, &info, &error) || device.isNull()
        || !device.isFormatSupported(info.format))
        return StartError::CannotCreate;
    auto samples = std::make_unique<FileWindow>(wavPath, info.dataOffset, info.dataSize);
    if (!samples->open(QIODevice::ReadOnly))
        return StartError::CannotCreate;
    m_samples = std::move(samples);
    m_sink = std::make_unique<QAudioSink>(device, info.format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &QtAudioPlayer::onStateChanged);
    m_sink->start(m_samples.get());
    if (m_sink->error() != QAudio::NoError) {
        stop();
        return StartError::CannotCreate;
    }
    m_path = wavPath;
    return StartError::None;
}

void QtAudioPlayer::stop()
{
    if (m_sink) {
        m_sink->disconnect(this);
        m_sink->stop();
    }
    m_sink.reset();
    m_samples.reset();
    m_path.clear();
}

void QtAudioPlayer::onStateChanged()
{
    if (!m_sink)
        return;
    const QAudio::Error error = m_sink->error();
    const QAudio::State state = m_sink->state();
    const bool drained = state == QAudio::IdleState && m_samples && m_samples->atEnd();
    const bool broken = error != QAudio::NoError && error != QAudio::UnderrunError;
    if (!drained && !broken)
        return;
    // Reported after this call returns: the sink must not go away inside its own signal.
    QTimer::singleShot(0, this, [this, broken] {
        stop();
        if (broken)
            emit failed();
        else
            emit finished();
    });
    m_sink->disconnect(this);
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
    if (m_source)
        return false;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    const QAudioFormat format = voiceFormat();
    if (device.isNull() || !device.isFormatSupported(format))
        return false;
    m_file.setFileName(wavPath);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    m_file.write(wavHeader(format, 0)); // the sizes are written at the end
    m_dataBytes = 0;
    m_peak = 0;
    m_source = std::make_unique<QAudioSource>(device, format);
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        cancel();
        return false;
    }
    connect(m_input, &QIODevice::readyRead, this, &QtAudioRecorder::takeSamples);
    return true;
}

void QtAudioRecorder::takeSamples()
{
    if (!m_input)
        return;
    const QByteArray data = m_input->readAll();
    int peak = 0;
    for (qsizetype i = 0; i + 1 < data.size(); i += 2)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(data.constData() + i))));
    m_peak = peak / 32768.0;
    if (m_file.write(data) == data.size())
        m_dataBytes += quint32(data.size());
}

void QtAudioRecorder::stop()
{
    if (!m_source)
        return;
    takeSamples();
    m_source->stop();
    m_source.reset();
    m_input = nullptr;
    const QString path = m_file.fileName();
    bool ok = m_file.seek(0) && m_file.write(wavHeader(voiceFormat(), m_dataBytes)) == 44;
    m_file.close();
    ok = ok && m_file.error() == QFileDevice::NoError;
    QTimer::singleShot(0, this, [this, path, ok] { emit finished(path, ok); });
}

void QtAudioRecorder::cancel()
{
    if (m_source)
        m_source->stop();
    m_source.reset();
    m_input = nullptr;
    m_file.close();
}

// --- Sounds ---

QtSystemSounds::QtSystemSounds() = default;
QtSystemSounds::~QtSystemSounds() = default;

void QtSystemSounds::playFile(const QString &wavPath)
{
    if (!m_effect)
        m_effect = std::make_unique<QSoundEffect>();
    // Resource files (":/...") are addressed as "qrc:".
    m_effect->setSource(wavPath.startsWith(u':') ? QUrl(QStringLiteral("qrc") + wavPath)
                                                 : QUrl::fromLocalFile(wavPath));
    m_effect->play();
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
