#pragma once
// The units' marks on the map: every placed unit's mark and number, back to
// front, with a turning triangle over the selected unit; and the pulsing
// highlight of the unit whose information is shown.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderSupport.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kUnitDrawMovePriority = 7105;
constexpr std::uint32_t kUnitDrawInfoMovePriority = 7106;
constexpr std::uint32_t kCursorTurnMs = 400;
constexpr std::uint32_t kPulseMs = 1400;

// The unit numbers' glyphs in the common picture.
const engine::SDigitTable& UnitNumberDigits();
const engine::SDigitTable& UnitNumberDigitsAlternate();

class CWork_UnitDraw final : public CWork_SlgCommonPlace, public engine::CSLGSuspendMark {
public:
    CWork_UnitDraw() { m_cursor.StartMs(0, 1.0f, 1.0f, 0); }
    const char* GetClassName() const override { return "CWork_UnitDraw"; }
    engine::CAccelMotion m_cursor;  // the cursor's width factor
};

class CWork_UnitDrawInfo final : public CWork_SlgCommonPlace {
public:
    const char* GetClassName() const override { return "CWork_UnitDrawInfo"; }
    void RestartPulse();
    CSLGUnit* m_unit = nullptr;
    SPoint m_position;
    engine::CAccelMotion m_scale, m_strength;
};

// The selected unit: the one the state marks.
CSLGUnit* SLGCurrentUnit();

HRESULT TMakeUnitDraw(CTaskInfo* parent, CTaskInfo** slot);
// Every placed unit's mark and number, then the cursor; 0x80004005 when the
// common picture is not loaded.
HRESULT DrawPlaceInUnit(gpu::Device* device);
HRESULT TMakeUnitDrawInfo(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit);
TaskResult TMvUnitDrawInfo_Main(CTaskInfo* node);
HRESULT TCtrlChild_UnitDrawInfo_Kill(CTaskInfo* node);

// Where a unit's mark of w x h at (x, y) is drawn: off the screen it is not.
bool IsUnitMarkOnScreen(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

}  // namespace talvenia::game::slg
