/*
 * Implements the plug-in modules that run on a sound object, above all the fade, which drives its
 * owner's volume from frame to frame. A creator function both makes and destroys a module type,
 * and Release goes back through the creator stored in the module. Start puts a fade at its begin
 * volume, each Update then moves it on, and the kEnded flag tells the owning object to drop it.
 */
#include "engine/sound/SndModule.h"

#include <cstdio>
#include <new>

#include "engine/sound/SndObject.h"
#include "lib/file/CrcIo.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvSound {

namespace {

template <class T>
CSndModule* Create(CSndModule* module) {
    if (module == nullptr)
        return new (std::nothrow) T();
    delete module;
    return nullptr;
}

}  // namespace

bool CSndModule::Update(std::uint32_t) {
    return true;
}

// The stored creator is cleared before the call because that call deletes this module; no member
// may be touched afterwards. Without a stored creator nothing happens.
void CSndModule::Release() {
    if (release_ == nullptr)
        return;
    const SndModuleCreator release = release_;
    release_ = nullptr;
    (void)release(this);  // destroys: always null
}

HRESULT CSndModule_FX_Fade::ReadParams(const std::uint8_t** cursor, std::uint32_t* remaining,
                                       std::uint16_t* crc) {
    const lib::SCrcField fields[] = {{&begin_, 4}, {&end_, 4}, {&time_, 4}, {&fadeFlags_, 4}};
    if (!lib::ReadFieldsFromBuffer(fields, 4, cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CSndModule_FX_Fade::WriteParams(std::uint8_t** cursor, std::uint32_t* remaining,
                                        std::uint16_t* crc) const {
    // The field table holds writable pointers and this method is const, so copies are written.
    // Their order must match ReadParams.
    std::int32_t begin = begin_, end = end_;
    std::uint32_t time = time_, flags = fadeFlags_;
    const lib::SCrcField fields[] = {{&begin, 4}, {&end, 4}, {&time, 4}, {&flags, 4}};
    if (!lib::WriteFieldsToBuffer(fields, 4, cursor, remaining, crc))
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CSndModule_FX_Fade::Start() {
    if (GetOwner() == nullptr)
        return ReportHr(HR_NOT_READY, SRCLOC, ReportLevel::Error, "error");
    progress_ = 0;
    // Clears kEnded too, so a started fade runs its whole time again.
    flags_ = 0;
    (void)GetOwner()->SetVolume(begin_);  // reports its own failure
    return S_OK;
}

bool CSndModule_FX_Fade::GetDescription(char* buffer, std::size_t size) const {
    if (buffer == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    std::snprintf(buffer, size, "Begin=%d, End=%d, Time=%u, Progress=%u", begin_, end_, time_,
                  progress_);
    return true;
}

bool CSndModule_FX_Fade::Update(std::uint32_t elapsedMs) {
    CSndObject* owner = GetOwner();
    if (owner == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const std::uint32_t a = progress_ + elapsedMs;
    // A time of 0 never gets in here, so the division is safe from zero and the first update goes
    // straight to the end volume.
    if (a < time_) {
        progress_ = a;
        // Progress as a fraction of 256: begin 256, end 0, time 1000 and a = 250 give f = 64, a
        // step of -16384 and volume 192.
        const std::uint32_t f = (a * 256u) / time_;
        // Begin and end come from saves unchecked: the difference and the
        // product need 64 bits, and the result lies between the two.
        const std::int64_t step = std::int64_t{f} * (std::int64_t{end_} - begin_);
        (void)owner->SetVolume(static_cast<std::int32_t>(begin_ + (step >> 8)));
        return true;
    }
    (void)owner->SetVolume(end_);
    flags_ |= kEnded;
    if ((fadeFlags_ & kStopsObject) != 0)
        (void)owner->Stop(false);  // reports its own failure
    return true;
}

CSndModule* CreateNullModule(CSndModule* module) {
    return Create<CSndModule_Null>(module);
}

CSndModule* CreateFadeModule(CSndModule* module) {
    return Create<CSndModule_FX_Fade>(module);
}

}  // namespace talvenia::engine::AdvSound
