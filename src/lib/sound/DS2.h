#pragma once
// The one sound device of the process and the device lock that serialises
// buffer creation and duplication. All state is process-wide; the voices
// (CWave2) derive from this class to reach it.
#include <cstdint>
#include <mutex>

#include "lib/base/HResult.h"
#include "platform/audio/Device.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::lib {

class CDS2 {
public:
    // 1 when the device exists afterwards (at once when it did already), 0
    // when it cannot be made (reported).
    static int Create(platform::WindowHandle window);
    // Releases the device; called at sound shutdown after every voice ended.
    static void Release();
    // 1, or 0 with the failure reported. Flags without kBufferPrimary get
    // kBufferGlobalFocus | kBufferLocSoftware added.
    static int CreateSoundBuffer(audio::BufferPtr* out, std::uint32_t bytes,
                                 const audio::WaveFormat* format, std::uint32_t flags);
    static int CreatePrimaryBuffer(audio::BufferPtr* out);
    // Reports a failure code with its name; hands hr back.
    static HRESULT CheckResult(HRESULT hr);
    static std::uint32_t GetCodecCount();

    // The device, null while sound is not set up (main thread).
    static audio::Device* Device();
    // Buffer creation and duplication hold it; the device lock comes first
    // in the lock order, before any voice lock.
    static std::recursive_mutex& DeviceLock();
};

}  // namespace talvenia::lib
