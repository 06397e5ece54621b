#include <SDL.h>

#include "platform/audio/Device.h"
#include "platform/audio/Output.h"

namespace talvenia::audio {
namespace {

constexpr Uint16 kCallbackFrames = 1024;

class SdlOutput : public Output {
public:
    explicit SdlOutput(SDL_AudioDeviceID id) : id_(id) {}
    ~SdlOutput() override {
        // Returns once the callback has left, so the device outlives it.
        SDL_CloseAudioDevice(id_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    SDL_AudioDeviceID id_;
};

void Callback(void* user, Uint8* stream, int bytes) {
    static_cast<Device*>(user)->Mix(reinterpret_cast<std::int16_t*>(stream),
                                    static_cast<std::uint32_t>(bytes) / 4);
}

}  // namespace

std::unique_ptr<Output> OpenSdlOutput(Device* device, Result* result) {
    *result = kNoDriver;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return nullptr;
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = kCallbackFrames;
    want.callback = &Callback;
    want.userdata = device;
    SDL_AudioSpec have{};
    // SDL converts when the hardware wants another format.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    auto output = std::make_unique<SdlOutput>(id);
    SDL_PauseAudioDevice(id, 0);
    *result = kOk;
    return output;
}

std::uint32_t SdlPlaybackDeviceCount() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return 0;
    const int n = SDL_GetNumAudioDevices(0);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // -1: the driver cannot list its devices, but the default one plays.
    return n < 0 ? 1u : static_cast<std::uint32_t>(n);
}

}  // namespace talvenia::audio
