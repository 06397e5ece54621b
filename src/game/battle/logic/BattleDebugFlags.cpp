/*
 * Keeps the developer switches as bits of one word in the battle logic state, so resetting that
 * state clears them too. The victory bit also lives in a one-byte file: loading can only turn it
 * on, and saving writes its present value back. Both return silently when there is no path or the
 * file does not open.
 */
#include "game/battle/logic/BattleDebugFlags.h"

#include "game/battle/logic/BattleLogicState.h"
#include "lib/apputil/UserFile.h"
#include "platform/os/File.h"

namespace talvenia::game::battle {

namespace {

// The joined path, or false when the documents folder gives none.
bool ForceVictoryPath(char (&path)[260]) {
    // Emptied first, because the lookup's own result is ignored and only the first character tells
    // whether a path came back.
    path[0] = '\0';
    (void)lib::GetUserFilePath(nullptr, kForceVictoryFile, path, sizeof path);
    return path[0] != '\0';
}

}  // namespace

std::uint32_t BattleDebugFlags() {
    return BattleLogicState().debugFlags;
}

bool IsForceVictory() {
    return (BattleLogicState().debugFlags & kDebugForceVictory) != 0;
}

void ToggleBattleDebugFlag(std::uint32_t bit) {
    BattleLogicState().debugFlags ^= bit;
}

void ToggleForceVictory() {
    ToggleBattleDebugFlag(kDebugForceVictory);
}

void ResetBattleDebugFlags() {
    BattleLogicState().debugFlags = 0;
}

void LoadForceVictoryFlag() {
    char path[260];
    if (!ForceVictoryPath(path))
        return;
    os::ScopedHandle file(
        os::CreateFile(path, os::kAccessRead, os::kShareRead, os::FileDisposition::OpenExisting));
    if (file.Get() == os::kInvalidFile)
        return;
    std::uint8_t byte = 0;
    std::uint32_t done = 0;
    // An empty file leaves done at 0 and changes nothing; a zero byte does not clear a bit that is
    // already set.
    if (os::ReadFile(file.Get(), &byte, 1, &done) && done == 1 && byte != 0)
        BattleLogicState().debugFlags |= kDebugForceVictory;
}

void SaveForceVictoryFlag() {
    char path[260];
    if (!ForceVictoryPath(path))
        return;
    os::ScopedHandle file(
        os::CreateFile(path, os::kAccessWrite, os::kShareNone, os::FileDisposition::OpenExisting));
    if (file.Get() == os::kInvalidFile)
        return;
    const std::uint8_t byte = IsForceVictory() ? 0xFF : 0;
    std::uint32_t done = 0;
    (void)os::WriteFile(file.Get(), &byte, 1, &done);
}

}  // namespace talvenia::game::battle
