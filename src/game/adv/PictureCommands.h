#pragma once
// The picture side of a story scene: backgrounds and fills (97 to 99), the
// full-screen effects (108 to 123, 268 to 271), transitions and fades (124
// to 131) and character pictures (146, 151 to 153). Each family lists its
// handlers for the command table.
#include <cstdint>
#include <span>

#include "engine/scenario/ScenarioTask.h"
#include "game/adv/CommandSupport.h"
#include "lib/base/HResult.h"

namespace talvenia::AdvPart {

std::span<const SCommandEntry> BackgroundCommandRows();
std::span<const SCommandEntry> EffectCommandRows();
std::span<const SCommandEntry> TransitionCommandRows();
std::span<const SCommandEntry> FigureCommandRows();
// Puts the four families into the command table.
HRESULT RegisterPictureCommands();

// Pictures 1 to this many are marked seen.
constexpr std::uint32_t kSeenPictureCount = 1132;

// Picture 0 deletes bg n; else bg n shows picture n - 1 (marked seen when
// asked and within the flags).
HRESULT SetBackground(std::uint32_t bg, std::uint32_t layer, std::uint32_t priority,
                      std::uint32_t picture, bool markSeen);

// The screen-effect setting's bit 0.
bool ScreenEffectsOn();
// The draw priority of a layer (0 = the filter layer) and a 24-bit priority.
std::uint32_t LayerDrawPriority(std::uint32_t layer, std::uint32_t priority);

// Ends a task at once and empties its slot.
void EndSlotTask(engine::CTaskInfo*& slot);

}  // namespace talvenia::AdvPart
