#pragma once
// The map's four popup menus: the system menu, the menu of a place, the
// short menu of a unit shown and the full menu of the acting player unit.
// Each is a child task of the main task that builds its entries from the
// picture rows of common texture 11, places itself beside the mouse, the
// unit or the place, opens the popup over it and reports the choice to the
// main task (4097 with the id; 4098 when a command menu is cancelled).
#include <cstdint>

#include "engine/ui/Menu.h"
#include "game/slg/main/SlgTaskBase.h"
#include "lib/base/HResult.h"

namespace talvenia::game::slg {

class CSLGPlace;
class CSLGUnit;

// The menus' command ids.
namespace menu_cmd {
constexpr std::uint32_t kSave = 1;
constexpr std::uint32_t kLoad = 2;
constexpr std::uint32_t kMusic = 4;
constexpr std::uint32_t kSoundEffects = 5;
constexpr std::uint32_t kVoices = 6;
constexpr std::uint32_t kSystemSounds = 7;
constexpr std::uint32_t kConfig = 8;
constexpr std::uint32_t kTitle = 9;
constexpr std::uint32_t kScreenMode = 10;
constexpr std::uint32_t kRetry = 13;
constexpr std::uint32_t kStay = 14;
constexpr std::uint32_t kMove = 15;
constexpr std::uint32_t kMoveOn = 16;
constexpr std::uint32_t kReturn = 17;
constexpr std::uint32_t kStayOpposed = 18;
constexpr std::uint32_t kBuild = 19;
constexpr std::uint32_t kTrain = 20;
constexpr std::uint32_t kEnergyJump = 21;
constexpr std::uint32_t kSkillSwap = 22;
constexpr std::uint32_t kPartyEdit = 23;
constexpr std::uint32_t kUnitInfo = 24;
constexpr std::uint32_t kReleaseArtifact = 25;
constexpr std::uint32_t kMissionInfo = 29;
constexpr std::uint32_t kTutorials = 30;
constexpr std::uint32_t kClose = 31;
}  // namespace menu_cmd

constexpr std::uint32_t kSlgMenuMovePriority = 7002;
constexpr std::uint32_t kSlgMenuDrawPriority = 7012;
// The local save slot the retry loads.
constexpr std::uint32_t kRetrySaveSlot = 2000;

// One row of a menu's table; id 0 is a separator.
struct SSlgMenuItem {
    std::uint32_t id;
    std::uint32_t checkable;
    std::int32_t row;  // y of the row in the picture
    std::int32_t width, height;
};

class CWork_MainMenu : public CWork_SlgCommon {
public:
    const char* GetClassName() const override { return "CWork_MainMenu"; }

    // The parameters and the position they give.
    HRESULT SetParams(CSLGUnit* unit, CSLGPlace* place, bool commandMenu, bool leftSide);
    HRESULT AddItem(const SSlgMenuItem& item);
    // The table's entries in order; a failing insert is fatal for the map.
    HRESULT SetItemParam(const SSlgMenuItem* items, std::size_t count);
    // The first entry of the id that is no separator; absent: nothing.
    void RemoveCommand(std::uint32_t id);
    HRESULT OpenPopup(CTaskInfo* node);

    engine::GsMenu::CMenu m_menu;
    std::uint32_t m_bOpenedByKey = 0;
    std::int32_t m_nX = 0, m_nY = 0;
    std::uint32_t m_bLeftSide = 0;
    std::uint32_t m_bCommandMenu = 0;
    std::uint32_t m_nChosen = 0;
    std::uint32_t m_bChosenByInput = 0;
    std::uint32_t m_bPictureMenu = 0;
    CSLGUnit* m_pUnit = nullptr;
    CSLGPlace* m_pPlace = nullptr;
    CTaskInfo* m_pPopup = nullptr;
};

HRESULT TMakeSlgMainMenu(CTaskInfo* parent, CTaskInfo** slot);
HRESULT TMakeSlgMainMenu_PlaceShowCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGPlace* place);
HRESULT TMakeSlgMainMenu_UnitShowCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit,
                                         bool leftSide);
HRESULT TMakeSlgMainMenu_UnitCommand(CTaskInfo* parent, CTaskInfo** slot, CSLGUnit* unit,
                                     bool leftSide);
// The closing step on the menu's node; null is ignored.
HRESULT TCtrlChild_SlgMainMenu_Kill(CTaskInfo* node);

// The unit command menu's filters (removals, not greying).
HRESULT mcrCtrlMenu_Move(CWork_MainMenu& work, const CSLGUnit& unit);
HRESULT mcrCtrlMenu_Training(CWork_MainMenu& work, const CSLGUnit& unit);

// The shortcut-menu anchor the settings choose, in the 800 x 600 screen.
void VirtualMousePos(std::int32_t* x, std::int32_t* y);
// Whether the retry save exists and passes its digest check.
bool CheckLocalSaveDigest();

// The mark sizes of the unit marks at a scale, which the map displays own
// and install with themselves; without them E_NOTIMPL.
using SlgMarkSizeFunc = HRESULT (*)(std::int32_t* width, std::int32_t* height, const CSLGUnit* unit,
                                    float scale);
void SetSlgMarkSizeFunc(SlgMarkSizeFunc func);
HRESULT SlgUnitMarkSize(std::int32_t* width, std::int32_t* height, const CSLGUnit* unit);
// Whether a virtual-screen point lies on the unit's mark (its stationed
// position is the mark's top-left corner).
bool SLGHitTestUnitMark(std::int32_t x, std::int32_t y, const CSLGUnit* unit);

}  // namespace talvenia::game::slg
