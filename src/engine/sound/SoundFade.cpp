/*
 * Starts volume fades by attaching a fade module to a sound object under a single slot key. Fading
 * in and fading out both go through StartSoundFade, which passes the module its settings as the
 * byte block ReadParams takes, then starts it. A sound counts as fading for as long as a module
 * sits in that slot.
 */
#include "engine/sound/SoundFade.h"

#include "engine/sound/SndManager.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"

namespace talvenia::engine::AdvSound {

HRESULT StartSoundFade(CSndManager* manager, CSndObject* object, std::uint32_t timeMs,
                       std::int32_t target, bool stopAtEnd) {
    if (manager == nullptr || object == nullptr || timeMs == 0)
        return ReportHr(E_INVALIDARG, SRCLOC, ReportLevel::Error, "error");
    // From here on, a failure to create or attach the new module leaves the object without a fade.
    object->DetachModuleByKey(kFadeSlot);
    CSndModule* module = manager->CreateModule(kFadeModuleType);
    if (module == nullptr)
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    if (object->AttachModule(kFadeSlot, module) == nullptr) {
        // The object did not take the module, so it is still this function's to release.
        module->Release();
        return ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error");
    }
    // Four little-endian words, in order: a fade-out over 500 ms from volume 256 is 256, 0, 500,
    // 1.
    std::uint8_t params[CSndModule_FX_Fade::kSavedBytes];
    lib::WriteU32LE(params, static_cast<std::uint32_t>(object->GetVolume()));
    lib::WriteU32LE(params + 4, static_cast<std::uint32_t>(target));
    lib::WriteU32LE(params + 8, timeMs);
    lib::WriteU32LE(params + 12, stopAtEnd ? 1u : 0u);
    const std::uint8_t* cursor = params;
    std::uint32_t remaining = sizeof params;
    // ReadParams takes a running CRC; the result is not compared here.
    std::uint16_t crc = 0;
    if (const HRESULT hr = module->ReadParams(&cursor, &remaining, &crc); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    if (const HRESULT hr = module->Start(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

HRESULT FadeInSound(CSndManager* manager, CSndObject* object, std::uint32_t timeMs) {
    return StartSoundFade(manager, object, timeMs, CSndObject::kUnity, false);
}

HRESULT FadeOutSound(CSndManager* manager, CSndObject* object, std::uint32_t timeMs) {
    return StartSoundFade(manager, object, timeMs, 0, true);
}

bool IsSoundFading(CSndManager* manager, CSndObject* object) {
    if (manager == nullptr || object == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    return object->FindModule(kFadeSlot) != nullptr;
}

}  // namespace talvenia::engine::AdvSound
