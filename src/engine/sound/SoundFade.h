#pragma once
// Volume fades of sound objects: one fade module in slot key 1 of the
// object, which moves its volume from where it is now to a target over a
// time and can stop the sound at the end. A new fade replaces a running one
// and starts at the current volume, so fades chain without jumps.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::engine::AdvSound {

class CSndManager;
class CSndObject;

constexpr std::uint32_t kFadeSlot = 1;

// E_INVALIDARG for a null argument or a time of 0 (the running fade stays).
HRESULT StartSoundFade(CSndManager* manager, CSndObject* object, std::uint32_t timeMs,
                       std::int32_t target, bool stopAtEnd);
HRESULT FadeInSound(CSndManager* manager, CSndObject* object, std::uint32_t timeMs);
HRESULT FadeOutSound(CSndManager* manager, CSndObject* object, std::uint32_t timeMs);
bool IsSoundFading(CSndManager* manager, CSndObject* object);

}  // namespace talvenia::engine::AdvSound
