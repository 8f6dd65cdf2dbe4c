/*
 * Implements the module's MediaModule by handing each call to ModuleAudio or ModuleCamera. The
 * object is exported through the one C entry point that the app looks up by name.
 */
#include "platform/media/module/moduleaudio.h"
#include "platform/media/module/modulecamera.h"

namespace {

class Module final : public MediaModule
{
public:
    std::unique_ptr<AudioOutput> play(const AudioOutputSetup &setup, QString *error) override
    {
        return ModuleAudio::play(setup, error);
    }
    std::unique_ptr<AudioInput> record(const AudioInputSetup &setup, QString *error) override
    {
        return ModuleAudio::record(setup, error);
    }
    bool hasAudioOutput() const override { return ModuleAudio::hasOutput(); }
    std::unique_ptr<SoundEffect> createSoundEffect() override
    {
        return ModuleAudio::createSoundEffect();
    }
    QList<CameraInfo> cameras() const override { return ModuleCamera::cameras(); }
    std::unique_ptr<CameraFeed> openCamera(const CameraFeedSetup &setup) override
    {
        return ModuleCamera::open(setup);
    }
};

} // namespace

// extern "C" keeps the symbol's name unmangled so it matches kMediaModuleEntry. The static is made
// on the first call and lives until the process ends.
extern "C" Q_DECL_EXPORT MediaModule *zhituMediaModule()
{
    static Module module;
    return &module;
}
