/*
 * Holds plain data without behaviour: an entry describes one action, with a record for each target
 * and one for the acting side itself. ReplayActivation reads the entry back to repeat the results
 * without working them out again.
 */
#pragma once
// What the timing flow records of one phase for the presentation to play.
#include <cstdint>

namespace talvenia::game::battle {

enum EntryKind : std::uint8_t {
    kEntryEnd = 0,
    kEntryDiscarded = 1,
    kEntryChant = 2,
    kEntryActivation = 3,
    kEntryDefence = 4,
};

// Target record flags.
namespace targetbit {
inline constexpr std::int32_t kOffence = 1;
inline constexpr std::int32_t kCovered = 2;
inline constexpr std::int32_t kValue = 4;
inline constexpr std::int32_t kBlocked = 8;
inline constexpr std::int32_t kCleanHit = 16;
inline constexpr std::int32_t kVanished = 32;
inline constexpr std::int32_t kReversed = 64;
inline constexpr std::int32_t kPierced = 128;
}  // namespace targetbit

inline constexpr int kMaxTargets = 8;
inline constexpr int kMaxEntries = 13;

// The position counts within one side, and kOffence in flags tells which side, so neither is
// enough alone to find the character.
struct STargetRecord {
    std::int32_t flags = 0;
    std::int32_t position = 0;
    std::int32_t value = 0;  // damage positive, healing negative
    std::int32_t counter = 0;
    std::int32_t reverse = 0;
    std::int32_t manaShare = 0;
};

struct SActionEntry {
    std::uint8_t kind = kEntryEnd;
    std::uint8_t offence = 1;
    std::uint8_t position = 0;
    std::uint8_t defended = 0;
    // Only this many records from the start of targets are in use; readers also cap it at
    // kMaxTargets.
    std::uint8_t targetCount = 0;
    STargetRecord targets[kMaxTargets];
    STargetRecord self;
    std::int32_t hpCost = 0;
    // Bit 8 cancels the set-up of the other side and bit 4 that of the actor's own side.
    std::int32_t setUpCancel = 0;
    std::uint8_t ownPoolChange = 0;
    std::uint8_t otherPoolChange = 0;
};

}  // namespace talvenia::game::battle
