#pragma once

#include "platform/media/mediamodule.h"

// The media module for tests (hand it to MediaLibrary::replaceModule): it records what it was
// asked, and its devices report only when the test says so.
class FakeMediaModule final : public MediaModule
{
public:
    class Output final : public AudioOutput
    {
    public:
        Output(FakeMediaModule *owner, AudioOutputSetup setup)
            : setup(std::move(setup))
            , m_owner(owner)
        {
            m_owner->output = this;
            ++m_owner->liveOutputs;
        }
        ~Output() override
        {
            --m_owner->liveOutputs;
            if (m_owner->output == this)
                m_owner->output = nullptr;
        }
        void end(bool played) { std::exchange(setup.ended, nullptr)(played); }

        AudioOutputSetup setup;

    private:
        FakeMediaModule *m_owner;
    };

    class Input final : public AudioInput
    {
    public:
        Input(FakeMediaModule *owner, AudioInputSetup setup)
            : setup(std::move(setup))
            , m_owner(owner)
        {
            m_owner->input = this;
        }
        ~Input() override
        {
            if (m_owner->input == this)
                m_owner->input = nullptr;
        }
        void deliver(const QByteArray &samples)
        {
            m_pending += samples;
            setup.readyRead();
        }
        QByteArray readAll() override { return std::exchange(m_pending, {}); }

        AudioInputSetup setup;

    private:
        FakeMediaModule *m_owner;
        QByteArray m_pending;
    };

    class Feed final : public CameraFeed
    {
    public:
        Feed(FakeMediaModule *owner, CameraFeedSetup setup)
            : setup(std::move(setup))
            , m_owner(owner)
        {
            m_owner->feed = this;
        }
        ~Feed() override
        {
            if (m_owner->feed == this)
                m_owner->feed = nullptr;
        }
        void start() override { running = true; }
        void stop() override { running = false; }
        bool isReadyForCapture() const override { return readyForCapture; }
        void capture() override { ++captures; }
        bool startRecording(const QString &path) override
        {
            if (!canRecord)
                return false;
            recordingPath = path;
            return true;
        }
        void stopRecording() override { ++recordingStops; }

        bool running = false;
        bool readyForCapture = false;
        int captures = 0;
        bool canRecord = true; // false: the camera cannot record
        QString recordingPath; // of the last startRecording()
        int recordingStops = 0;
        CameraFeedSetup setup;

    private:
        FakeMediaModule *m_owner;
    };

    bool audioWorks = true; // false: the devices refuse to start
    QList<CameraInfo> cameraList;
    QList<QUrl> sounds; // every sound effect played
    Output *output = nullptr; // the one playing
    int liveOutputs = 0;
    Input *input = nullptr; // the one recording
    Feed *feed = nullptr; // the open camera

    std::unique_ptr<AudioOutput> play(const AudioOutputSetup &setup, QString *error) override
    {
        if (!audioWorks)
            return refuse(error);
        return std::make_unique<Output>(this, setup);
    }
    std::unique_ptr<AudioInput> record(const AudioInputSetup &setup, QString *error) override
    {
        if (!audioWorks)
            return refuse(error);
        return std::make_unique<Input>(this, setup);
    }
    bool hasAudioOutput() const override { return audioWorks; }
    std::unique_ptr<SoundEffect> createSoundEffect() override
    {
        return std::make_unique<Sound>(this);
    }
    QList<CameraInfo> cameras() const override { return cameraList; }
    std::unique_ptr<CameraFeed> openCamera(const CameraFeedSetup &setup) override
    {
        for (const CameraInfo &camera : cameraList) {
            if (camera.id == setup.cameraId)
                return std::make_unique<Feed>(this, setup);
        }
        return nullptr;
    }

private:
    class Sound final : public SoundEffect
    {
    public:
        explicit Sound(FakeMediaModule *owner)
            : m_owner(owner)
        { }
        void play(const QUrl &source) override { m_owner->sounds << source; }

    private:
        FakeMediaModule *m_owner;
    };

    static std::nullptr_t refuse(QString *error)
    {
        *error = QStringLiteral("no device");
        return nullptr;
    }
};
