/*
 * Handles the left panel for the screens that share it: finding what the pointer is over, moving
 * the key focus, and acting on tabs and scroll arrows. The step functions change only the index
 * and tell the caller by their result when the focus goes to another area, so the caller keeps its
 * own mode.
 */
#include "game/screens/ScreenPanelInput.h"

#include <algorithm>

#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenStatusLeft.h"

namespace talvenia::game {

bool IsPanelTabEnabled(const CExclScreenManager* m, std::int32_t tab) {
    // A set bit disables the tab: tab 2 is tested with 1 << 2 = 4. The back tab stays enabled
    // whatever the flags say.
    return tab == kPanelBackTab || m->TestRequestFlags(1u << tab) == 0;
}

PanelHit HitLeftPanel(CExclScreenManager* m, std::int32_t* index) {
    CScreenStatusLeftWork* panel = m->LeftPanel();
    if (!panel)
        return kPanelHitNone;
    // Limited by both counts, so neither slots without a character nor icons that are not shown
    // are tested.
    const std::int32_t icons = std::min(m->GetCharaCount(), panel->ShownIcons());
    for (std::int32_t i = 0; i < icons; ++i)
        if (panel->Icon(i).GetChara() && panel->Icon(i).IsMouseOver()) {
            *index = i;
            return kPanelHitIcon;
        }
    // Index 0 is the left arrow and 1 the right; an arrow that cannot scroll cannot be hit.
    const bool arrows[2] = {m->CanScrollIconsLeft(), m->CanScrollIconsRight()};
    for (std::int32_t i = 0; i < 2; ++i)
        if (arrows[i] && panel->Arrow(i).IsMouseOver()) {
            *index = i;
            return kPanelHitScroll;
        }
    for (std::int32_t t = 0; t < CScreenStatusLeftWork::kTabs; ++t)
        if (IsPanelTabEnabled(m, t) && panel->Tab(t).IsMouseOver()) {
            *index = t;
            return kPanelHitTab;
        }
    return kPanelHitNone;
}

bool StepIconFocus(CExclScreenManager* m, std::int32_t* index, bool right) {
    const std::int32_t count = m->GetCharaCount();
    const std::int32_t clamped = std::clamp(*index, 0, std::max(count - 1, 0));
    const std::int32_t next = clamped + (right ? 1 : -1);
    if (next >= 0 && next < count) {
        *index = next;
        return false;
    }
    // With 4 characters, a step right from icon 3 goes to arrow 1 if the icons can scroll;
    // otherwise the focus stays on 3. With none, the index ends at 0.
    if (right ? m->CanScrollIconsRight() : m->CanScrollIconsLeft()) {
        m->HoverLeftPanelIcon(-1);
        *index = right ? 1 : 0;
        return true;
    }
    *index = right ? std::max(count - 1, 0) : 0;
    return false;
}

PanelKeyMove StepTabFocus(CExclScreenManager* m, std::int32_t* index, SPanelKeys keys,
                          bool* decided) {
    if (keys.right) {
        *index = std::min(std::clamp(*index, 0, kPanelBackTab) + 1, kPanelBackTab);
    } else if (keys.left) {
        *index = std::max(std::clamp(*index, 0, kPanelBackTab) - 1, 0);
    } else if (keys.decide) {
        *index = std::clamp(*index, 0, kPanelBackTab);
        *decided = true;
    } else if (keys.up) {
        m->HoverLeftPanelTab(-1);
        *index = 0;
        return kPanelKeyToIcons;
    }
    return kPanelKeyStay;
}

PanelKeyMove StepScrollArrowFocus(CExclScreenManager* m, std::int32_t* index, SPanelKeys keys,
                                  bool* decided) {
    const bool can = *index == 0 ? m->CanScrollIconsLeft() : m->CanScrollIconsRight();
    // An arrow that can no longer scroll gives the focus back too. The left arrow returns to icon
    // 0, the right one to the last icon.
    if (!can || (keys.left && *index == 1) || (keys.right && *index == 0)) {
        m->HoverLeftPanelArrow(-1);
        *index = *index == 0 ? 0 : std::max(m->GetCharaCount() - 1, 0);
        return kPanelKeyToIcons;
    }
    if (keys.down) {
        m->HoverLeftPanelArrow(-1);
        *index = 0;
        return kPanelKeyToTabs;
    }
    if (keys.decide)
        *decided = true;
    return kPanelKeyStay;
}

std::int32_t TakePanelTab(CExclScreenTaskWork* work, std::int32_t tab, std::int32_t ownTab,
                          bool refused, bool sound) {
    // The screen's own tab is ignored without a sound, even when it is also refused.
    if (tab == ownTab)
        return -1;
    if (refused) {
        RequestScreenSe(kScreenSeRefuse);
        return -1;
    }
    CExclScreenManager* m = work->GetManager();
    m->SelectLeftPanelTab(tab);
    RequestAcceptSe(sound);
    // With no exit target the work is told to stay and -1 is returned, so the caller does not
    // start to leave.
    if (tab == kPanelBackTab && m->GetExitTarget() == kExclNoExit) {
        work->SetWorkStatus(kExclWorkStays);
        return -1;
    }
    return tab;
}

void ActOnScrollArrow(CExclScreenManager* m, std::int32_t arrow, bool decided, bool sound) {
    m->HoverLeftPanelArrow(arrow);
    if (!decided)
        return;
    // The hover mark above is set for a decided press as well; the sound and the scrolling happen
    // only here.
    RequestAcceptSe(sound);
    if (arrow == 0)
        m->ScrollIconsLeft();
    else
        m->ScrollIconsRight();
}

}  // namespace talvenia::game
