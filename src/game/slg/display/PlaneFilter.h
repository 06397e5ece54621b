#pragma once
// The screen fades of the strategy map: one long-lived child of the main
// task draws either a full-screen coloured quad whose alpha runs linearly,
// or a diagonal wave of 40 x 40 squares growing (covering) or shrinking
// (clearing) from the top-left corner.
#include <cstdint>

#include "engine/render3d/RenderUtilities.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kPlaneFilterMovePriority = 7401;
// The square fade's progress runs to this; its last diagonal is full at 1311.
constexpr int kSquareFadeEnd = 1312;
constexpr int kSquareDiagonals = 34;  // 20 columns + 15 rows - 1

enum EPlaneFilterMode : std::uint32_t {
    kFilterOff = 0,
    kFilterHold = 1,
    kFilterFading = 2,
    kFilterSquares = 3
};

class CWork_SLGPlaneFilter final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_SLGPlaneFilter"; }
    std::uint32_t m_mode = kFilterOff;
    std::uint32_t m_direction = 1;  // 1 clearing, 0 covering
    std::uint32_t m_colour = 0xFF000000;
    std::uint8_t m_alphaA = 0, m_alphaB = 0;
};

HRESULT TMakePlaneFilter(CTaskInfo* parent, CTaskInfo** slot);
// The filter in the main task's plane-filter slot; E_FAIL without one.
HRESULT mcrSLGFilterFade(std::uint32_t ms, std::uint32_t direction, std::uint32_t colour,
                         std::uint8_t alpha);
HRESULT mcrSLGFilterScaleSquare(std::uint32_t ms, std::uint32_t direction, std::uint32_t colour,
                                std::uint8_t alpha);
std::uint8_t GetPlaneFilterAlpha(CTaskInfo* node);
std::uint32_t GetPlaneFilterColour(CTaskInfo* node);
std::uint32_t GetPlaneFilterDirection(CTaskInfo* node);
bool IsPlaneFilterSettled(CTaskInfo* node);
// The running fade ends at its next step.
bool FinishPlaneFilter(CTaskInfo* node);

// The scale (0..1) of each diagonal's squares at the progress.
void SquareDiagonalValues(int progress, std::uint32_t direction, float (&values)[kSquareDiagonals]);

}  // namespace talvenia::game::slg
