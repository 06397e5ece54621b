#pragma once
// Automatic saves: slots 101..103 in rotation, each remembering the
// situation it was made in; the saves of one situation are numbered from
// the newest (1). The bookkeeping lives in memory only: a game that starts
// or is restored begins with none.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::engine {

constexpr std::uint32_t kFirstAutoSaveSlot = 101;
constexpr std::uint32_t kAutoSaveSlots = 3;
constexpr std::uint32_t kAutoSaveSituations = 3;  // start, choice, mission

struct SAutoSaveEntry {
    std::uint32_t slot;  // 0: empty
    std::uint32_t situation;
    std::uint32_t number;  // 1: the newest of its situation
};

// "開始位置", "選択", "ミッション"; "<invalid>" for any other.
const char* GetAutoSaveSituationName(std::uint32_t situation);
// Writes the next automatic save (asking the player again while writing
// fails) with the working files next to it; 0 or the failure, which leaves
// the bookkeeping as it was.
HRESULT AutoSave(std::uint32_t situation);
// AutoSave, telling the player when it failed; always 0.
HRESULT AutoSaveOrWarn(std::uint32_t situation);
// The entry of the i-th newest save (0: the newest).
std::uint32_t AutoSaveEntryIndex(std::uint32_t i);
// Filled entries from the newest on, 0..3.
std::uint32_t CountAutoSaves();
HRESULT GetAutoSaveEntry(std::uint32_t i, SAutoSaveEntry* out);
void ResetAutoSaveState();
void InitAutoSave();
void ShutdownAutoSave();

}  // namespace talvenia::engine
