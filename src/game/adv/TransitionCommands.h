#pragma once
// Transitions from the old screen to the new in 39 styles (command 124, its
// wait 125) and the fades to a colour that leave an empty scene of that
// colour (126, 128, 130). 127, 129 and 131 fail the script.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "game/adv/CommandWorks.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

constexpr std::uint32_t kTransitionEffectCount = 39;

// Effects 10 to 17 wipe at (n x 45 - 540) degrees: -90 to 225.
constexpr float WipeAngle(std::uint32_t effect) {
    return DegreesToRadians(static_cast<float>(effect) * 45.0f - 540.0f);
}

// The transition of an effect number below 39 into slot.
HRESULT StartTransitionEffect(engine::CTaskInfo** slot, engine::CTaskInfo* parent,
                              std::uint32_t effect, std::uint32_t softness, std::uint32_t ms,
                              std::uint32_t drawPriority);

}  // namespace talvenia::AdvPart
