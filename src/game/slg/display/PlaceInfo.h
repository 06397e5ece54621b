#pragma once
// What the map shows of the place under the mouse: the highlight (two rings
// growing and fading on the ground, one starting every 600 ms) and the info
// window (a bar of the place's values across the screen and a panel with
// its name, occupation and building, with the build button or the summoning
// progress). Both draw from one set of resources shared by every place for
// the whole run: a sprite batch, the parts sheet's digits and the index of
// the place name pictures.
#include <cstdint>

#include "engine/advwindow/PolyWindow.h"
#include "engine/animation/AccelMotion.h"
#include "engine/render3d/RenderUtilities.h"
#include "game/slg/display/SlgDisplayUtils.h"
#include "game/slg/main/SlgTaskBase.h"
#include "platform/gpu/Device.h"

namespace talvenia::engine {
class CVTexture;
namespace GsUIF {
class CItem;
}
}  // namespace talvenia::engine

namespace talvenia::game::slg {

class CSLGPlace;
using engine::CVTexture;

constexpr std::uint32_t kPlaceHighlightMovePriority = 7104;
constexpr std::uint32_t kPlaceInfoWndMovePriority = 7207;
// Asked while the panel draws a summoning: the parent's IP progress, 0..256.
constexpr std::uint32_t kIPProgressQuery = 4105;
// The build button was decided.
constexpr std::uint32_t kBuildButtonDecided = 4106;
constexpr const char* kPlaceNameContainer = "PlaceName.4ag";
constexpr const char* kOccupationContainer = "OccupationName.4ag";
constexpr const char* kPlaceInfoArchive = "gd.arc";
constexpr const char* kPartsArchive = "SG000.vosk";

// Loads the shared set once; keepDigits leaves the digit glyphs alone.
HRESULT SlgPlaceDarwInfoInit(bool keepDigits);
// The digits' 17 textures given up around the screens and the story scenes
// over the map, and made again (nothing before the set is loaded).
HRESULT SlgPlaceDrawInfoSurrender();
HRESULT SlgPlaceDrawInfoRestore();
void SlgPlaceDrawInfoRelease();
bool IsSlgPlaceDrawInfoLoaded();
// Digit texture i (0..16); null outside or while the digits are not loaded.
CVTexture* GetSlgPlaceInfoTexture(std::int32_t index);

// The place's occupation number: 47 is the state's current occupation, an
// owner the state does not accept shows as 1; 0 means none.
int SLGGetPlaceOccupation(const CSLGPlace* place);
// The state's entry for the place's owner (the panel tests 1 and 4).
int SLGGetPlaceState(const CSLGPlace* place);

class CWork_PlaceDrawInfo final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    const char* GetClassName() const override { return "CWork_PlaceDrawInfo"; }
    void ShowPlace(CSLGPlace* place);
    void StartRing(int phase);
    void Step(std::uint32_t ms);

    CSLGPlace* m_place = nullptr;
    engine::CAccelMotion m_ringScale[2], m_ringAlpha[2];
    int m_phase = 0;
};

enum EBuildButtonState : std::int32_t {
    kButtonNormal = 0,
    kButtonLit = 1,
    kButtonHeld = 2,
    kButtonDisabled = 3
};

struct SBuildButton {
    engine::GsUIF::CItem* item = nullptr;
    std::int32_t state = kButtonNormal;
};

class CWork_PlaceInfoWnd final : public CWork_SlgCommon, public engine::CSLGSuspendMark {
public:
    ~CWork_PlaceInfoWnd() override;
    const char* GetClassName() const override { return "CWork_PlaceInfoWnd"; }
    HRESULT Init();
    void DestroyItems();

    CSLGPlace* m_place = nullptr;
    engine::AdvWindow::CPolyWindow m_bar;
    SPoint m_barPos, m_panelPos;
    engine::GsUIF::CItem* m_root = nullptr;
    SBuildButton m_button;
    CTaskInfo* m_node = nullptr;
};

HRESULT TMakePlaceDrawInfo(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place);
// mouseX, mouseY: the virtual-screen mouse point the layout follows.
HRESULT TMakePlaceInfoWnd(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place,
                          std::int32_t mouseX, std::int32_t mouseY);
HRESULT TCtrlChild_PlaceDrawInfo_Kill(CTaskInfo* node);
HRESULT TCtrlChild_PlaceInfoWnd_Kill(CTaskInfo* node);
// The window's message procedure (button codes, focus messages consumed).
std::int32_t PlaceInfoWndProc(engine::GsUIF::CItem* item, std::uint32_t message, void* payload,
                              void* user);

// One ring flat on the ground at the place, additive.
HRESULT DrawActivePlaceObject(gpu::Device* device, const CSLGPlace* place, std::int32_t alpha,
                              float scale, CVTexture* texture, const gpu::Rect& source);

// ---- the layout and the pictures of bar and panel --------------------------------

struct SPlaceInfoLayout {
    SPoint bar, panel;
};
SPlaceInfoLayout PlaceInfoLayout(const CSLGPlace& place, std::int32_t mouseX, std::int32_t mouseY);
// Kinds 1 to 3 have a name picture, an occupation and the panel.
bool HasPlacePanel(const CSLGPlace& place);
// Artifact slot 0 holds a building of type 1 to 12.
bool HasPlaceBuilding(const CSLGPlace& place);
// Slot levels come from saves: shown within 0 and 10.
std::int32_t ShownBuildingLevel(std::int32_t level);
// The summoning bar of limit, count and progress (0..256), at most 200 px.
std::uint32_t SummonBarWidth(std::int32_t limit, std::int32_t count, std::uint32_t progress);

struct SInfoQuad {
    std::int32_t x, y;
    gpu::Rect source;
};
constexpr int kMaxPanelQuads = 12;
struct SPanelQuads {
    SInfoQuad quads[kMaxPanelQuads];
    int count = 0;
    bool asksProgress = false;  // a summoning bar was laid
};
// The panel's pictures at panel; progress is asked only for a summoning.
// Nothing for a place without a panel.
SPanelQuads BuildPanelQuads(const CSLGPlace& place, SPoint panel, std::int32_t buttonState,
                            std::uint32_t (*progress)(void* user), void* user);

}  // namespace talvenia::game::slg
