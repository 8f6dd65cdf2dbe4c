#include "support/fakes/fakeaudio.h"

#include "platform/audio/wavfile.h"

#include <QFile>
#include <QTimer>

bool FakeAudioRecorder::start(const QString &wavPath)
{
    started << wavPath;
    if (!canStart || m_recording)
        return false;
    m_recording = true;
    m_path = wavPath;
    return true;
}

void FakeAudioRecorder::stop()
{
    ++stops;
    if (!m_recording)
        return;
    m_recording = false;
    const PcmFormat format {8000, 1, 2};
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(wavHeader(format, quint32(samples.size())));
        file.write(samples);
    }
    const QString path = m_path;
    const bool ok = endsWell;
    QTimer::singleShot(0, this, [this, path, ok] { emit finished(path, ok); });
}

AudioDevices FakeAudio::devices(bool proximitySupported)
{
    AudioDevices d;
    auto p = std::make_unique<FakeAudioPlayer>();
    auto r = std::make_unique<FakeAudioRecorder>();
    auto s = std::make_unique<FakeAudioSession>();
    auto x = std::make_unique<FakeProximitySensor>(proximitySupported);
    auto o = std::make_unique<FakeSystemSounds>();
    player = p.get();
    recorder = r.get();
    session = s.get();
    proximity = x.get();
    sounds = o.get();
    d.player = std::move(p);
    d.recorder = std::move(r);
    d.session = std::move(s);
    d.proximity = std::move(x);
    d.sounds = std::move(o);
    return d;
}
