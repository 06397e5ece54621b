#pragma once
// The set of attached game pads: up to 16, opened from a pad system at Init
// and kept until Release.
#include <cstdint>
#include <memory>

#include "lib/base/HResult.h"
#include "platform/input/GamePad.h"

namespace talvenia::lib {

class CDI {
public:
    static constexpr std::uint32_t kMaxDevices = 16;

    CDI() = default;
    virtual ~CDI();
    CDI(const CDI&) = delete;
    CDI& operator=(const CDI&) = delete;

    // Releases, then opens the system's pads in order; a pad that cannot be
    // opened ends the enumeration. E_POINTER for a null system.
    HRESULT Init(input::IGamePadSystem* system);
    std::uint32_t GetDeviceCount() const { return count_; }
    // Null, with a report, for an index not below the count.
    input::IGamePad* GetDevice(std::uint32_t index) const;
    void Release();

private:
    input::IGamePadSystem* system_ = nullptr;
    std::unique_ptr<input::IGamePad> devices_[kMaxDevices];
    std::uint32_t count_ = 0;
};

}  // namespace talvenia::lib
