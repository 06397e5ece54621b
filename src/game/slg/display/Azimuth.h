#pragma once
// The compass in the top-right corner of the map: a dial tilted as the
// camera and a needle turned with it, wobbling a little. Shown on request
// and, when the settings ask for it, faded out again 2000 ms later.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/render3d/ReanderSet.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/main/SlgTaskBase.h"

namespace talvenia::game::slg {

constexpr std::uint32_t kAzimuthMovePriority = 7202;
constexpr std::uint32_t kAzimuthDrawPriority = 7212;
constexpr std::uint32_t kAzimuthVertexCount = 11;
constexpr std::uint32_t kAzimuthShowMs = 2000;
constexpr std::uint32_t kAzimuthFadeMs = 250;
constexpr std::uint32_t kAzimuthWobbleMs = 1200;
// The dial's and the needle's pictures in the common list.
constexpr std::uint32_t kAzimuthDialTexture = 6;
constexpr std::uint32_t kAzimuthNeedleTexture = 7;

// A corner of the screen: the viewport and the model's offset in view space.
struct SAzimuthCorner {
    std::int32_t x, y, width, height;
    float offsetX, offsetY;
};
// Index 0-3; others read as their low two bits.
const SAzimuthCorner& GetCornerLayout(std::uint32_t corner);

struct SAzimuthVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t colour;
    float u0, v0, u1, v1;
};
static_assert(sizeof(SAzimuthVertex) == 44);

// The table colour with its alpha scaled by about a / 256.
std::uint32_t AzimuthVertexColour(std::uint32_t colour, std::uint32_t alpha);

class CWork_SLGAzimuth final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_SLGAzimuth"; }
    HRESULT Init();
    // From the current alpha to 255 (in) or 0 (out).
    void Fade(std::uint32_t ms, bool in);
    void StepWobble(std::uint32_t ms);
    void SetVertexAlpha(std::uint32_t alpha);
    // The show timer: 2000 steps from 0 to 255.
    void StartAzimuthFade();
    // Stepped only while the settings hide the compass after a while; 1
    // while it runs (always 1 when they do not).
    int StepAzimuthFade(int steps);

    engine::CReanderSet m_mesh;
    engine::SRenderMaterial m_material;
    std::uint32_t m_bHidden = 0;
    std::uint32_t m_nCorner = 1;
    engine::CLinearCounter m_alpha;
    std::int32_t m_nWobbleDirection = 1;
    engine::CAccelMotion m_wobble;
    std::uint32_t m_nWobbleLeft = 0;
    engine::CLinearCounter m_show;
};

HRESULT TMakeAzimuth(CTaskInfo* parent, CTaskInfo** slot);
HRESULT TCtrlChild_Azimuth_Show(CTaskInfo* node);
HRESULT TCtrlChild_Azimuth_Kill(CTaskInfo* node);

}  // namespace talvenia::game::slg
