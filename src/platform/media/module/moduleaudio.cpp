/*
 * Implements the audio side over Qt Multimedia's default devices. play() opens a FileWindow over
 * the sample bytes and runs it through a QAudioSink inside a SinkOutput, which turns the sink's
 * state changes into a single deferred `ended` report. record() starts a QAudioSource inside a
 * SourceInput that passes readyRead on. Each failure returns null with a short reason through
 * fail(). Both wrappers connect their signals with a QObject member as the receiver, so
 * disconnecting from it, or destroying it, cuts every report at once.
 */
#include "platform/media/module/moduleaudio.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QFile>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>

namespace {

QAudioFormat toQt(const PcmFormat &pcm)
{
    QAudioFormat format;
    format.setSampleRate(pcm.sampleRate);
    format.setChannelCount(pcm.channelCount);
    // A bytesPerSample of 1 maps to unsigned 8-bit samples, and any other value maps to signed
    // 16-bit.
    format.setSampleFormat(pcm.bytesPerSample == 1 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
    return format;
}

// Returning std::nullptr_t lets every caller return the result as whichever unique_ptr it
// declares.
std::nullptr_t fail(QString *error, const char *why)
{
    if (error)
        *error = QString::fromLatin1(why);
    return nullptr;
}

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
        // The file is positioned at the window's start before QIODevice::open() sets the device's
        // own position to 0.
        return m_file.open(QIODevice::ReadOnly) && m_file.seek(m_offset) && QIODevice::open(mode);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    // Position `pos` in the window is byte offset + pos in the file.
    bool seek(qint64 pos) override { return QIODevice::seek(pos) && m_file.seek(m_offset + pos); }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        // These are the bytes left in the window. With offset 44, size 1000 and the file at 544,
        // 500 remain. At the end, -1 tells the reader there is no more.
        const qint64 left = m_size - (m_file.pos() - m_offset);
        return left <= 0 ? -1 : m_file.read(data, std::min(max, left));
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QFile m_file;
    qint64 m_offset;
    qint64 m_size;
};

class SinkOutput final : public AudioOutput
{
public:
    SinkOutput(std::unique_ptr<FileWindow> samples, std::unique_ptr<QAudioSink> sink,
        std::function<void(bool)> ended)
        : m_samples(std::move(samples))
        , m_sink(std::move(sink))
        , m_ended(std::move(ended))
    {
        QObject::connect(m_sink.get(), &QAudioSink::stateChanged, &m_context,
            [this](QAudio::State) { onStateChanged(); });
    }
    ~SinkOutput() override
    {
        // Disconnecting before stop() keeps the state change that stop() causes from producing a
        // report during destruction.
        m_sink->disconnect(&m_context);
        m_sink->stop();
    }

    void start() { m_sink->start(m_samples.get()); }
    bool hasFailed() const { return m_sink->error() != QAudio::NoError; }

private:
    void onStateChanged()
    {
        const QAudio::Error error = m_sink->error();
        // The sink is drained when it is idle and every byte of the window has been read. An
        // underrun alone is not a failure, while any other error is.
        const bool drained = m_sink->state() == QAudio::IdleState && m_samples->atEnd();
        const bool broken = error != QAudio::NoError && error != QAudio::UnderrunError;
        if (!drained && !broken)
            return;
        // Disconnecting right away means a later state change cannot produce a second report.
        m_sink->disconnect(&m_context);
        // Reported after this call returns: the app may destroy the output in its report, and
        // the sink must not go away inside its own signal.
        QTimer::singleShot(0, &m_context, [this, broken] {
            // m_ended is emptied before the call, so it runs at most once, and nothing of this
            // object is touched after it returns, even if it destroys the output.
            if (auto ended = std::exchange(m_ended, nullptr))
                ended(!broken);
        });
    }

    std::unique_ptr<FileWindow> m_samples;
    std::unique_ptr<QAudioSink> m_sink;
    std::function<void(bool)> m_ended;
    QObject m_context; // first to go: no report runs after the output is gone
};

class SourceInput final : public AudioInput
{
public:
    explicit SourceInput(std::unique_ptr<QAudioSource> source)
        : m_source(std::move(source))
    { }
    ~SourceInput() override
    {
        if (m_input)
            m_input->disconnect(&m_context);
        m_source->stop();
    }

    bool start(std::function<void()> readyRead)
    {
        // start() without a device argument gives the device the source fills, which the source
        // owns.
        m_input = m_source->start();
        if (!m_input || m_source->error() != QAudio::NoError)
            return false;
        QObject::connect(m_input, &QIODevice::readyRead, &m_context, std::move(readyRead));
        return true;
    }
    QByteArray readAll() override { return m_input ? m_input->readAll() : QByteArray(); }

private:
    std::unique_ptr<QAudioSource> m_source;
    QIODevice *m_input = nullptr; // the source's
    QObject m_context;
};

class QtSoundEffect final : public SoundEffect
{
public:
    void play(const QUrl &source) override
    {
        m_effect.setSource(source);
        m_effect.play();
    }

private:
    QSoundEffect m_effect;
};

} // namespace

namespace ModuleAudio {

std::unique_ptr<AudioOutput> play(const AudioOutputSetup &setup, QString *error)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    const QAudioFormat format = toQt(setup.format);
    // The checks run in a fixed order: no device, then a format that is invalid or refused, then a
    // file that cannot be opened, and last a sink that errors on start.
    if (device.isNull())
        return fail(error, "no audio output");
    if (!setup.format.isValid() || !device.isFormatSupported(format))
        return fail(error, "the audio output does not take the format");
    auto samples = std::make_unique<FileWindow>(setup.path, setup.offset, setup.size);
    if (!samples->open(QIODevice::ReadOnly))
        return fail(error, "cannot open the file");
    auto output = std::make_unique<SinkOutput>(
        std::move(samples), std::make_unique<QAudioSink>(device, format), setup.ended);
    output->start();
    // Returning null here destroys the output. Its destructor disconnects and stops the sink, so
    // `ended` never runs.
    if (output->hasFailed())
        return fail(error, "the audio output did not start");
    return output;
}

std::unique_ptr<AudioInput> record(const AudioInputSetup &setup, QString *error)
{
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    const QAudioFormat format = toQt(setup.format);
    if (device.isNull())
        return fail(error, "no audio input");
    if (!setup.format.isValid() || !device.isFormatSupported(format))
        return fail(error, "the audio input does not take the format");
    auto input = std::make_unique<SourceInput>(std::make_unique<QAudioSource>(device, format));
    if (!input->start(setup.readyRead))
        return fail(error, "the audio input did not start");
    return input;
}

bool hasOutput()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

std::unique_ptr<SoundEffect> createSoundEffect()
{
    return std::make_unique<QtSoundEffect>();
}

} // namespace ModuleAudio
