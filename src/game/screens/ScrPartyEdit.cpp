/*
 * Lets the player rearrange six parties and a scrolling reserve list by picking one character and
 * dropping it on another position. The work runs as a chain of state methods: load, build, open,
 * take input, show a message if needed, then fade out and finish. In the input state, ReadPointer
 * or ReadKeys moves a cursor (zone, group, item) and sets confirm_, and Act sends that to one
 * handler per zone. Drops go through the rules object to the live model, and the panels and row
 * cards are then read back from it. Leaving is only noted in exit_; the next input step starts the
 * close, which tells the manager the screen to follow.
 */
#include "game/screens/ScrPartyEdit.h"

#include <algorithm>

#include "engine/dialog/MessageDialog.h"
#include "engine/graphics/Graphics.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/world/model/SlgCharacter.h"
#include "game/world/model/SlgPlace.h"
#include "game/world/model/SlgUnit.h"
#include "game/world/model/SlgUnitCtrl.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::SKelRect;
using slg::CSLGCharacter;
using slg::CSLGUnit;

namespace {

using namespace screen_keys;
// The left switch works from a party card and toggles that party's header. The right switch turns
// the panel page from any zone without moving the cursor.
constexpr std::uint32_t kSwitchLeft = 0x400, kSwitchRight = 0x800;
constexpr std::int32_t kMemberFrames = 11, kMemberCards = 12;
constexpr std::uint32_t kHideReserve = 64;

// Two columns 313 pixels apart, three rows 201 apart. Even groups stand on the left and odd ones
// on the right, and KeysRole relies on this when it tests g % 2 and steps to g + 1 or g - 1.
constexpr std::int32_t kPanelOffsets[kPartyEditUnits][2] = {{0, 0},     {313, 0}, {0, 201},
                                                            {313, 201}, {0, 402}, {313, 402}};
// Vertical order over the panels: the left column down, then the right.
constexpr std::int32_t kOrder[kPartyEditUnits] = {0, 2, 4, 1, 3, 5};
constexpr std::int32_t kRightColumn[3] = {1, 3, 5};
constexpr std::int32_t kLeftColumnUp[3] = {4, 2, 0};
// Search order when the cursor enters the panels from the list side: FindAnySlot tries groups 3 to
// 5 before 0 to 2.
constexpr std::int32_t kLowerUnits[3] = {3, 4, 5}, kUpperUnits[3] = {0, 1, 2};

// Row i stands at y 61 + 59 * i, so row 2 is at 179.
constexpr std::int32_t kRowX = 714, kRowY = 61, kRowStep = 59, kRowOriginX = 85, kRowOriginY = 29;
constexpr SKelRect kArrowCells[2] = {{313, 350, 346, 378}, {346, 350, 379, 378}};
constexpr std::int32_t kArrowPos[2][2] = {{700, 6}, {700, 505}};
constexpr std::int32_t kTogglePos[2] = {659, 535};
constexpr SKelRect kStatusCells[4] = {
    {0, 240, 81, 270}, {0, 270, 81, 300}, {0, 300, 81, 330}, {0, 330, 81, 360}};
constexpr SKelRect kCloseCells[4] = {
    {387, 240, 465, 270}, {387, 270, 465, 300}, {387, 300, 465, 330}, {387, 330, 465, 360}};
constexpr std::int32_t kButtonPos[2][2] = {{660, 570}, {730, 570}};
// The arrows' time comes before the rows' time on opening, since StepMotions holds the rows back
// until the arrows are in. On closing, everything shares kCloseMs.
constexpr std::uint32_t kOpenMs = 500, kRowMs = 200, kArrowsMs = 200, kCloseMs = 400;

// These buttons rest at 1, because 0 is off. The list arrows and the page toggle rest at 0
// instead, so the two sets of numbers must not be mixed.
enum ButtonState : long { kButtonOff = 0, kButtonNormal = 1, kButtonHover = 2, kButtonPressed = 3 };

std::uint8_t AlphaOf(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// Reads all three roles, so one character with HP above 0 is enough. The caller must pass a unit,
// as null is not checked.
bool HasLivingMember(const CSLGUnit* unit) {
    for (std::int32_t r = 0; r < 3; ++r)
        if (CSLGCharacter* c = unit->GetChara(r); c && c->GetHp() > 0)
            return true;
    return false;
}

}  // namespace

HRESULT CKelPartyEditWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

// --- loading and building ---

HRESULT CKelPartyEditWork::StateLoad(CTaskInfo*) {
    // Both sheets are queued before loading starts. A failure is reported and returned with the
    // state unchanged.
    for (std::int32_t member : {kMemberFrames, kMemberCards})
        if (const HRESULT hr = list_.Add(kExclArchive, member, true); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "0x%08X",
                                 static_cast<std::uint32_t>(hr));
    if (const HRESULT hr = list_.LoadAll(); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "0x%08X",
                             static_cast<std::uint32_t>(hr));
    // The list is taken once. Later drops change which party a character is in, but not its place
    // in this list.
    BuildReserve();
    state_ = &CKelPartyEditWork::StateWaitReady;
    return S_OK;
}

// Collects the player's characters in the model's order, including those already in a party;
// RowSelectable tells them apart later. The pointers are borrowed from the model.
void CKelPartyEditWork::BuildReserve() {
    slg::CSLGUnitCtrl& units = slg::SLGUnitCtrl();
    const std::int32_t count = std::max(units.CountPlayerCharacters(), 0);
    reserve_.clear();
    reserve_.reserve(static_cast<std::size_t>(count));
    // The count bounds the walk; a chain that ends early gives a shorter list.
    for (CSLGCharacter* c = units.GetFirstPlayerCharacter();
         c && reserve_.size() < static_cast<std::size_t>(count); c = c->listNext)
        reserve_.push_back(c);
    // Kept apart from the vector's size so that Build can hide the list by setting the length to
    // 0.
    reserveLength_ = static_cast<std::uint32_t>(reserve_.size());
}

HRESULT CKelPartyEditWork::StateWaitReady(CTaskInfo*) {
    // The manager's shared sheets and this screen's own list must both be in, because Build takes
    // pictures from each. The own list is not polled until the manager is ready.
    if (!GetManager()->IsResourceReady() || !list_.Poll())
        return S_OK;
    // The result is stored, not returned, so a failure to place the cursor does not stop the task.
    // built_ then lets Draw start.
    buildResult_ = Build();
    built_ = true;
    state_ = &CKelPartyEditWork::StateOpening;
    return S_OK;
}

HRESULT CKelPartyEditWork::Build() {
    CExclScreenManager* m = GetManager();
    // A missing or unfinished digit sheet is skipped and the build goes on. Set 0 serves the
    // panels, set 1 the rows.
    for (std::int32_t i = 0; i < 2; ++i) {
        engine::SKelTextureRequest* sheet = m->FindSharedTexture(kExclArchive, i);
        if (sheet && sheet->done && sheet->entry.system)
            (void)digits_[i].LoadSize(sheet->entry.system, 16, 0);
    }
    // Gives null for a request that is missing or not done, so the code below handles a single
    // case.
    auto video = [](engine::SKelTextureRequest* r) {
        return r && r->done ? r->entry.video : nullptr;
    };
    engine::CVTexture* frames = video(list_.Find(kExclArchive, kMemberFrames));
    engine::CVTexture* cards = video(list_.Find(kExclArchive, kMemberCards));
    engine::CVTexture* buttons = video(m->FindSharedTexture(kExclArchive, kExclMemberTabs));

    // Must run before the first rules_.Unit call below, which hands the units to the panels.
    rules_.LoadUnits();
    rules_.SetRequestPlace(m->GetRequest() ? static_cast<slg::CSLGPlace*>(m->GetRequest()->mapValue)
                                           : nullptr);
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g) {
        panels_[g].Build(frames, cards, &digits_[0]);
        panels_[g].SetOffset(kPanelOffsets[g][0], kPanelOffsets[g][1]);
        panels_[g].SetAlpha(0);
        panels_[g].SetUnit(rules_.Unit(g));
    }
    toggle_.Init(frames);
    toggle_.SetPos(kTogglePos[0], kTogglePos[1]);
    // White with alpha 0: the part is invisible until StepMotions raises its alpha.
    toggle_.SetColour(0x00FFFFFF);
    for (std::int32_t i = 0; i < kRows; ++i) {
        rows_[i].Build(cards, &digits_[1], frames, true);
        rows_[i].SetOrigin(kRowOriginX, kRowOriginY);
        rows_[i].SetPosition(kRowX, kRowY + kRowStep * i);
        // Rows open by growing from scale 0 instead of fading, driven by their own motions.
        rows_[i].SetScale(0.0f, 0.0f);
    }
    offset_ = 0;
    FillRows();
    for (std::int32_t i = 0; i < 2; ++i) {
        arrows_[i].SetTexture(frames);
        arrows_[i].SetSourceRectFromRect(kArrowCells[i]);
        arrows_[i].SetPos(kArrowPos[i][0], kArrowPos[i][1]);
        arrows_[i].SetState(0);
        arrows_[i].SetColour(0x00FFFFFF);
    }
    // Every button starts off; the two this screen uses are switched to normal below, after
    // getting their images.
    for (engine::CKelButtonRender<long>& b : buttons_)
        b.SetState(kButtonOff);
    SetButtonImage(&buttons_[kStatusButton], buttons, kStatusCells);
    SetButtonImage(&buttons_[kCloseButton], buttons, kCloseCells);
    for (std::int32_t k = 0; k < 2; ++k) {
        engine::CKelButtonRender<long>& b = buttons_[k == 0 ? kStatusButton : kCloseButton];
        b.SetPos(kButtonPos[k][0], kButtonPos[k][1]);
        b.SetState(kButtonNormal);
        b.SetColour(0x00FFFFFF);
    }
    // Nothing selectable leaves the cursor at its start; the screen still
    // opens so the player can close it.
    const HRESULT placed = PlaceCursor();
    fade_.StartMs(kOpenMs, 0.0f, 1.0f, 0);
    for (engine::CAccelMotion& r : rowMotion_)
        r.StartMs(kRowMs, 0.0f, 1.0f, 0);
    arrowsFade_.StartMs(kArrowsMs, 0.0f, 1.0f, 0);
    // Only the length is set to 0; reserve_ keeps its pointers. VisibleRows then gives 0 and
    // FillRows empties the row cards.
    if (m->TestRequestFlags(kHideReserve)) {
        reserveLength_ = 0;
        FillRows();
    }
    SetWorkStatus(kExclWorkRunning);
    return placed;
}

// Takes the first occupied role in group order, then the first reserve row whose character is in
// no party. As nothing is picked yet, empty slots do not count. The failure code ends up in
// buildResult_.
HRESULT CKelPartyEditWork::PlaceCursor() {
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g) {
        CSLGUnit* unit = rules_.Unit(g);
        for (std::int32_t r = 0; unit && r < 3; ++r)
            if (SlotSelectable(g, r)) {
                MoveTo(kZoneRole, g, unit->IsEnabled() ? unit->GetFirstRoleIndex() : r);
                return S_OK;
            }
    }
    if (const std::int32_t row = ScanRows(0, true); row >= 0) {
        MoveTo(kZoneRow, -1, row);
        return S_OK;
    }
    return HR_INVALID_DATA;
}

// Computed in 64 bits because the length is unsigned: with length 0 and offset 2 a 32-bit
// difference would wrap to a huge count, while here -2 is clamped to 0.
std::int32_t CKelPartyEditWork::VisibleRows() const {
    const std::int64_t left = static_cast<std::int64_t>(reserveLength_) - offset_;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(left, 0, kRows));
}

// Loads the page starting at offset_ and puts null in rows past the end. Setting each card to
// normal also wipes a picked mark, so a scroll has to drop the pick first.
void CKelPartyEditWork::FillRows() {
    for (std::int32_t i = 0; i < kRows; ++i) {
        const std::int64_t k = static_cast<std::int64_t>(offset_) + i;
        visible_[i] = k < static_cast<std::int64_t>(reserveLength_)
                          ? reserve_[static_cast<std::size_t>(k)]
                          : nullptr;
        rows_[i].SetChara(visible_[i]);
        rows_[i].SetState(kCardNormal);
    }
    // The rules keep a pointer to visible_, not a copy, and take the new count here. The call is
    // needed after each change of offset or length.
    rules_.SetRows(visible_, VisibleRows());
}

// Reads the units and characters again after a drop. visible_ itself needs no refill, since a drop
// does not reorder the reserve list.
void CKelPartyEditWork::RefreshPanels() {
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g)
        panels_[g].SetUnit(rules_.Unit(g));
    for (std::int32_t i = 0; i < kRows; ++i)
        rows_[i].SetChara(visible_[i]);
}

// --- motions ---

int CKelPartyEditWork::StepMotions(bool closing, std::uint32_t ms) {
    // One step for both opening and closing; the result is non-zero while something still moves.
    // The main fade gives panels, toggle and buttons the same alpha.
    int running = StepScreenMotion(&fade_, ms);
    const std::uint8_t alpha = AlphaOf(fade_.GetValue());
    for (CPartyEditUnitPanel& p : panels_)
        p.SetAlpha(alpha);
    const std::uint32_t colour = std::uint32_t{alpha} << 24 | 0xFFFFFF;
    toggle_.SetColour(colour);
    for (engine::CKelButtonRender<long>& b : buttons_)
        b.SetColour(colour);
    if (ListScrolls()) {
        const int arrows = StepScreenMotion(&arrowsFade_, ms);
        const std::uint32_t a = std::uint32_t{AlphaOf(arrowsFade_.GetValue())} << 24 | 0xFFFFFF;
        for (CAllowRender& arrow : arrows_)
            arrow.SetColour(a);
        if (arrows && !closing)
            return 1;  // the rows wait for the arrows
        running |= arrows;
    }
    const std::int32_t shown = VisibleRows();
    for (std::int32_t i = 0; i < shown; ++i) {
        // On opening, a row waits until the one above has passed 0.9, which makes the rows appear
        // one after another. Setting running keeps the state from ending while rows wait. On
        // closing, they shrink together.
        if (!closing && i > 0 && rowMotion_[i - 1].GetValue() <= 0.9f) {
            running = 1;
            continue;
        }
        running |= StepScreenMotion(&rowMotion_[i], ms);
        const float v = rowMotion_[i].GetValue();
        rows_[i].SetScale(v, v);
    }
    return running;
}

HRESULT CKelPartyEditWork::StateOpening(CTaskInfo*) {
    // Input is not read until the last visible row has finished growing.
    if (!StepMotions(false, lib::TheFrameTimer().GetFrameDelta()))
        state_ = &CKelPartyEditWork::StateInput;
    return S_OK;
}

// --- selectability and scans ---

CSLGCharacter* CKelPartyEditWork::SlotChara(std::int32_t g, std::int32_t r) const {
    // An enabled unit is shown through its first character, so its three roles give the same
    // answer. Otherwise the role's own character is returned, or null for an empty slot.
    const CSLGUnit* unit = rules_.Unit(g);
    if (!unit)
        return nullptr;
    return unit->IsEnabled() ? unit->GetFirstChara() : unit->GetChara(r);
}

bool CKelPartyEditWork::SlotSelectable(std::int32_t g, std::int32_t r) const {
    const CSLGUnit* unit = rules_.Unit(g);
    if (!unit || r < 0 || r > 2)
        return false;
    // An empty slot can be reached only as a target, while something is picked, and not in an
    // enabled unit.
    return SlotChara(g, r) != nullptr || (PickActive() && !unit->IsEnabled());
}

// Returns a role in this unit or -1. For an enabled unit it returns the first character's role
// instead of the scanned one. A start outside 0 to 2 gives -1 at once.
std::int32_t CKelPartyEditWork::ScanUnit(std::int32_t g, std::int32_t from, bool forward) const {
    const CSLGUnit* unit = rules_.Unit(g);
    if (!unit)
        return -1;
    for (std::int32_t r = from; r >= 0 && r <= 2; r += forward ? 1 : -1) {
        // A refused card stops the scan instead of being passed over.
        if (panels_[g].GetCardState(r) == kCardRefused)
            return -1;
        if (SlotSelectable(g, r))
            return unit->IsEnabled() ? unit->GetFirstRoleIndex() : r;
    }
    return -1;
}

// Walks the units in the given order: the first from firstRole, later ones from role 0 going
// forward or role 2 going back. Missing units are skipped. On failure g and r are left untouched.
bool CKelPartyEditWork::FindInUnits(const std::int32_t* units, std::int32_t n,
                                    std::int32_t firstRole, bool forward, std::int32_t* g,
                                    std::int32_t* r) const {
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int32_t u = units[k];
        const CSLGUnit* unit = rules_.Unit(u);
        if (!unit)
            continue;
        const std::int32_t from = k == 0 ? firstRole : forward ? 0 : 2;
        for (std::int32_t role = from; role >= 0 && role <= 2; role += forward ? 1 : -1) {
            // Ends the whole search, not just this unit, so the cursor does not jump across a
            // refused card.
            if (panels_[u].GetCardState(role) == kCardRefused)
                return false;
            if (unit->IsEnabled()) {
                // An enabled unit can be entered only at its first character's role, so its other
                // two roles are passed over.
                if (role != unit->GetFirstRoleIndex())
                    continue;
            } else if (!PickActive() && !unit->GetChara(role)) {
                continue;
            }
            *g = u;
            *r = role;
            return true;
        }
    }
    return false;
}

bool CKelPartyEditWork::FindAnySlot(std::int32_t* g, std::int32_t* r) const {
    return FindInUnits(kLowerUnits, 3, 0, true, g, r) || FindInUnits(kUpperUnits, 3, 0, true, g, r);
}

// Without a pick, a character already in a party cannot be chosen from the list. With one, any
// filled row can be the target.
bool CKelPartyEditWork::RowSelectable(std::int32_t row) const {
    CSLGCharacter* c = rules_.RowChara(row);
    return c && (PickActive() || !IsInParty(c));
}

// A start outside the visible rows returns -1, so callers may pass item - 1 or VisibleRows() - 1
// without checking for the edge or an empty list.
std::int32_t CKelPartyEditWork::ScanRows(std::int32_t from, bool forward) const {
    for (std::int32_t i = from; i >= 0 && i < VisibleRows(); i += forward ? 1 : -1)
        if (RowSelectable(i))
            return i;
    return -1;
}

// --- input ---

HRESULT CKelPartyEditWork::StateInput(CTaskInfo*) {
    for (CPartyEditUnitPanel& p : panels_)
        p.StepPulses(lib::TheFrameTimer().GetFrameDelta());
    for (CPartyEditCharaCard& c : rows_)
        if (c.GetState() == kCardPicked)
            c.StepPulse(lib::TheFrameTimer().GetFrameDelta());
    // Set by ActButton when closing is refused. The dialog is opened here, before input is read,
    // so nothing else is acted on in this step.
    if (messageRequest_) {
        const HRESULT hr = engine::CreateMessageDialogInter(
            &dialog_, &dialogResult_, text::Cp932("HPが０のキャラで部隊を編成することはできません"),
            20);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            // Dropping the request lets the screen carry on without the message; otherwise the
            // dialog would be tried again each step.
            messageRequest_ = false;
        } else {
            state_ = &CKelPartyEditWork::StateMessageWait;
        }
        return S_OK;
    }
    // An exit chosen by the last action is taken before new input, so a further press cannot
    // change the model on the way out.
    if (exit_ != kRunning) {
        state_ = &CKelPartyEditWork::StateClosing;
        return S_OK;
    }
    // The readers leave their result in the cursor fields and confirm_. They return false when
    // there is nothing to apply, or when they have already handled the input.
    if (KelIsMouseMode() ? ReadPointer() : ReadKeys())
        Act(zone_, group_, item_, confirm_);
    return S_OK;
}

HRESULT CKelPartyEditWork::StateMessageWait(CTaskInfo*) {
    if (dialog_ && engine::IsTaskAlive(dialog_))
        return S_OK;
    // The handle is dropped once the dialog's task is gone, and clearing the request prevents
    // StateInput from opening the dialog again.
    dialog_ = nullptr;
    messageRequest_ = false;
    state_ = &CKelPartyEditWork::StateInput;
    return S_OK;
}

void CKelPartyEditWork::ClearHover() {
    for (CPartyEditUnitPanel& p : panels_) {
        // States from kCardPicked upward are left alone, so the picked mark stays while the mouse
        // moves about.
        for (std::int32_t r = 0; r < 3; ++r)
            if (p.GetCardState(r) < kCardPicked && p.GetCardState(r) != kCardNormal)
                p.SetCardState(r, kCardNormal);
        p.SetHighlight(false);
    }
    for (CPartyEditCharaCard& c : rows_)
        if (c.GetState() == kCardHover)
            c.SetState(kCardNormal);
    for (CAllowRender& a : arrows_)
        if (a.GetState() > 0)
            a.SetState(0);
    toggle_.SetState(0);
    // The rest state is set without a test, which also ends a pressed look.
    for (std::int32_t b : {kStatusButton, kCloseButton})
        buttons_[b].SetState(kButtonNormal);
}

// Unlike ClearHover, this also removes picked and refused marks from panels and rows. It does not
// touch the pick fields.
void CKelPartyEditWork::ClearMarks() {
    for (CPartyEditUnitPanel& p : panels_)
        for (std::int32_t r = 0; r < 3; ++r)
            if (p.GetCardState(r) != kCardNormal)
                p.SetCardState(r, kCardNormal);
    for (CPartyEditCharaCard& c : rows_)
        if (c.GetState() != kCardNormal)
            c.SetState(kCardNormal);
}

// The three fields are reset together. pickUnit_ -1 also stands for the reserve list, so on its
// own it cannot tell that nothing is picked.
void CKelPartyEditWork::ClearPick() {
    pickSlot_ = -1;
    pickUnit_ = -1;
    pickChara_ = nullptr;
    ClearMarks();
}

void CKelPartyEditWork::MoveTo(std::int32_t zone, std::int32_t group, std::int32_t item) {
    zone_ = zone;
    group_ = group;
    item_ = item;
}

bool CKelPartyEditWork::MoveToAnySlot() {
    std::int32_t g = 0, r = 0;
    if (!FindAnySlot(&g, &r))
        return false;
    MoveTo(kZoneRole, g, r);
    return true;
}

bool CKelPartyEditWork::ReadPointer() {
    const lib::CInputPlus& in = lib::GlobalInput();
    // The hover is removed first and set again by Act for whatever the mouse is over, so a card
    // does not stay lit after the mouse leaves.
    ClearHover();
    confirm_ = in.KeyTriggered(kLeftClick) != 0;
    const bool held = in.TestButtonMask(kLeftClick) != 0;
    if (in.KeyTriggered(kRightClick)) {
        RequestScreenSe(kScreenSeRefuse);
        // A right click first gives up the pick. With no pick it acts as a confirmed close button,
        // so ActButton's party checks still apply.
        if (PickActive()) {
            ClearPick();
            return false;
        }
        MoveTo(kZoneButton, -1, kCloseButton);
        confirm_ = true;
        return true;
    }
    // The first match wins, so the order matters: cards are tested before headers, and the list
    // and buttons come last.
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g)
        for (std::int32_t r = 0; r < 3; ++r)
            if (panels_[g].HitCard(r)) {
                MoveTo(kZoneRole, g, r);
                return true;
            }
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g)
        if (panels_[g].HitHeader()) {
            MoveTo(kZoneHeader, g, 0);
            return true;
        }
    if (toggle_.Hit()) {
        MoveTo(kZoneToggle, -1, 0);
        return true;
    }
    const std::int32_t wheel = engine::SkipStateHost().GetWheelNotches();
    // A turn becomes a confirmed arrow action of one entry, down when the value is negative. It
    // counts only over a row or an arrow, and only when the list scrolls.
    auto wheelScroll = [&] {
        if (!ListScrolls() || wheel == 0)
            return false;
        MoveTo(kZoneArrow, -1, wheel < 0 ? 1 : 0);
        confirm_ = true;
        return true;
    };
    for (std::int32_t i = 0; i < VisibleRows(); ++i)
        if (rows_[i].Hit()) {
            if (!wheelScroll())
                MoveTo(kZoneRow, -1, i);
            return true;
        }
    if (ListScrolls())
        for (std::int32_t i = 0; i < 2; ++i)
            if (arrows_[i].IsMouseOver()) {
                if (!wheelScroll()) {
                    MoveTo(kZoneArrow, -1, i);
                    // Arrows take the button mask instead of the trigger used for cards and rows,
                    // so holding the button can go on scrolling.
                    confirm_ = held;
                }
                return true;
            }
    for (std::int32_t b : {kStatusButton, kCloseButton})
        if (buttons_[b].IsMouseOver()) {
            MoveTo(kZoneButton, -1, b);
            confirm_ = held;
            return true;
        }
    tracker_.Reset();
    return false;
}

bool CKelPartyEditWork::ReadKeys() {
    const lib::CInputPlus& in = lib::GlobalInput();
    // The cursor can still be nowhere if PlaceCursor found nothing to select, so the keys start
    // from the first slot.
    if (zone_ < 0)
        MoveTo(kZoneRole, 0, 0);
    if (in.KeyTriggered(kCancel)) {
        RequestScreenSe(kScreenSeRefuse);
        if (PickActive()) {
            ClearPick();
            return false;
        }
        MoveTo(kZoneButton, -1, kCloseButton);
        confirm_ = true;
        return true;
    }
    // Handled here in full. Returning false keeps Act from also running on the cursor's position.
    if (in.KeyTriggered(kSwitchRight)) {
        ActToggle(true);
        return false;
    }
    // Directions come from the button mask and confirming from the trigger, so holding decide does
    // not pick and drop over and over. The mask includes decide for the arrows' sake.
    Keys(in.TestButtonMask(kUp | kDown | kLeft | kRight | kDecide),
         in.KeyTriggered(kDecide | kLeftClick | kSwitchLeft));
    return true;
}

void CKelPartyEditWork::Keys(std::uint32_t repeat, std::uint32_t pressed) {
    confirm_ = (pressed & (kDecide | kLeftClick)) != 0;
    switch (zone_) {
        case kZoneRole:
            KeysRole(repeat, pressed);
            break;
        case kZoneHeader:
            // Right is the one direction that leaves a header, and it goes to that party's first
            // selectable role. If there is none, the cursor stays.
            if (repeat & kRight)
                if (const std::int32_t r = ScanUnit(group_, 0, true); r >= 0)
                    MoveTo(kZoneRole, group_, r);
            break;
        case kZoneToggle:
            KeysToggle(repeat);
            break;
        case kZoneRow:
            KeysRow(repeat);
            break;
        case kZoneArrow:
            KeysArrow(repeat);
            break;
        case kZoneButton:
            KeysButton(repeat);
            break;
        default:
            break;
    }
}

void CKelPartyEditWork::KeysRole(std::uint32_t repeat, std::uint32_t pressed) {
    // The group can be -1 when the last position was in the list, so it is brought into range
    // before it is used.
    const std::int32_t g = std::clamp(group_, 0, kPartyEditUnits - 1);
    const bool left = g % 2 == 0;
    if (pressed & kSwitchLeft) {
        MoveTo(kZoneHeader, g, 0);
        confirm_ = true;
        return;
    }
    // Looks in the neighbouring party from the same role downward, then upward. From role 1 the
    // order is 1, 2, then 1, 0.
    auto nearest = [&](std::int32_t u) {
        std::int32_t r = ScanUnit(u, item_, true);
        if (r < 0)
            r = ScanUnit(u, item_, false);
        if (r >= 0)
            MoveTo(kZoneRole, u, r);
        return r >= 0;
    };
    std::int32_t fg = 0, fr = 0;
    // From the left column, right tries the neighbour and then the whole right column. From the
    // right column, or if both fail, the cursor goes to the list: its upper arrow when it scrolls,
    // else its first free row, else the toggle.
    if (repeat & kRight) {
        if (left) {
            if (nearest(g + 1))
                return;
            if (FindInUnits(kRightColumn, 3, 0, true, &fg, &fr)) {
                MoveTo(kZoneRole, fg, fr);
                return;
            }
        }
        ClearHover();
        if (ListScrolls())
            MoveTo(kZoneArrow, -1, 0);
        else if (const std::int32_t row = ScanRows(0, true); row >= 0)
            MoveTo(kZoneRow, -1, row);
        else
            MoveTo(kZoneToggle, -1, 0);
    } else if (repeat & kLeft) {
        if (left)
            return;
        // Without a usable role in the neighbour, the left column is searched from its bottom role
        // upward.
        if (!nearest(g - 1) && FindInUnits(kLeftColumnUp, 3, 2, false, &fg, &fr))
            MoveTo(kZoneRole, fg, fr);
    } else if (repeat & (kUp | kDown)) {
        const bool down = (repeat & kDown) != 0;
        // Builds the path from this party to the end of the column order. For group 1, down gives
        // 1, 3, 5 and up gives 1, 4, 2, 0, so moving up from the right column's top continues at
        // the left column's bottom.
        const std::int32_t at =
            static_cast<std::int32_t>(std::find(kOrder, kOrder + 6, g) - kOrder);
        std::int32_t seq[kPartyEditUnits];
        std::int32_t n = 0;
        seq[n++] = g;
        if (down)
            for (std::int32_t k = at + 1; k < kPartyEditUnits; ++k)
                seq[n++] = kOrder[k];
        else
            for (std::int32_t k = at - 1; k >= 0; --k)
                seq[n++] = kOrder[k];
        const std::int32_t from = down ? item_ + 1 : item_ - 1;
        // Start the own unit past its end when the role is at the edge.
        if (from < 0 || from > 2) {
            // Skips the first entry, which is the current party. On the last party of the path no
            // units remain, so the cursor stays.
            if (FindInUnits(seq + 1, n - 1, down ? 0 : 2, down, &fg, &fr))
                MoveTo(kZoneRole, fg, fr);
        } else if (FindInUnits(seq, n, from, down, &fg, &fr)) {
            MoveTo(kZoneRole, fg, fr);
        }
    }
}

void CKelPartyEditWork::KeysToggle(std::uint32_t repeat) {
    if (repeat & kDown) {
        for (CAllowRender& a : arrows_)
            a.SetState(0);
        toggle_.SetState(0);
        MoveTo(kZoneButton, -1, kStatusButton);
    } else if (repeat & kUp) {
        // Goes back to what stands above the toggle: the lower arrow, else the last selectable
        // row, else some party slot.
        if (ListScrolls())
            MoveTo(kZoneArrow, -1, 1);
        else if (const std::int32_t row = ScanRows(VisibleRows() - 1, false); row >= 0)
            MoveTo(kZoneRow, -1, row);
        else
            (void)MoveToAnySlot();
    }
}

void CKelPartyEditWork::KeysRow(std::uint32_t repeat) {
    // The cursor may not rest on a character who is in a party unless something is picked. This
    // happens after a drop from the list, so it moves to the next free row below, then above. The
    // key pressed is used up by this move.
    if (!PickActive() && IsInParty(rules_.RowChara(item_))) {
        std::int32_t row = ScanRows(item_ + 1, true);
        if (row < 0)
            row = ScanRows(item_ - 1, false);
        if (row >= 0)
            MoveTo(kZoneRow, -1, row);
        else if (ListScrolls())
            MoveTo(kZoneArrow, -1, 0);
        else
            MoveTo(kZoneToggle, -1, 0);  // no arrow to stand on
        return;
    }
    if (repeat & kLeft) {
        (void)MoveToAnySlot();
    } else if (repeat & kUp) {
        // With no selectable row above, only a scrolling list offers somewhere to go; otherwise
        // the cursor stays.
        if (const std::int32_t row = ScanRows(item_ - 1, false); row >= 0)
            MoveTo(kZoneRow, -1, row);
        else if (ListScrolls())
            MoveTo(kZoneArrow, -1, 0);
    } else if (repeat & kDown) {
        if (const std::int32_t row = ScanRows(item_ + 1, true); row >= 0)
            MoveTo(kZoneRow, -1, row);
        else if (ListScrolls())
            MoveTo(kZoneArrow, -1, 1);
        else
            MoveTo(kZoneButton, -1, kStatusButton);
    }
}

void CKelPartyEditWork::KeysArrow(std::uint32_t repeat) {
    // Replaces the confirm set by Keys, which came from the trigger alone.
    confirm_ = (repeat & kDecide) != 0;  // held decide keeps scrolling
    // Tests for an entry past the page. With kRows + 1 entries this is true at offset 0 and false
    // at offset 1.
    const bool moreBelow = static_cast<std::int64_t>(reserveLength_) - offset_ > kRows;
    if (repeat & kLeft) {
        (void)MoveToAnySlot();
    } else if (repeat & kUp) {
        if (item_ == 1) {
            if (const std::int32_t row = ScanRows(VisibleRows() - 1, false); row >= 0)
                MoveTo(kZoneRow, -1, row);
            else
                MoveTo(kZoneArrow, -1, 0);
        } else {
            // Up on the upper arrow scrolls instead of moving, by passing as a confirm on that
            // arrow.
            confirm_ = true;
        }
    } else if (repeat & kDown) {
        if (item_ == 1) {
            // Down on the lower arrow scrolls while entries remain below, and only then leaves for
            // the toggle.
            if (moreBelow)
                confirm_ = true;
            else
                MoveTo(kZoneToggle, -1, 0);
        } else if (const std::int32_t row = ScanRows(0, true); row >= 0) {
            MoveTo(kZoneRow, -1, row);
        } else {
            MoveTo(kZoneArrow, -1, 1);
        }
    }
}

// Left and right change only the item, so a decide in the same frame acts on the button just
// reached.
void CKelPartyEditWork::KeysButton(std::uint32_t repeat) {
    if (repeat & kRight) {
        item_ = kCloseButton;
    } else if (repeat & kLeft) {
        item_ = kStatusButton;
    } else if (repeat & kUp) {
        ClearHover();
        MoveTo(kZoneToggle, -1, 0);
    }
}

// --- actions ---

void CKelPartyEditWork::Act(std::int32_t zone, std::int32_t group, std::int32_t item,
                            bool confirm) {
    MoveTo(zone, group, item);
    switch (zone) {
        case kZoneRole:
            ActRole(group, item, confirm);
            break;
        case kZoneHeader:
            ActHeader(group, confirm);
            break;
        case kZoneToggle:
            ActToggle(confirm);
            break;
        case kZoneRow:
            ActRow(item, confirm);
            break;
        case kZoneArrow:
            ActArrow(item, confirm);
            break;
        case kZoneButton:
            ActButton(item, confirm);
            break;
        default:
            break;
    }
}

void CKelPartyEditWork::SetHover(CPartyEditCharaCard* card) {
    for (CPartyEditUnitPanel& p : panels_)
        for (std::int32_t r = 0; r < 3; ++r)
            if (p.GetCardState(r) == kCardHover)
                p.SetCardState(r, kCardNormal);
    for (CPartyEditCharaCard& c : rows_)
        if (c.GetState() == kCardHover)
            c.SetState(kCardNormal);
    // Only a normal card takes the hover look, so picked and refused cards keep their marks.
    if (card->GetState() == kCardNormal)
        card->SetState(kCardHover);
}

// Remembers the picked position and marks each party slot the rules refuse for it. Reserve rows
// get no refused mark. The position is kept as group and row or role, because Drop passes it to
// the rules in that form.
void CKelPartyEditWork::Pick(std::int32_t unit, std::int32_t slot, CSLGCharacter* chara) {
    pickUnit_ = unit;
    pickSlot_ = slot;
    pickChara_ = chara;
    ClearMarks();
    for (std::int32_t g = 0; g < kPartyEditUnits; ++g)
        for (std::int32_t r = 0; r < 3; ++r)
            if (!rules_.CanExchangeSlots(g, r, unit, slot))
                panels_[g].SetCardState(r, kCardRefused);
    // Written after the loop, so the picked mark wins if the loop has marked the same card as
    // refused.
    if (unit >= 0)
        panels_[unit].SetCardState(slot, kCardPicked);
    else
        rows_[slot].SetState(kCardPicked);
}

void CKelPartyEditWork::Drop(std::int32_t targetGroup, std::int32_t targetItem) {
    // The rules need the picked position, so the pick is cleared only afterwards. The panels are
    // refreshed last, once the model has changed.
    rules_.ApplyDrop(targetGroup, targetItem, pickUnit_, pickSlot_);
    ClearPick();
    RefreshPanels();
    RequestScreenSe(kScreenSeAccept);
}

void CKelPartyEditWork::HoverCard(CPartyEditCharaCard* card, std::int32_t zone, std::int32_t item) {
    // A null card means the position takes no hover, so the tracker forgets its last position.
    if (card) {
        SetHover(card);
        tracker_.Set(zone, item);
    } else {
        tracker_.Reset();
    }
    tracker_.Play(kScreenSeHover);
}

// Returns true when a pick was active and this confirm has been used up. Choosing the picked
// position again keeps the pick, since StateClosing uses it to find the status page.
bool CKelPartyEditWork::DropOrStatus(std::int32_t group, std::int32_t item) {
    if (!PickActive())
        return false;
    if (pickUnit_ == group && pickSlot_ == item)
        exit_ = kExitStatus;  // the same slot twice: its status page
    else
        Drop(group, item);
    return true;
}

void CKelPartyEditWork::ActRole(std::int32_t g, std::int32_t r, bool confirm) {
    const CSLGUnit* unit = rules_.Unit(g);
    if (!unit || r < 0 || r > 2)
        return;
    CSLGCharacter* chara = SlotChara(g, r);
    // For an enabled unit, each of its three cards is treated as the first character's role.
    // Confirming another card of the picked unit thus counts as the same position. The max covers
    // a unit without a first role.
    const std::int32_t role = unit->IsEnabled() ? std::max(unit->GetFirstRoleIndex(), 0) : r;
    if (!confirm) {
        // The number is unique for each slot: role 1 of group 2 gives 7. An empty slot lights up
        // only while something is picked.
        HoverCard(chara || PickActive() ? &panels_[g].Card(role) : nullptr, kZoneRole,
                  role + 3 * g);
        return;
    }
    if (DropOrStatus(g, role))
        return;
    if (!chara) {
        ClearMarks();
        return;
    }
    Pick(g, role, chara);
    RequestScreenSe(kScreenSeAccept);
}

void CKelPartyEditWork::ActHeader(std::int32_t g, bool confirm) {
    CSLGUnit* unit = rules_.Unit(g);
    if (!unit)
        return;
    const bool allowed = unit->TestFlag(slg::unitbit::kAllRounder);
    // The loop lights this header and turns the other five off. A party without the flag gets no
    // highlight.
    if (!confirm) {
        if (allowed)
            for (std::int32_t k = 0; k < kPartyEditUnits; ++k)
                panels_[k].SetHighlight(k == g);
        return;
    }
    // An enabled unit can be switched off without the flag; switching on requires it.
    if (unit->IsEnabled())
        (void)unit->SetEnabled(false);
    else if (allowed)
        (void)unit->SetEnabled(true);  // the model refuses unless one character stands
    else
        return;
    panels_[g].SetUnit(unit);
    RequestScreenSe(kScreenSeAccept);
}

void CKelPartyEditWork::ActToggle(bool confirm) {
    if (!confirm) {
        toggle_.SetState(1);
        tracker_.Hover(kZoneToggle, 0);
        return;
    }
    // All six panels turn together, which keeps them on the same page as the toggle.
    for (CPartyEditUnitPanel& p : panels_)
        p.TogglePage();
    toggle_.TogglePage();
    toggle_.SetState(2);
    RequestScreenSe(kScreenSeAccept);
}

void CKelPartyEditWork::ActRow(std::int32_t row, bool confirm) {
    CSLGCharacter* chara = rules_.RowChara(row);
    if (!chara)
        return;
    if (!confirm) {
        // A row that could be neither picked nor dropped on gets no hover.
        HoverCard(!IsInParty(chara) || PickActive() ? &rows_[row] : nullptr, kZoneRow, row);
        return;
    }
    if (DropOrStatus(kPartyEditReserve, row))
        return;
    // With no pick active, a character already in a party is not picked up from the list.
    if (!IsInParty(chara))
        Pick(kPartyEditReserve, row, chara);
    RequestScreenSe(kScreenSeAccept);
}

void CKelPartyEditWork::ActArrow(std::int32_t arrow, bool confirm) {
    if (arrow < 0 || arrow > 1 || !ListScrolls())
        return;
    if (!confirm) {
        arrows_[arrow].SetState(1);
        tracker_.Hover(kZoneArrow, arrow);
        return;
    }
    // A picked row is stored by its place on the page, and scrolling would put another character
    // there. The pick is therefore dropped before the offset moves.
    ClearPick();
    if (arrow == 0 && offset_ > 0)
        --offset_;
    else if (arrow == 1 && static_cast<std::int64_t>(reserveLength_) - offset_ > kRows)
        ++offset_;
    FillRows();
    arrows_[arrow].SetState(2);
    RequestScreenSe(kScreenSeAccept);
}

void CKelPartyEditWork::ActButton(std::int32_t button, bool confirm) {
    if (button != kStatusButton && button != kCloseButton)
        return;
    engine::CKelButtonRender<long>& b = buttons_[button];
    if (!confirm) {
        if (b.GetState() == kButtonNormal)
            b.SetState(kButtonHover);
        tracker_.Hover(kZoneButton, button);
        return;
    }
    if (button == kCloseButton) {
        bool anyone = false;
        // Each party with characters needs a living one. HP of 0, 0 and 5 passes, while 0 and 0
        // refuses the close and asks for the message. Empty parties are skipped.
        for (std::int32_t g = 0; g < kPartyEditUnits; ++g) {
            const CSLGUnit* unit = rules_.Unit(g);
            if (!unit || unit->CountCharas() == 0)
                continue;
            anyone = true;
            if (!HasLivingMember(unit)) {
                RequestScreenSe(kScreenSeCloseRefused);
                messageRequest_ = true;
                return;
            }
        }
        // With no character in any party, the refusal is only a sound; no message is requested.
        if (!anyone) {
            RequestScreenSe(kScreenSeCloseRefused);
            return;
        }
        exit_ = kExitClose;
    } else {
        exit_ = kExitStatus;
    }
    b.SetState(kButtonPressed);
    RequestScreenSe(kScreenSeAccept);
}

// --- closing ---

HRESULT CKelPartyEditWork::StateClosing(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (exit_ == kExitStatus) {
        // Without a pick the status screen opens at index 0. With one it opens at that character's
        // place in the request.
        const std::int32_t index = PickActive() ? m->IndexOfChara(pickChara_) : 0;
        if (index < 0) {
            // The status screen has no page for a character the request does
            // not list: refuse instead of opening it empty.
            RequestScreenSe(kScreenSeRefuse);
            // Undoes the exit before any fade has started, so the screen continues as if the
            // button had not been pressed. The pick stays.
            exit_ = kRunning;
            buttons_[kStatusButton].SetState(kButtonNormal);
            state_ = &CKelPartyEditWork::StateInput;
            return S_OK;
        }
        if (CExclScreenCall* request = m->GetRequest()) {
            request->param = index;
            request->currentIndex = index;
        }
    }
    // The opening motions run backward over one shared time. Only visible rows are restarted, as
    // StepMotions steps no others.
    fade_.StartMs(kCloseMs, 1.0f, 0.0f, 0);
    arrowsFade_.StartMs(kCloseMs, 1.0f, 0.0f, 0);
    for (std::int32_t i = 0; i < VisibleRows(); ++i)
        rowMotion_[i].StartMs(kCloseMs, 1.0f, 0.0f, 0);
    for (CPartyEditUnitPanel& p : panels_)
        for (std::int32_t r = 0; r < 3; ++r)
            if (p.GetCardState(r) == kCardHover || p.GetCardState(r) == kCardPicked)
                p.SetCardState(r, kCardNormal);
    for (CPartyEditCharaCard& c : rows_)
        if (c.GetState() == kCardHover || c.GetState() == kCardPicked)
            c.SetState(kCardNormal);
    // The manager gets the switch and the next screen's code before the fade starts. The ended
    // status follows in StateFinish, after the resources are released.
    m->SetRequestStatus(kExclSwitch);
    m->SetRequestCode(exit_ == kExitClose ? kExclClose : kExclStatus);
    SetWorkStatus(kExclWorkEnded);
    state_ = &CKelPartyEditWork::StateClosingFade;
    return S_OK;
}

HRESULT CKelPartyEditWork::StateClosingFade(CTaskInfo*) {
    if (!StepMotions(true, lib::TheFrameTimer().GetFrameDelta()))
        state_ = &CKelPartyEditWork::StateFinish;
    return S_OK;
}

HRESULT CKelPartyEditWork::StateFinish(CTaskInfo* node) {
    ReleaseResources();
    if (CExclScreenManager* m = GetManager())
        m->SetRequestStatus(kExclEnded);
    SetWorkStatus(kExclWorkPartyEnded);
    // Stops Draw from rendering parts whose pictures have been released, and the null state turns
    // later Move calls into no-ops.
    built_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

// The character pointers are only forgotten, as the model owns them. With the length at 0,
// VisibleRows gives 0 as well.
void CKelPartyEditWork::ReleaseResources() {
    list_.Release();
    for (engine::CKelNumTexResouce& d : digits_)
        d.Release();
    reserve_.clear();
    reserve_.shrink_to_fit();
    reserveLength_ = 0;
    for (CSLGCharacter*& v : visible_)
        v = nullptr;
    // The rules hold a pointer into visible_, so it is taken back here.
    rules_.SetRows(nullptr, 0);
}

// --- drawing ---

void CKelPartyEditWork::Draw() {
    if (!built_)
        return;
    gpu::Device* device = engine::g_Graphics.GetDevicePointer();
    // Draws the toggle first, then panels, rows, arrows and buttons, so later parts cover earlier
    // ones. After a failure the remaining parts are skipped for this frame.
    HRESULT hr = toggle_.Render(device);
    for (CPartyEditUnitPanel& p : panels_)
        if (Succeeded(hr))
            hr = p.Render(device);
    for (std::int32_t i = 0; i < VisibleRows() && Succeeded(hr); ++i)
        hr = rows_[i].Render(device);
    if (ListScrolls())
        for (CAllowRender& a : arrows_)
            if (Succeeded(hr))
                hr = a.Render(device);
    for (std::int32_t b : {kStatusButton, kCloseButton})
        if (Succeeded(hr))
            hr = buttons_[b].Render(device);
    (void)hr;  // a lost draw shows next frame
}

HRESULT TMakePartyEdit(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CKelPartyEditWork>(
        slot, manager, parent, excl_priority::kPartyEditMove, excl_priority::kPartyEditDraw);
}

}  // namespace talvenia::game
