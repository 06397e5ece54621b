#pragma once
// The pure half of showing a turn: which of the turn flow's entries become
// actions and how they nest, which composition each eso of an actor's
// control file plays, how damage spreads over the hits, and the names of the
// control files.
#include <cstdint>
#include <optional>
#include <string>

#include "game/battle/logic/ActionEntry.h"
#include "lib/base/HResult.h"

namespace talvenia::game::battle {

inline constexpr int kMaxActions = 13;
inline constexpr int kMaxShownTargets = kMaxTargets + 1;  // and a vanished actor
inline constexpr int kMaxHits = 64;
inline constexpr int kNestingLevels = 7;
inline constexpr int kSetUpPosition = 3;

struct SBattleAnimeTarget {
    std::int32_t place = 0;
    // The record's own place: on a single side the position it names, though
    // it is shown at the first.
    std::int32_t orgPlace = 0;
    std::int32_t flags = 0;
    std::int32_t value = 0;
    std::int32_t reverse = 0;
    std::int32_t reaction = 0;  // EReaction
    std::int32_t hitDamage[kMaxHits] = {};
};

struct SBattleAnimeAction {
    SActionEntry entry;
    std::int32_t timing = 0;
    std::int32_t nesting = 0;
    std::int32_t side = 0;
    std::int32_t position = 0;
    std::int32_t orgPosition = 0;
    std::int32_t targetCount = 0;
    SBattleAnimeTarget targets[kMaxShownTargets];
    std::int32_t selfTotal = 0;
    std::int32_t selfHit[kMaxHits] = {};
    std::int32_t hit = 0;
    std::int32_t hitCount = 0;
    std::int32_t reaction = 0;  // ReactionMode
    bool chant = false;
    bool setUp = false;
    bool resolved = false;    // places and targets taken from the sides
    bool lineShown = false;   // the line after the first hit is given
    bool finalShown = false;  // the last hit (or the whole damage) is shown
    // An earlier action of the section had the same entry place: its actor
    // does not play its opening again.
    bool placeShownBefore = false;
};

// Stores a turn's entries as actions: defender entries dropped, a chant
// followed at once by its activation shown once. Refused (E_INVALIDARG,
// nothing stored): a null list with a count, a mode outside 0..9, a count
// above 13, or a shown entry with more than 8 targets or a position outside
// 1..4.
HRESULT StoreBattleActions(const SActionEntry* entries, std::int32_t count, std::int32_t mode,
                           SBattleAnimeAction (&actions)[kMaxActions], std::int32_t* stored);

// Composition section names of the positions, of the two rows and of the
// skill colours.
const char* PositionSection(std::int32_t position);
// Attribute 1..5; null outside.
const char* ColourName(std::int32_t attribute);

enum class CompositionWarning : std::uint8_t { None, Role, ActionRole, OutputNotWide };

struct SCompositionChoice {
    std::int32_t kind = 0;      // 1 attack skill, 2 support skill, 0 other
    bool actorOnSetUp = false;  // the actor stands on the set-up place
    bool setUp = false;         // a set-up skill
    std::int32_t role = 0;      // the first target's position (0..3)
    std::int32_t actionRole = 0;
    bool wide = false;
    std::int32_t attribute = 0;
};

// The composition eso index plays instead of current; none keeps it.
std::optional<std::string> SelectCompositionName(const SCompositionChoice& c, int eso,
                                                 const std::string& current,
                                                 CompositionWarning* warning);

// How an action's targets react: 0 not at all, 1 a clean hit or a
// vanish, 2 a defended attack, 3 a recovery or revival, 4 a plain hit.
std::int32_t ReactionMode(const SActionEntry& e, bool chant, bool setUp, std::int32_t skillType,
                          std::uint32_t skillFlags);

// What a target plays when it is hit: the damage file, the defence skill's
// animation (the defender covered it), or nothing (the actor's own side, the
// set-up place, a recovery).
enum EReaction : std::int32_t { kReactNone = 0, kReactDamage = 1, kReactDefence = 2 };
EReaction TargetReaction(std::int32_t mode, std::int32_t targetFlags, bool actorSide,
                         bool setUpPlace);

// Spreads total over hits (1..64): each the truncated share, the last also
// the remainder.
void SplitDamage(std::int32_t total, std::int32_t hits, std::int32_t (&perHit)[kMaxHits]);
// Shown hit points after a hit of d: within 0..maxHp.
std::int32_t LowerHitPoints(std::int32_t hitPoints, std::int32_t d, std::int32_t maxHp);

// "<root>Info020\<prefix>_<name>.CD".
HRESULT ControlFileName(const char* root, const char* prefix, const char* name, std::string* out);
// The prefix of a character's control files: its god beast record in three
// digits; one without (0) plays those of "001".
std::string AnimationPrefix(std::uint32_t record);
// The path with its file name replaced by the fallback file; none when the
// path has no folder or already names the fallback (a second read would
// fail the same way).
std::optional<std::string> FallbackControlFile(const std::string& path);
// "001_攻撃1.cd" in code page 932.
const char* FallbackControlFileName();

}  // namespace talvenia::game::battle
