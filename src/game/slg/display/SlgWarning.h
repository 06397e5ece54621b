#pragma once
// Two overlays of the map: the warning band (black bands at the top and the
// bottom fading in with a line of text each, the lower one a ticker when it
// is too long) and the wait display (a turning icon with a blinking label in
// the lower right corner while any of the main task's wait flags is set).
#include <cstddef>
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/render3d/TextureList.h"
#include "engine/text/TalvTextOut.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kWarningMovePriority = 7201;
constexpr std::uint32_t kWaitDrawMovePriority = 7902;
constexpr int kWarningFadeSteps = 400;
// A line keeps this many bytes of its text.
constexpr std::size_t kWarningTextBytes = 254;
constexpr std::int32_t kWarningTickerFrom = 1050;
constexpr int kWarningTickerSteps = 12500;
// The wait icon's picture in the common container.
constexpr std::int32_t kWaitIconPicture = 13;

class CWork_Warning final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_Warning"; }
    void ResetLines();
    engine::CLinearCounter m_fade;
    char m_text[2][kWarningTextBytes + 1] = {};
    engine::CTalvTextOut m_out[2];
    std::int32_t m_width[2] = {}, m_height[2] = {};
    engine::CLinearCounter m_x[2];
};

class CWork_SLGWait final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_SLGWait"; }
    engine::CTalveniaTextureList m_textures;
    engine::CLinearCounter m_icon, m_label;
    std::int32_t m_angle = 0;
    CVTexture* m_texture = nullptr;
};

// Line 2's position: right-aligned when it fits the 800 px, else a ticker
// from the right edge out past the left.
void StartWarningLine2(engine::CLinearCounter& x, std::int32_t width);
HRESULT TMakeSLGWarningString(CTaskInfo* parent, CTaskInfo** slot, const char* text1,
                              const char* text2, bool fadeIn);
HRESULT TCtrlChild_SLGWarningStringKill(CTaskInfo* node, bool fadeOut);

HRESULT TMakeWaitDraw(CTaskInfo* parent, CTaskInfo** slot);
// False only while the display is idle.
bool IsSLGWaitShowing(CTaskInfo* node);
// Whether any of the main task's wait flags is set.
bool AnySLGWaitFlag();

}  // namespace talvenia::game::slg
