/*
 * Runs the status screen as a task whose Move calls the member function held in state_.
 * StateWaitReady holds everything back until the manager's resources and the left panel are ready,
 * StateInput then handles mouse or keys, and StateLeave fades out and ends the task. StateNotice
 * stands in between while a message dialog is open, then leaves for the skill tab. Mouse and keys
 * share section_ and cursor_, and both hand their choice to Act, which hovers, selects, scrolls or
 * asks RequestTab for another screen. One counter, fade_, drives the alpha of the heading and the
 * ability lines.
 */
#include "game/screens/ScreenStatus.h"

#include <algorithm>

#include "engine/dialog/MessageDialog.h"
#include "engine/graphics/Graphics.h"
#include "game/screens/ExclScreenTask.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "game/data/GameTables.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenPanelInput.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::TaskResult;

namespace {

constexpr std::uint32_t kBack = 0x2 | 0x100;  // right click, cancel
using namespace screen_keys;
constexpr std::int32_t kBackTab = 5;
constexpr std::int32_t kFadeInMs = 200;
// StepFade advances this by the same frame delta as the fade-in, so leaving takes twice as long as
// entering from a full fade.
constexpr std::int32_t kFadeOutSteps = 400;
// FillSwordAbilities fills at most one line per slot, so this must not exceed kAbilityLines, the
// size of abilities_.
constexpr std::int32_t kSwordSlots = 5;
constexpr engine::SKelRect kHeadingCell{310, 217, 390, 243};
constexpr std::int32_t kHeadingX = 510, kHeadingY = 320;
// The lines stand at y 350, 371, 392, 413 and 434.
constexpr std::int32_t kAbilityX = 520, kAbilityY = 350, kAbilityStep = 21;
constexpr std::int32_t kAbilityHeight = 18, kAbilityWeight = 600;
constexpr std::uint32_t kAbilityFace = 2, kAbilityAlign = 56;
constexpr std::uint32_t kNoticeConfirm = 20;
constexpr std::int32_t kSkillTab = 1;

}  // namespace

// Counts occupied slots without looking up their names, so a number that has no name record counts
// here but gets no line in FillSwordAbilities. A null character counts as 0.
std::int32_t CScreenStatusInputWork::CountSwordAbilities(CCharaInfo* chara) {
    std::int32_t n = 0;
    for (std::uint32_t j = 0; chara && j < kSwordSlots; ++j)
        n += chara->GetOrihalconSlot(j) != 0 ? 1 : 0;
    return n;
}

// The dialog was created with the address of noticeMouse_, a member of this object, so one that is
// still open is ended together with the screen.
CScreenStatusInputWork::~CScreenStatusInputWork() {
    if (notice_ && engine::IsTaskAlive(notice_))
        engine::EndTask(notice_);
}

void CScreenStatusInputWork::FillSwordAbilities(CCharaInfo* chara) {
    for (CSwordAbilityRender& line : abilities_)
        line.shown = 0;
    std::int32_t k = 0;
    for (std::uint32_t j = 0; chara && j < kSwordSlots; ++j) {
        // A number past the name table names no ability.
        const COrihalconName* record =
            chara->GetOrihalconSlot(j) != 0 ? chara->GetOrihalconName(j) : nullptr;
        if (!record)
            continue;
        // k moves on only after the text was set, so a line whose text failed stays hidden and is
        // used again for the next ability.
        CSwordAbilityRender& line = abilities_[k];
        if (Failed(line.text.SetTextStyled(record->GetName(), kAbilityHeight, kAbilityWeight,
                                           kAbilityFace, kAbilityAlign, true, true)))
            continue;  // reported by the text
        line.x = kAbilityX;
        line.y = kAbilityY + kAbilityStep * k;
        (void)line.text.SetPosition(line.x, line.y);  // a field without an item: cannot fail
        // A refill in the middle of a fade starts at the alpha the other parts have now, instead
        // of standing out until the next StepFade.
        line.text.SetAlpha(static_cast<std::uint8_t>(fade_.GetValue() & 0xFF));
        line.shown = 1;
        ++k;
    }
    heading_.SetVisible(heading_.GetTexture() && k > 0);
}

// StateLeave clears state_ when it ends the task, so a further call does nothing.
HRESULT CScreenStatusInputWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

// Returning S_OK with state_ unchanged tries again at the next move. Nothing is drawn before the
// end of this function, because drawing_ is still false.
HRESULT CScreenStatusInputWork::StateWaitReady(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (!m || !m->IsResourceReady() || !m->IsLeftPanelReady())
        return S_OK;
    engine::SKelTextureRequest* tabs = m->FindSharedTexture(kExclArchive, kExclMemberTabs);
    // A texture that has not finished loading counts as none; FillSwordAbilities then keeps the
    // heading hidden.
    heading_.SetTexture(tabs && tabs->done ? tabs->entry.video : nullptr);
    heading_.SetSourceRectFromRect(kHeadingCell);
    heading_.SetPos(kHeadingX, kHeadingY);
    heading_.SetPivotAtPosition(false);
    heading_.SetColour(0x00FFFFFF);
    for (CSwordAbilityRender& line : abilities_)
        if (const HRESULT hr = line.text.Initialize(&engine::g_Graphics); Failed(hr)) {
            engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
    // The fade must start before the lines are filled, since FillSwordAbilities reads its value
    // for their alpha.
    fade_.Start(kFadeInMs, 0, 255);
    FillSwordAbilities(m->GetCurrentChara());
    // Not checked against the number of icons here; NavigateIcons clamps it before it moves or
    // decides from it.
    cursor_ = m->GetRequestParam();
    SetWorkStatus(kExclWorkRunning);
    drawing_ = true;
    state_ = &CScreenStatusInputWork::StateInput;
    return S_OK;
}

// The left panel's transition code for a switch from the status screen.
std::int32_t CScreenStatusInputWork::PanelCodeFor(std::int32_t code) {
    // The codes are those the panel's own states act on: 1 steers only the portrait, 3 fades the
    // whole panel out and ends it, 4 hides the upper part but keeps tabs and icons. 0 starts no
    // transition.
    switch (code) {
        case kExclSkillShow:
        case kExclProfile:
            return 1;
        case kExclSorvane:
        case kExclSkillSwap:
            return 4;
        case kExclPartyEdit:
        case kExclClose:
            return 3;
        default:
            return 0;
    }
}

// Uses the manager without a test, so it may run only once StateWaitReady has found one. Refused
// tabs are not checked here; Act does that before calling.
bool CScreenStatusInputWork::RequestTab(std::int32_t tab) {
    CExclScreenManager* m = GetManager();
    // state_ is left alone on this path, so the screen goes on reading input.
    if (tab == kBackTab && m->GetExitTarget() == kExclNoExit) {
        SetWorkStatus(kExclWorkStays);  // nowhere to go back to
        m->SelectLeftPanelTab(kBackTab);
        return false;
    }
    requestedTab_ = tab;
    state_ = &CScreenStatusInputWork::StateLeave;
    const std::int32_t code = m->MapRequest(tab);
    panelCode_ = PanelCodeFor(code);
    m->SetRequestStatus(kExclSwitch);
    m->SetRequestCode(code);
    m->SetLeftPanelMode(panelCode_, 0);
    // Starts from the present value, not from 255: a tab chosen when the fade-in has reached 120
    // fades from 120 to 0 without a flash.
    fade_.Start(kFadeOutSteps, fade_.GetValue(), 0);
    return true;
}

// Called first in the input, notice and leave states, so the fade keeps running while the screen
// waits for something else.
void CScreenStatusInputWork::StepFade() {
    (void)StepScreenCounter(&fade_, lib::TheFrameTimer().GetFrameDelta());
    const auto alpha = static_cast<std::uint8_t>(fade_.GetValue() & 0xFF);
    // White with the fade in the top byte: a value of 128 gives 0x80FFFFFF.
    heading_.SetColour(std::uint32_t{alpha} << 24 | 0xFFFFFFu);
    for (CSwordAbilityRender& line : abilities_)
        line.text.SetAlpha(alpha);
}

bool CScreenStatusInputWork::StartNotice() {
    // Set before the value is looked at, so the request is examined once per screen even when
    // there is nothing to announce.
    noticeChecked_ = true;
    const std::int32_t value = GetManager()->GetRequestValue();
    // The value counts from 1: 3 reads entry 2 of the table, and 0 or less announces nothing.
    if (value <= 0)
        return false;
    // The number comes from the story: one past the table announces nothing.
    const CSorvane* sorvane = SorvaneArray().GetAt(static_cast<std::uint32_t>(value - 1));
    if (!sorvane) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const std::string text = std::string(text::Cp932("ソルヴェイン <")) + sorvane->GetName() +
                             text::Cp932("> を手に入れました。");
    notice_ = nullptr;
    const HRESULT hr =
        engine::CreateMessageDialogInter(&notice_, &noticeMouse_, text.c_str(), kNoticeConfirm);
    if (Failed(hr)) {
        notice_ = nullptr;
        ReportHResultError(SRCLOC, hr);  // no notice: the skill screen still follows
    }
    // Entered even when the dialog could not be made. StateNotice then finds no live dialog and
    // goes on to the skill tab at the next move.
    state_ = &CScreenStatusInputWork::StateNotice;
    return true;
}

// Reads no input of its own, so icons and tabs do not react while the dialog is alive.
HRESULT CScreenStatusInputWork::StateNotice(CTaskInfo*) {
    StepFade();
    if (notice_ && engine::IsTaskAlive(notice_))
        return S_OK;
    notice_ = nullptr;
    // RequestTab replaces this with StateLeave straight away, since only the back tab can be
    // turned down there. The skill tab is taken without asking TabRefused.
    state_ = &CScreenStatusInputWork::StateInput;
    RequestScreenSe(kScreenSeAccept);
    GetManager()->SelectLeftPanelTab(kSkillTab);
    (void)RequestTab(kSkillTab);
    return S_OK;
}

// The first item hit wins, in the order icons, tabs, arrows. The outputs are written only on a
// hit, so a caller must not use them after false.
bool CScreenStatusInputWork::HitTest(std::int32_t* section, std::int32_t* index) {
    CExclScreenManager* m = GetManager();
    m->HoverLeftPanelTab(-1);
    m->HoverLeftPanelIcon(-1);
    m->HoverLeftPanelArrow(-1);
    CScreenStatusLeftWork* panel = m->LeftPanel();
    if (!panel)
        return false;
    // Icons without a character draw nothing and are passed over here too.
    for (std::int32_t i = 0; i < panel->ShownIcons(); ++i)
        if (panel->Icon(i).GetChara() && panel->Icon(i).IsMouseOver()) {
            *section = kSectionIcons;
            *index = i;
            return true;
        }
    for (std::int32_t i = 0; i < CScreenStatusLeftWork::kTabs; ++i)
        if (panel->TabState(i) != CScreenStatusLeftWork::kTabOff && panel->Tab(i).IsMouseOver()) {
            *section = kSectionTabs;
            *index = i;
            return true;
        }
    const bool arrows[2] = {m->CanScrollIconsLeft(), m->CanScrollIconsRight()};
    for (std::int32_t i = 0; i < 2; ++i)
        if (arrows[i] && panel->Arrow(i).IsMouseOver()) {
            *section = i == 0 ? kSectionLeftArrow : kSectionRightArrow;
            *index = 0;
            return true;
        }
    return false;
}

// Tells whether a tab that can hold the focus may be taken; Act sounds the refusal. The back tab
// is kept out of the flag test and is never refused.
bool CScreenStatusInputWork::TabRefused(std::int32_t tab) const {
    CExclScreenManager* m = GetManager();
    if (tab < kBackTab && m->TestRequestFlags(1u << tab))
        return true;
    // The test below compares a tab with a screen code, which works because screens 0 to 3 have
    // the same numbers as their tabs.
    CCharaInfo* c = m->GetCurrentChara();
    if (tab == kExclSorvane)
        return !c || StatusBeastPictureCount(*c) == 0;
    if (tab == 4)
        return m->GetCurrentEntry().flag == 0;
    return false;
}

// Hovers the item on every call and goes further only when decided. The caller passes sound as
// false when it has already requested this frame's sound.
void CScreenStatusInputWork::Act(std::int32_t section, std::int32_t index, bool decided,
                                 bool sound) {
    CExclScreenManager* m = GetManager();
    switch (section) {
        case kSectionIcons:
            m->HoverLeftPanelIcon(index);
            if (!decided)
                return;
            RequestAcceptSe(sound);
            // SelectChara may leave the character as it was, so the texts are rebuilt only when
            // the current one really differs.
            if (CCharaInfo* before = m->GetCurrentChara(); before) {
                m->SelectChara(index);
                if (m->GetCurrentChara() != before)
                    FillSwordAbilities(m->GetCurrentChara());
            }
            return;
        case kSectionTabs: {
            m->HoverLeftPanelTab(index);
            if (!decided || index == kExclStatus)
                return;  // the status tab is this screen
            // Tested before the accept sound, so that a refused tab makes the refusal sound alone.
            if (TabRefused(index)) {
                RequestScreenSe(kScreenSeRefuse);
                return;
            }
            RequestAcceptSe(sound);
            m->SelectLeftPanelTab(index);
            (void)RequestTab(index);
            return;
        }
        default:
            ActOnScrollArrow(m, section == kSectionLeftArrow ? 0 : 1, decided, sound);
            return;
    }
}

// Handles one key per call, in the order right, left, decide, down. With 4 icons and the cursor on
// 3, right moves to the right arrow if the row can scroll, and otherwise stays on 3.
std::int32_t CScreenStatusInputWork::NavigateIcons(std::uint32_t keys, bool* decided) {
    CExclScreenManager* m = GetManager();
    const std::int32_t count = m->GetCharaCount();
    // The inner max keeps the upper bound from falling below 0 with an empty row; std::clamp needs
    // its bounds in order.
    const std::int32_t clamped = std::clamp(cursor_, 0, std::max(count - 1, 0));
    if (keys & kRight) {
        cursor_ = clamped + 1;
        if (cursor_ >= count) {
            if (m->CanScrollIconsRight()) {
                section_ = kSectionRightArrow;
                cursor_ = 0;
                m->HoverLeftPanelIcon(-1);
            } else {
                cursor_ = std::max(count - 1, 0);
            }
        }
    } else if (keys & kLeft) {
        cursor_ = clamped - 1;
        if (cursor_ < 0) {
            cursor_ = 0;
            if (m->CanScrollIconsLeft()) {
                section_ = kSectionLeftArrow;
                m->HoverLeftPanelIcon(-1);
            }
        }
    } else if (keys & kDecide) {
        cursor_ = clamped;
        *decided = true;
    } else if (keys & kDown) {
        section_ = kSectionTabs;
        cursor_ = 0;
        m->HoverLeftPanelIcon(-1);
    }
    return cursor_;
}

// Steps over disabled tabs: from tab 1 with tab 2 disabled, right lands on 3. When no enabled tab
// lies that way the cursor stays where it is.
std::int32_t CScreenStatusInputWork::NavigateTabs(std::uint32_t keys, bool* decided) {
    CExclScreenManager* m = GetManager();
    auto enabled = [&](std::int32_t t) { return t == kBackTab || !m->TestRequestFlags(1u << t); };
    if (keys & kRight) {
        for (std::int32_t t = cursor_ + 1; t <= kBackTab; ++t)
            if (enabled(t)) {
                cursor_ = t;
                break;
            }
    } else if (keys & kLeft) {
        for (std::int32_t t = cursor_ - 1; t >= 0; --t)
            if (enabled(t)) {
                cursor_ = t;
                break;
            }
    } else if (keys & kDecide) {
        cursor_ = std::clamp(cursor_, 0, kBackTab);
        *decided = true;
    } else if (keys & kUp) {
        section_ = kSectionIcons;
        cursor_ = 0;
        m->HoverLeftPanelTab(-1);
    }
    return cursor_;
}

// Whether the row can still scroll is asked on every call, because a decided arrow may have
// scrolled it to its end; the focus then returns to the nearest icon.
std::int32_t CScreenStatusInputWork::NavigateArrow(bool right, std::uint32_t keys, bool* decided) {
    CExclScreenManager* m = GetManager();
    const std::int32_t last = std::max(m->GetCharaCount() - 1, 0);
    const bool canScroll = right ? m->CanScrollIconsRight() : m->CanScrollIconsLeft();
    auto toIcons = [&](std::int32_t cursor) {
        section_ = kSectionIcons;
        cursor_ = cursor;
        m->HoverLeftPanelArrow(-1);
    };
    // Nothing more to scroll that way, or the way back: to the icons.
    if (!canScroll || (keys & (right ? kLeft : kRight)) != 0)
        toIcons(right ? last : 0);
    else if (keys & kDecide)
        *decided = true;
    else if (keys & kDown) {
        section_ = kSectionTabs;
        cursor_ = 0;
        m->HoverLeftPanelArrow(-1);
    }
    return cursor_;
}

std::int32_t CScreenStatusInputWork::Navigate(bool* decided) {
    const std::uint32_t keys =
        lib::GlobalInput().TestButtonMask(kUp | kDown | kLeft | kRight | kDecide);
    switch (section_) {
        case kSectionIcons:
            return NavigateIcons(keys, decided);
        case kSectionTabs:
            return NavigateTabs(keys, decided);
        default:
            return NavigateArrow(section_ == kSectionRightArrow, keys, decided);
    }
}

HRESULT CScreenStatusInputWork::StateInput(CTaskInfo*) {
    StepFade();
    // Input already counts during the fade-in, so a tab taken that early leaves before the notice
    // is considered.
    if (!noticeChecked_ && !fade_.IsRunning() && StartNotice())
        return S_OK;
    const bool mouse = KelIsMouseMode();
    const lib::CInputPlus& in = lib::GlobalInput();
    if (in.TestButtonMask(kBack)) {
        // Sound 2 takes this frame's one sound: the back tab's own is not made.
        RequestScreenSe(kScreenSeRefuse);
        section_ = kSectionTabs;
        cursor_ = kBackTab;
        tracker_.Set(section_, cursor_);
        Act(kSectionTabs, kBackTab, true, false);
        return S_OK;
    }
    bool decided = false;
    std::int32_t section = section_, index = -1;
    if (mouse) {
        if (!HitTest(&section, &index)) {
            // section_ and cursor_ keep the last item hit, and the keys continue from there when
            // the mouse mode ends.
            tracker_.Reset();
            return S_OK;
        }
        section_ = section;
        cursor_ = index;
        decided = in.TestButtonMask(kLeftClick) != 0;
    } else {
        index = Navigate(&decided);
        // Read after Navigate, which may have moved the focus to another section.
        section = section_;
    }
    tracker_.Hover(section, index);
    Act(section, index, decided);
    return S_OK;
}

HRESULT CScreenStatusInputWork::StateLeave(CTaskInfo* node) {
    StepFade();
    CExclScreenManager* m = GetManager();
    // With code 3 the panel ends its work instead of returning to idle, so that case waits for it
    // to be done rather than ready.
    const bool panelDone = panelCode_ == 3 ? m->IsLeftPanelDone() : m->IsLeftPanelReady();
    if (fade_.IsRunning() || !panelDone)
        return S_OK;
    // Reported only when both the fade and the panel have finished. state_ is cleared before
    // EndTask so that no later move can repeat this.
    m->SetRequestStatus(kExclEnded);
    SetWorkStatus(kExclWorkEnded);
    drawing_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

void CScreenStatusInputWork::Draw() {
    if (!drawing_)
        return;
    (void)heading_.Render(engine::g_Graphics.GetDevicePointer());
    for (CSwordAbilityRender& line : abilities_)
        if (line.shown >= 1)
            (void)line.text.Draw();  // a line that cannot draw is reported there
}

HRESULT TMakeScreenStatus(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CScreenStatusInputWork>(
        slot, manager, parent, excl_priority::kStatusMove, excl_priority::kStatusDraw);
}

}  // namespace talvenia::game
