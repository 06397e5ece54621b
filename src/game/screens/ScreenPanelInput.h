#pragma once
// The left panel's items as the screens beside it read them: what the mouse
// is over, the key focus moving along icons, tabs and scroll arrows, and what
// a decided tab or arrow does.
#include <cstdint>

#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "lib/input/Input.h"

namespace talvenia::game {

class CExclScreenManager;

// The last of the panel's six tabs leaves the screen.
inline constexpr std::int32_t kPanelBackTab = 5;

enum PanelHit : std::int32_t { kPanelHitNone = 0, kPanelHitIcon, kPanelHitScroll, kPanelHitTab };

// A tab the request has not disabled (the back tab always counts).
bool IsPanelTabEnabled(const CExclScreenManager* m, std::int32_t tab);
// The shown icon, the arrow that can scroll or the enabled tab under the
// mouse, with its index.
PanelHit HitLeftPanel(CExclScreenManager* m, std::int32_t* index);
// One icon left or right (the index clamped first); true when the row ends
// there and can scroll that way: *index is then the arrow (0 left, 1 right)
// and the icon hover is cleared.
bool StepIconFocus(CExclScreenManager* m, std::int32_t* index, bool right);

// Where a key leaves the focus of the tabs or the scroll arrows.
enum PanelKeyMove : std::int32_t { kPanelKeyStay = 0, kPanelKeyToIcons, kPanelKeyToTabs };
struct SPanelKeys {
    bool left, right, up, down, decide;
};
// Along the six tabs; up leaves for the icons (index 0, the tab hover
// cleared).
PanelKeyMove StepTabFocus(CExclScreenManager* m, std::int32_t* index, SPanelKeys keys,
                          bool* decided);
// On a scroll arrow (0 left, 1 right): back to the row's end of the icons
// when the row cannot scroll that way or the key points back, down to the
// tabs (index 0); the arrow hover is cleared either way.
PanelKeyMove StepScrollArrowFocus(CExclScreenManager* m, std::int32_t* index, SPanelKeys keys,
                                  bool* decided);

// A decided tab: the screen's own tab does nothing and a refused one sounds
// the refusal; a taken one is selected on the panel with the accept sound.
// Returns the tab to leave for, or -1: none taken, or the back tab with
// nowhere to exit, which keeps the screen open (its work status says so).
std::int32_t TakePanelTab(CExclScreenTaskWork* work, std::int32_t tab, std::int32_t ownTab,
                          bool refused, bool sound);
// A scroll arrow (0 left, 1 right) under the focus: hovered, and when decided
// the icons scrolled that way with the accept sound.
void ActOnScrollArrow(CExclScreenManager* m, std::int32_t arrow, bool decided, bool sound);

// One frame's focus of a screen beside the panel. Cancel or the right click
// sounds the refusal and puts the focus on the back tab: -2, which the caller
// takes as decided without the accept sound. The mouse takes what
// hit(decided) finds (false: nothing, -1, the hovered item forgotten); keys
// go to navigate(keys, decided). Otherwise the focused index.
template <typename Hit, typename Navigate>
std::int32_t ReadPanelFocus(CCursorSeTracker* tracker, std::int32_t* zone, std::int32_t* index,
                            std::int32_t tabsZone, bool* decided, Hit hit, Navigate navigate) {
    using namespace screen_keys;
    *decided = false;
    const lib::CInputPlus& in = lib::GlobalInput();
    if (in.TestButtonMask(kCancel | kRightClick)) {
        RequestScreenSe(kScreenSeRefuse);
        *zone = tabsZone;
        *index = kPanelBackTab;
        *decided = true;
        return -2;
    }
    if (KelIsMouseMode()) {
        if (!hit(decided)) {
            tracker->Reset();
            return -1;
        }
        return *index;
    }
    navigate(in.TestButtonMask(kUp | kDown | kLeft | kRight | kDecide), decided);
    return *index;
}

}  // namespace talvenia::game
