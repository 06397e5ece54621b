/*
 * Holds one audio device for the process and creates sound buffers on it, all under one recursive
 * lock. A buffer can be made only between a successful Create and Release. Failure codes pass
 * through CheckResult, which reports them, and the callers reduce them to 1 or 0.
 */
#include "lib/sound/DS2.h"

#include <memory>

#include "lib/report/Report.h"
#include "platform/audio/AudioSystem.h"

namespace talvenia::lib {
namespace {

// Does not lock by itself: its callers hold DeviceLock() while they touch the pointer.
std::shared_ptr<audio::Device>& TheDevice() {
    static std::shared_ptr<audio::Device> device;
    return device;
}

}  // namespace

std::recursive_mutex& CDS2::DeviceLock() {
    static std::recursive_mutex lock;
    return lock;
}

// The raw pointer does not keep the device alive, so it must not be used past Release.
audio::Device* CDS2::Device() {
    std::lock_guard guard(DeviceLock());
    return TheDevice().get();
}

int CDS2::Create(platform::WindowHandle window) {
    std::lock_guard guard(DeviceLock());
    if (TheDevice() != nullptr)
        return 1;
    // Stored in the shared pointer only after both steps succeed, so a failed Create leaves it
    // null and a later call can try again.
    std::shared_ptr<audio::Device> device;
    if (Failed(CheckResult(audio::CreateDevice(&device))))
        return 0;
    if (Failed(CheckResult(device->SetCooperativeLevel(window, audio::kLevelPriority))))
        return 0;
    TheDevice() = std::move(device);
    return 1;
}

void CDS2::Release() {
    std::shared_ptr<audio::Device> device;
    {
        std::lock_guard guard(DeviceLock());
        device.swap(TheDevice());
    }
    // Closing the output waits for its thread: outside the lock.
    device.reset();
}

int CDS2::CreateSoundBuffer(audio::BufferPtr* out, std::uint32_t bytes,
                            const audio::WaveFormat* format, std::uint32_t flags) {
    if (!(flags & audio::kBufferPrimary))
        flags |= audio::kBufferGlobalFocus | audio::kBufferLocSoftware;
    std::lock_guard guard(DeviceLock());
    if (TheDevice() == nullptr) {
        ReportHResultError(SRCLOC, audio::kNoDriver);
        return 0;
    }
    const audio::BufferDesc desc{flags, bytes, format};
    return Failed(CheckResult(TheDevice()->CreateSoundBuffer(desc, out))) ? 0 : 1;
}

int CDS2::CreatePrimaryBuffer(audio::BufferPtr* out) {
    return CreateSoundBuffer(out, 0, nullptr, audio::kBufferPrimary);
}

HRESULT CDS2::CheckResult(HRESULT hr) {
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

std::uint32_t CDS2::GetCodecCount() {
    return audio::CodecCount();
}

}  // namespace talvenia::lib
