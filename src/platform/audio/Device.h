#pragma once
// The sound device: it makes the buffers and mixes every playing one into a
// single 16-bit stereo output at 44.1 kHz. The output is an SDL audio device
// (mixing in SDL's callback thread) or the null output, whose clock moves
// only when AdvanceClock or AdvanceFrames is called and which can keep what
// it mixed or write it to a WAVE file. Devices are made by CreateDevice
// (AudioSystem.h).
//
// Locks: the device's one lock guards every buffer's state and frames; the
// events' lock comes after it. Nothing here calls out while holding a lock
// except the unlock observer.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "platform/audio/Buffer.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::audio {

struct BufferDesc {
    std::uint32_t flags = 0;
    std::uint32_t bytes = 0;
    const WaveFormat* format = nullptr;
};

struct NullDeviceOptions {
    // What PlaybackDeviceCount reports while the null backend is selected.
    std::uint32_t deviceCount = 1;
    // TakeMix hands out what was mixed since the last take.
    bool keepMix = false;
    // When set, the whole mix is written there as a WAVE file.
    std::string captureFile;
    // Before signalling a notification whose last signal no waiter has
    // taken yet, the clock waits this long for it to be taken, so a play
    // thread sees every notification of a clock that is moved faster than
    // real time. 0: no waiting (signals may merge).
    std::uint32_t handshakeMs = 2000;
};

enum class Backend { Sdl, Null, None };

class Output;

class Device {
public:
    // kNoDriver when the output cannot be opened (always for Backend::None).
    static Result Create(Backend backend, const NullDeviceOptions& options,
                         std::shared_ptr<Device>* out);

    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;
    ~Device();

    Result SetCooperativeLevel(platform::WindowHandle window, std::uint32_t level);
    // A primary buffer takes 0 bytes and no format; a secondary buffer a
    // 16-bit PCM format of 1 or 2 channels and 100..200000 Hz (else
    // kBadFormat) and a size of whole frames (else kInvalidArg).
    Result CreateSoundBuffer(const BufferDesc& desc, BufferPtr* out);
    Result DuplicateSoundBuffer(const BufferPtr& source, BufferPtr* out);

    // Mixes frames of interleaved stereo output (a null out moves only the
    // cursors) and signals the events of the notifications passed; with
    // deferred, they are handed out there for the caller to signal instead.
    void Mix(std::int16_t* out, std::uint32_t frames, std::vector<EventPtr>* deferred = nullptr);

    // The null output's clock; nothing happens on an SDL device.
    bool HasManualClock() const { return output_ == nullptr; }
    void AdvanceClock(std::uint32_t milliseconds);
    void AdvanceFrames(std::uint32_t frames);
    // With keepMix: the interleaved frames mixed since the last take.
    std::vector<std::int16_t> TakeMix();
    // Frames the null clock has mixed.
    std::uint64_t FramesMixed() const { return framesMixed_; }

    // Called with every write that reaches a buffer at Unlock.
    void SetUnlockObserver(UnlockObserver observer);

private:
    Device(std::shared_ptr<DeviceCore> core, NullDeviceOptions options);
    void WriteCapture(const std::int16_t* frames, std::uint32_t count);
    void CloseCapture();

    std::shared_ptr<DeviceCore> core_;
    NullDeviceOptions options_;
    std::unique_ptr<Output> output_;
    platform::WindowHandle window_ = nullptr;
    std::uint32_t level_ = 0;
    // The null clock (its caller's thread only).
    std::uint32_t carry_ = 0;  // milliseconds x 44100 not yet a whole frame
    std::uint64_t framesMixed_ = 0;
    std::vector<std::int16_t> chunk_;
    std::vector<std::int16_t> kept_;
    std::vector<EventPtr> fired_;
    std::FILE* capture_ = nullptr;
    std::uint64_t captureBytes_ = 0;
};

}  // namespace talvenia::audio
