#pragma once
// The lead-in of a battle from the map: a banner band with a glowing line
// and a caption that fade in and, when told, out (the transition), and a
// zoom blur of the map's picture flying away (the effect, one of eight
// variants, only with the heavy screen effects on).
//
// The map's battle entry: TMakeBattleIn, then (heavy effects on)
// TMakeBattleInEffect over 1200 ms, the screen fading to black; once black,
// TCtrlChild_BattleInKill(node, 0) and TCtrlChild_BattleInEffectKill, then
// the battle is made once IsBattleInAlive turns false.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/task/TaskInfo.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kBattleInMovePriority = 7403;
constexpr std::uint32_t kBattleInDrawPriority = 7413;
constexpr std::uint32_t kBattleInEffectMovePriority = 7203;
constexpr std::uint32_t kBattleInEffectDrawPriority = 7213;
constexpr std::uint32_t kBattleInEffectMs = 1200;
constexpr std::uint32_t kBattleInTexture = 9;
constexpr std::uint32_t kBattleInVariants = 8;

class CWork_BattleIn final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_BattleIn"; }
    engine::CLinearCounter m_band;
    engine::CLinearCounter m_caption;
    engine::CAccelMotion m_line;
};

class CWork_BattleInEffect final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    using DrawRoutine = HRESULT (*)(CWork_BattleInEffect& work);
    const char* GetClassName() const override { return "CWork_BattleInEffect"; }
    std::uint32_t m_nDuration = 0;
    DrawRoutine m_fnDraw = nullptr;
    std::uint32_t m_bAdditive = 0;
    // 0 brightness, 1 x offset, 2 y offset, 3 unused.
    engine::CLinearCounter m_counters[4];
    // 0 x scale, 1 y scale, 2 rotation, 3 unused.
    engine::CAccelMotion m_motions[4];
};

HRESULT TMakeBattleIn(CTaskInfo* parent, CTaskInfo** slot);
// Flag 0 fades out first; any other goes at once.
HRESULT TCtrlChild_BattleInKill(CTaskInfo* node, std::uint32_t flag);
// Whether the transition is still there to wait for.
bool IsBattleInAlive(const CTaskInfo* node);

HRESULT TMakeBattleInEffect(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t ms);
HRESULT TCtrlChild_BattleInEffectKill(CTaskInfo* node);
// The set-up state of a variant (0-7; others by their low three bits).
engine::TaskFunc BattleInEffectSetUp(std::uint32_t variant);
// How many fading copies the blur draws at a brightness.
std::uint32_t BattleInBlurCopies(std::uint32_t brightness);

}  // namespace talvenia::game::slg
