/*
 * Opens the pads of a system into a fixed array that owns them; entries below count_ are non-null,
 * and the pointers GetDevice hands out last until the next Init or Release.
 */
#include "lib/input/DI.h"

#include "lib/report/Report.h"

namespace talvenia::lib {

CDI::~CDI() {
    Release();
}

HRESULT CDI::Init(input::IGamePadSystem* system) {
    // Runs before the null check, so a refused Init also leaves the set empty.
    Release();
    if (!system)
        return ReportErrorHr(SRCLOC, E_POINTER);
    system_ = system;
    const std::uint32_t n = system->Count();
    for (std::uint32_t i = 0; i < n && count_ < kMaxDevices; ++i) {
        std::unique_ptr<input::IGamePad> pad = system->Open(i);
        if (!pad) {
            Report(SRCLOC, ReportLevel::Error, "error");
            // The pads opened so far stay in the set and Init still returns S_OK.
            break;
        }
        Report(SRCLOC, ReportLevel::Information,
               "InstName=\"%s\"\nProductName=\"%s\"\nDeviceType=0x%08x", pad->InstanceName(),
               pad->ProductName(), pad->DeviceType());
        devices_[count_++] = std::move(pad);
    }
    return S_OK;
}

input::IGamePad* CDI::GetDevice(std::uint32_t index) const {
    if (index >= count_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return devices_[index].get();
}

void CDI::Release() {
    for (auto& d : devices_)
        d.reset();
    count_ = 0;
    system_ = nullptr;
}

}  // namespace talvenia::lib
