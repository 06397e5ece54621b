#pragma once
// A character on the strategy map: its table record with its side, map flag
// word, display name, place, trainee bits and the links of its side's list.
#include <cstdint>

#include "game/data/CharaInfo.h"
#include "game/world/model/SlgPlace.h"

namespace talvenia::game::slg {

namespace charabit {
constexpr std::uint32_t kTraining = 1u << 9;
constexpr std::uint32_t kTrainingDone = 1u << 10;
constexpr std::uint32_t kEnemy = 1u << 30;
}  // namespace charabit

class CSLGCharacter : public CCharaInfo {
public:
    explicit CSLGCharacter(bool enemy = false) : slgFlags(enemy ? charabit::kEnemy : 0) {}
    ~CSLGCharacter() override = default;
    CSLGCharacter(const CSLGCharacter&) = delete;
    CSLGCharacter& operator=(const CSLGCharacter&) = delete;

    std::uint32_t GetFlagsB() override { return slgFlags; }

    int GetCharaNumber() { return static_cast<int>(GetNumber()); }
    bool IsStoryCharacter() { return GetNumber() < 15; }
    const char* GetDisplayName() const { return displayName; }
    void SetDisplayName(const char* text);
    void SetPlaceInfo(CSLGPlace* where);
    void SetLeaderBit(bool on);
    // Bits outside 0-31 name no character and change nothing.
    void SetCharacterBit(bool on, int n);
    bool HasCharacterBits() const { return characterBits != 0; }
    void SetLockBit(bool on);
    void SetHoldBit(bool on);
    void RefillBeastCells();

    void Unlink();
    void InsertBefore(CSLGCharacter* other);
    void Append(CSLGCharacter* other);
    int CountFollowing() const;

    std::uint32_t slgFlags = 0;
    char displayName[kNameCapacity] = {};
    CSLGPlace* place = nullptr;
    std::uint32_t characterBits = 0;
    int slgValue = 0;
    CSLGCharacter* listNext = nullptr;
    CSLGCharacter* listPrev = nullptr;
};

}  // namespace talvenia::game::slg
