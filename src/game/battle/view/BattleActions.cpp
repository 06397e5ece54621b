/*
 * Turns battle entries into what the view plays, without keeping state between calls.
 * StoreBattleActions filters a turn's entries and gives each stored action its nesting and timing.
 * For an action, SelectCompositionName picks the section to play, ReactionMode sums up the result
 * for the whole action, and TargetReaction narrows that mode to one target. The remaining
 * functions split damage over hits, clamp hit points and build control file names, with a fallback
 * name.
 */
#include "game/battle/view/BattleActions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/text/Cp932.h"

namespace talvenia::game::battle {

namespace {

// Entries of other kinds are never stored, so their position and target count go unchecked.
bool Shown(const SActionEntry& e) {
    return e.kind == kEntryDiscarded || e.kind == kEntryChant || e.kind == kEntryActivation;
}

// The masks keep both indexes inside the table whatever the arguments are.
const char* RowSection(int row, std::int32_t position) {
    static const char* const rows[2][4] = {
        {text::Cp932("06_オールラウンダー_中"), text::Cp932("05_オールラウンダー_奥"),
         text::Cp932("07_オールラウンダー_前"), text::Cp932("13_上")},
        {text::Cp932("10_サポーター_中"), text::Cp932("09_サポーター_奥"),
         text::Cp932("11_サポーター_前"), text::Cp932("13_上")}};
    return rows[row & 1][position & 3];
}

const char* WholeSideSection(int row) {
    return row == 0 ? text::Cp932("08_オールラウンダー_出力") : text::Cp932("12_サポーター_出力");
}

bool Is(const std::string& name, const char* cp932) {
    return name == cp932;
}

}  // namespace

HRESULT StoreBattleActions(const SActionEntry* entries, std::int32_t count, std::int32_t mode,
                           SBattleAnimeAction (&actions)[kMaxActions], std::int32_t* stored) {
    if ((count > 0 && entries == nullptr) || mode < 0 || mode >= 10 || count > kMaxActions)
        return E_INVALIDARG;
    // The whole list is checked before the first write, so a refused call leaves actions and
    // stored as they were.
    for (std::int32_t i = 0; i < count; ++i) {
        const SActionEntry& e = entries[i];
        if (Shown(e) && (e.position < 1 || e.position > 4 || e.targetCount > kMaxTargets))
            return E_INVALIDARG;
    }
    std::int32_t n = 0;
    std::int32_t nesting = 0;
    // Starts as a kind that is not a chant, so an activation at the head of the list is stored by
    // itself.
    std::uint8_t previous = kEntryEnd;
    SBattleAnimeAction* last = nullptr;
    const auto store = [&](const SActionEntry& e, std::int32_t level) {
        SBattleAnimeAction& a = actions[n++];
        a = SBattleAnimeAction{};
        a.entry = e;
        a.nesting = level;
        last = &a;
    };
    for (std::int32_t i = 0; i < count; ++i) {
        const SActionEntry& e = entries[i];
        // This also skips the update of previous, so a defence between a chant and its activation
        // does not break the pair.
        if (e.position == 2)
            continue;  // a defence is shown inside the activation it answers
        switch (e.kind) {
            case kEntryDiscarded:
                nesting = nesting > 0 ? nesting - 1 : 0;
                store(e, nesting);
                break;
            case kEntryChant:
                store(e, nesting);
                // The snapshots hold seven levels.
                if (nesting < kNestingLevels - 1)
                    ++nesting;
                break;
            case kEntryActivation:
                nesting = nesting > 0 ? nesting - 1 : 0;
                // The activation takes over the chant's slot and level. From nesting 0, the chant
                // is stored at level 0 and raises nesting to 1; the activation lowers it to 0 and
                // overwrites that slot at level 0. With another chant between them, the outer
                // chant stays as an action of its own, and its activation is stored later.
                if (previous == kEntryChant && last != nullptr) {
                    const std::int32_t level = last->nesting;
                    --n;
                    store(e, level);
                } else {
                    store(e, nesting);
                }
                break;
            default:
                break;
        }
        previous = e.kind;
    }
    for (std::int32_t i = 0; i < n; ++i) {
        SBattleAnimeAction& a = actions[i];
        a.chant = a.entry.kind == kEntryChant;
        // Position 4 wins over nesting: a nested entry at position 4 gets 9, other nested ones 4,
        // and unnested ones the caller's mode.
        a.timing = a.entry.position == 4 ? 9 : a.nesting > 0 ? 4 : mode;
    }
    *stored = n;
    return S_OK;
}

const char* PositionSection(std::int32_t position) {
    static const char* const sections[4] = {text::Cp932("03_中"), text::Cp932("02_奥"),
                                            text::Cp932("04_前"), text::Cp932("13_上")};
    return position >= 0 && position < 4 ? sections[position] : nullptr;
}

const char* ColourName(std::int32_t attribute) {
    static const char* const colours[5] = {text::Cp932("白"), text::Cp932("青"), text::Cp932("赤"),
                                           text::Cp932("緑"), text::Cp932("黒")};
    return attribute >= 1 && attribute <= 5 ? colours[attribute - 1] : nullptr;
}

// The cases are tried in order and the first match decides. An empty result means the current
// section goes on playing. role and actionRole are brought into 0..3 before use, so
// PositionSection never hands a null pointer to std::string here.
std::optional<std::string> SelectCompositionName(const SCompositionChoice& c, int eso,
                                                 const std::string& current,
                                                 CompositionWarning* warning) {
    *warning = CompositionWarning::None;
    std::int32_t role = c.role;
    if (role < 0 || role >= 4) {
        *warning = CompositionWarning::Role;
        role = 0;
    }
    const bool output = Is(current, text::Cp932("出力"));
    // The output section is kept even when the choice is not wide; only the warning differs.
    const auto keepOutput = [&]() -> std::optional<std::string> {
        if (!c.wide)
            *warning = CompositionWarning::OutputNotWide;
        return std::nullopt;
    };
    if (c.kind == 1) {
        if (Is(current, text::Cp932("01_始")))
            return std::nullopt;
        if (output)
            return keepOutput();
        return std::string(PositionSection(role));
    }
    if (c.actorOnSetUp) {
        if (eso < 2)
            return std::nullopt;
        if (output)
            return keepOutput();
        return std::string(PositionSection(role));
    }
    std::int32_t actionRole = c.actionRole;
    if (actionRole < 0 || actionRole >= 4) {
        // Replaces a Role warning set above. From eso 2 on, the same fallback to 0 is silent.
        if (eso < 2)
            *warning = CompositionWarning::ActionRole;
        actionRole = 0;
    }
    if (eso < 2)
        return std::string(PositionSection(actionRole));
    // For actionRole 0 and attribute 3 the name is "03_中_赤". An attribute outside 1..5 keeps the
    // current section.
    if (c.setUp) {
        const char* colour = ColourName(c.attribute);
        if (colour == nullptr)
            return std::nullopt;
        return std::string(PositionSection(actionRole)) + "_" + colour;
    }
    if (output)
        return keepOutput();
    // Once a plain position section plays, later esos stay with position sections, so the rows
    // below are reached only from other sections.
    if (Is(current, text::Cp932("03_中")) || Is(current, text::Cp932("02_奥")) ||
        Is(current, text::Cp932("04_前")))
        return std::string(PositionSection(role));
    const int row = actionRole == 2 ? 1 : 0;
    return std::string(c.wide ? WholeSideSection(row) : RowSection(row, role));
}

// The order of the tests matters: a defended entry gives 2 even if the skill also recovers, unless
// it is a support skill. One target with a clean hit or vanish bit makes the whole action 1.
std::int32_t ReactionMode(const SActionEntry& e, bool chant, bool setUp, std::int32_t skillType,
                          std::uint32_t skillFlags) {
    constexpr std::uint32_t kRecovery = 0x4, kRevival = 0x80000;
    constexpr std::int32_t kSupportSkill = 3;
    if (chant || setUp)
        return 0;
    if (e.defended != 0 && skillType != kSupportSkill)
        return 2;
    if ((skillFlags & (kRecovery | kRevival)) != 0)
        return 3;
    // The cap keeps the loop inside the targets array, whatever count the entry carries.
    const int count = std::min<int>(e.targetCount, kMaxTargets);
    for (int i = 0; i < count; ++i)
        if ((e.targets[i].flags & (targetbit::kCleanHit | targetbit::kVanished)) != 0)
            return 1;
    return count > 0 ? 4 : 0;
}

EReaction TargetReaction(std::int32_t mode, std::int32_t targetFlags, bool actorSide,
                         bool setUpPlace) {
    if (actorSide || setUpPlace)
        return kReactNone;
    // In a defended action only covered targets play the defence; the others play damage. Modes 0
    // and 3 fall through to no reaction.
    if (mode == 2)
        return (targetFlags & targetbit::kCovered) != 0 ? kReactDefence : kReactDamage;
    return mode == 1 || mode == 4 ? kReactDamage : kReactNone;
}

// 100 over 3 hits gives 33, 33, 34, and -7 over 2 gives -3, -4. Capping hits before dividing keeps
// the sum equal to total. Slots past the last hit are not written, and hits below 1 leave the
// array untouched.
void SplitDamage(std::int32_t total, std::int32_t hits, std::int32_t (&perHit)[kMaxHits]) {
    if (hits < 1)
        return;
    if (hits > kMaxHits)
        hits = kMaxHits;
    const std::int32_t share = total / hits;
    for (std::int32_t i = 0; i < hits; ++i)
        perHit[i] = share;
    perHit[hits - 1] += total - hits * share;
}

// A negative d raises the points: 50 with d -80 and a maximum of 100 gives 130, cut to 100. The
// 64-bit difference cannot overflow.
std::int32_t LowerHitPoints(std::int32_t hitPoints, std::int32_t d, std::int32_t maxHp) {
    const std::int64_t v = static_cast<std::int64_t>(hitPoints) - d;
    if (v > maxHp)
        return maxHp < 0 ? 0 : maxHp;
    return v < 0 ? 0 : static_cast<std::int32_t>(v);
}

HRESULT ControlFileName(const char* root, const char* prefix, const char* name, std::string* out) {
    if (prefix == nullptr || name == nullptr)
        return E_INVALIDARG;
    std::string path =
        std::string(root != nullptr ? root : "") + "Info020\\" + prefix + "_" + name + ".CD";
    // The size counts bytes, so a two-byte character counts twice; 260 bytes is the longest path
    // accepted, and out is written only on success.
    if (path.size() >= 261)
        return E_INVALIDARG;
    *out = std::move(path);
    return S_OK;
}

std::string AnimationPrefix(std::uint32_t record) {
    char prefix[16];
    // Three digits is a minimum: 7 gives "007" and 1234 gives "1234". Even ten digits fit the
    // buffer.
    std::snprintf(prefix, sizeof prefix, "%03u", record != 0 ? record : 1u);
    return prefix;
}

const char* FallbackControlFileName() {
    return text::Cp932("001_攻撃1.cd");
}

std::optional<std::string> FallbackControlFile(const std::string& path) {
    // Code page 932: a trail byte may be a backslash.
    std::size_t slash = std::string::npos;
    // Stepping by whole characters finds real separators only: the second byte of "表" is 0x5C, the
    // backslash code. The last match marks the end of the folder.
    for (const char* p = path.c_str(); *p != '\0'; p = text::NextChar(p))
        if (*p == '\\')
            slash = static_cast<std::size_t>(p - path.c_str());
    if (slash == std::string::npos)
        return std::nullopt;
    if (path.compare(slash + 1, std::string::npos, FallbackControlFileName()) == 0)
        return std::nullopt;
    return path.substr(0, slash + 1) + FallbackControlFileName();
}

}  // namespace talvenia::game::battle
