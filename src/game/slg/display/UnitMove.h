#pragma once
// The marches, appearances and vanishes of units. The task draws nothing
// itself: it runs the display values of the units concerned (mark position,
// the two factors, alpha) that the unit drawing draws, and tells the parent
// how far it is. A vanish may start the burst effect as its child.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kUnitMoveMovePriority = 7109;
constexpr std::uint32_t kUnitMoveEffectMovePriority = 7110;
// Reports to the parent: the point of a march each frame (value: three
// floats, valid during the call), the march or pause over.
constexpr std::uint32_t kUnitMoveStep = 4108;
constexpr std::uint32_t kUnitMoveOver = 4107;
constexpr std::uint32_t kRouteSegmentMs = 177;
constexpr std::uint32_t kRouteMs = 1600;

// The low 16 bits of the mode word.
enum EUnitMoveMode : std::uint32_t {
    kUnitMarch = 0,
    kUnitAppearPlayer = 1,
    kUnitVanishPlayer = 2,
    kUnitAppearEnemy = 3,
    kUnitVanishEnemy = 4
};
// The high bits of a vanish's mode word: the burst effect's kind.
constexpr std::uint32_t kUnitEffectKind1 = 0x10000;
constexpr std::uint32_t kUnitEffectKind2 = 0x20000;
constexpr std::uint32_t kUnitEffectKind1Alt = 0x40000;

class CWork_UnitMove final : public CWork_SlgCommon {
public:
    CWork_UnitMove() { m_alpha.Start(0, 255, 255); }
    const char* GetClassName() const override { return "CWork_UnitMove"; }
    std::uint32_t m_mode = 0;
    std::int32_t m_side = 0;  // 0 player, 1 enemy
    CSLGUnit* m_unit = nullptr;
    CSLGPlace* m_from = nullptr;
    CSLGPlace* m_to = nullptr;
    gpu::Vector3 m_route[kRoutePoints] = {};
    std::int32_t m_segment = 0;
    engine::CAccelMotion m_motion[3];
    engine::CLinearCounter m_alpha;
    CTaskInfo* m_effect = nullptr;
};

class CWork_UnitMoveEffect final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_UnitMoveEffect"; }
    std::uint32_t m_kind = 1;
    std::int32_t m_side = 0;
    CSLGUnit* m_unit = nullptr;
    engine::CLinearCounter m_frame;
};

// The burst a vanish's mode word asks for: 1, 2 or 0 for none.
std::uint32_t UnitMoveEffectKind(std::uint32_t mode);

// A running node is reused: its work is overwritten and the display starts
// again.
HRESULT TMakeUnitMove(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t mode, CSLGUnit* unit,
                      CSLGPlace* destination);
HRESULT TMakeUnitMoveEffect(CTaskInfo* parent, CTaskInfo** slot, std::uint32_t kind,
                            std::int32_t side, CSLGUnit* unit);

}  // namespace talvenia::game::slg
