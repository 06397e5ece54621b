/*
 * Runs the screen that shows the character's nine god-beast cells beside a scrolling list of
 * skills and exchanges a cell's skill with a listed one. It is a state machine: Move calls the
 * member function held in state_, and loading and building lead through the slide-in to StateIdle.
 * There, mouse or keys set the focus in zone_ and item_, and ActMain either highlights it or
 * leaves a request that StateIdle takes up on a later step. Description cards have their own
 * states and their own focus, cardZone_ and cardItem_, while the main focus is kept aside. Leaving
 * fades the screen out, waits for the left panel, then releases the resources and ends the task.
 */
#include "game/screens/ScrSkillSwap.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/screens/ScreenPanelInput.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::SKelRect;

namespace {

using namespace screen_keys;
// The keys the card views read for moving and deciding. Cancel is not among them: LeaveOneCard and
// StateBothCards test it through Cancelled before any input function runs.
constexpr std::uint32_t kKeys = kUp | kDown | kLeft | kRight | kDecide;
constexpr std::int32_t kBackTab = 5, kSwapTab = 4, kSorvaneTab = 3;
constexpr std::int32_t kTabs = CScreenStatusLeftWork::kTabs;

// The slide must end where the cells rest: 800 - 350 = 450, which is kCellX. Changing one of the
// three means changing another, or the cells jump when StateSlideIn sets the final position.
constexpr std::int32_t kCellX = 450, kSlideFrom = 800, kSlideSpan = 350;
constexpr std::int32_t kCellTop = 58, kRowStep = 164, kColumnStep = 48;
constexpr std::uint32_t kSlideStepMs = 45;
// Source columns shared by the row headers and the marker. Both are wiped open by widening the
// source rectangle from 0 to kHeaderSpan pixels, with the left edge fixed.
constexpr std::int32_t kHeaderLeft = 320, kHeaderSpan = 185, kHeaderX = 408;
constexpr std::int32_t kHeaderY[3] = {25, 190, 356};
constexpr std::int32_t kMarkerX = 4, kMarkerY = 72;
constexpr std::int32_t kCandidateX = 41, kCandidateTop = 105, kCandidateStep = 47;
constexpr std::uint32_t kFadeMs = 400, kHeaderWipeMs = 500, kMarkerMs = 400, kCandidateBaseMs = 400,
                        kCandidateStepMs = 30, kCardMs = 350;
constexpr float kCardStartAngle = -270.0f;
constexpr std::int32_t kCellCardX = 422, kCellCardY = 26, kCandidateCardX = 10,
                       kCandidateCardY = 26;
constexpr std::int32_t kUpX = 85, kDownX = 175, kButtonY = 485, kSwapX = 258, kSwapY = 485;
// Offset of the swap button inside its background plate, which puts the button at 258 + 19 = 277
// across and 485 + 11 = 496 down.
constexpr std::int32_t kSwapInsetX = 19, kSwapInsetY = 11;

constexpr SKelRect kUpCells[4] = {
    {1, 344, 71, 395}, {1, 291, 71, 342}, {1, 240, 71, 291}, {1, 187, 71, 238}};
constexpr SKelRect kDownCells[4] = {
    {73, 346, 143, 397}, {73, 293, 143, 344}, {73, 240, 143, 291}, {73, 187, 143, 238}};
constexpr SKelRect kSwapBackground = {1, 131, 122, 185};
constexpr SKelRect kSwapCells[4] = {
    {356, 247, 424, 287}, {356, 289, 424, 329}, {356, 331, 424, 371}, {356, 205, 424, 245}};

// The left panel's transition for the code a tab maps to; -1: none.
std::int32_t PanelModeFor(std::int32_t code) {
    // A code that is not listed gives -1. StateLeave then leaves the request's status and code and
    // the panel's mode as they are.
    switch (code) {
        case kExclStatus:
            return 5;
        case kExclSkillShow:
        case kExclProfile:
            return 6;
        case kExclSorvane:
            return 4;
        case kExclPartyEdit:
        case kExclClose:
            return 3;
        default:
            return -1;
    }
}

// Cells are numbered row by row, so n / 3 is the row and n % 3 the column, but the three columns
// of a row are stacked downwards. For n = 5 this is row 1, column 2: 58 + 164 + 96 = 318.
std::int32_t CellY(std::int32_t n) {
    return kCellTop + kRowStep * (n / 3) + kColumnStep * (n % 3);
}

// Gives null for a request that is absent or not done, so Build can look up all three textures
// first and test them together.
engine::CVTexture* Video(engine::SKelTextureRequest* r) {
    return r && r->done ? r->entry.video : nullptr;
}

std::uint32_t Step() {
    return lib::TheFrameTimer().GetFrameDelta();
}

// The clamp comes before the cast because converting a float outside the target's range is
// undefined. 0.5 gives 127.
std::uint8_t Alpha(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

// White with the alpha in the top byte, so the texture keeps its colours: alpha 0x80 gives
// 0x80FFFFFF. The value is widened to 32 bits unsigned before the shift, since a plain int could
// not hold 255 << 24.
std::uint32_t WithAlpha(std::uint8_t alpha) {
    return std::uint32_t{alpha} << 24 | 0xFFFFFFu;
}

}  // namespace

// StateLeaveWait clears state_ when the task ends, so a call after that does nothing and still
// reports success.
HRESULT CScreenSkillSwapWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

// Asked anew at each use and not stored, because deciding an icon changes the manager's current
// character while this screen runs. The result can be null.
CCharaInfo* CScreenSkillSwapWork::Chara() const {
    return GetManager()->GetCurrentChara();
}

// --- loading and building ---

HRESULT CScreenSkillSwapWork::StateLoad(CTaskInfo*) {
    // Without its textures the screen has nothing to draw: it ends, as the
    // party edit screen does.
    for (std::int32_t member : {kSkillMemberFrames, kSkillMemberCard, kSkillMemberLabels})
        if (const HRESULT hr = textures_.Add(kExclArchive, member, true); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "0x%08X",
                                 static_cast<std::uint32_t>(hr));
    // Loading goes on after this call. StateWaitLoad polls it, and nothing may use the textures
    // before then.
    if (const HRESULT hr = textures_.LoadAll(); Failed(hr))
        return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "0x%08X",
                             static_cast<std::uint32_t>(hr));
    state_ = &CScreenSkillSwapWork::StateWaitLoad;
    return S_OK;
}

// Three things must be ready before Build: this screen's textures, the manager's resources, which
// hold the glyph sheets Build looks up, and the left panel. Until then the state repeats.
HRESULT CScreenSkillSwapWork::StateWaitLoad(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (!textures_.Poll() || !m->IsResourceReady() || !m->IsLeftPanelReady())
        return S_OK;
    if (const HRESULT hr = Build(); Failed(hr))
        return hr;
    SetWorkStatus(kExclWorkRunning);
    // Draw returns at once while this is false, so windows that Build has not set up yet are never
    // rendered.
    drawMain_ = true;
    state_ = &CScreenSkillSwapWork::StateSlideIn;
    return S_OK;
}

// Sets up every window, motion and start pose, and stops at the first failure. The order matters:
// windows are initialised before they are filled, and the cells are filled before NextCell looks
// for the first one with a skill.
HRESULT CScreenSkillSwapWork::Build() {
    CExclScreenManager* m = GetManager();
    CCharaInfo* chara = Chara();
    // The grid and the learned list are the god beast's: a character
    // without one cannot be shown.
    if (!chara || !chara->GetGodBeast()) {
        Report(SRCLOC, ReportLevel::Error, "error : no god beast");
        return E_FAIL;
    }
    // Sizes for shared sheets 0, 1 and 2. The skill windows use the smallest set only, while the
    // cards take all three, largest first.
    static constexpr std::int32_t kSizes[3] = {16, 20, 24};
    for (std::int32_t i = 0; i < 3; ++i) {
        engine::SKelTextureRequest* sheet = m->FindSharedTexture(kExclArchive, i);
        // The glyphs are built from the sheet's system texture, so a sheet that is done but has no
        // such texture fails the build as well.
        if (!sheet || !sheet->done || !sheet->entry.system)
            return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error : glyphs %d", i);
        if (const HRESULT hr = glyphs_[i].LoadSize(sheet->entry.system, kSizes[i], 2); Failed(hr))
            return lib::ReportHr(hr, SRCLOC, ReportLevel::Error, "0x%08X",
                                 static_cast<std::uint32_t>(hr));
    }
    engine::CVTexture* frames = Video(textures_.Find(kExclArchive, kSkillMemberFrames));
    engine::CVTexture* card = Video(textures_.Find(kExclArchive, kSkillMemberCard));
    engine::CVTexture* labels = Video(textures_.Find(kExclArchive, kSkillMemberLabels));
    if (!frames || !card || !labels)
        return lib::ReportHr(E_FAIL, SRCLOC, ReportLevel::Error, "error : textures");
    for (std::int32_t n = 0; n < kCells; ++n) {
        cells_[n].Init(&glyphs_[0], frames, labels, card);
        cells_[n].SetPosition(kSlideFrom, CellY(n));
        // The time grows with the cell number, from 0 ms for cell 0 to 8 * 45 = 360 ms for cell 8,
        // so the cells arrive one after another.
        slides_[n].StartMs(kSlideStepMs * static_cast<std::uint32_t>(n), 0.0f, 1.0f, 0);
    }
    FillCells();
    for (std::int32_t t = 0; t < kRows; ++t) {
        headers_[t].SetTexture(labels);
        // Left and right are equal, so the header starts with no width. Rows of the sheet are 41
        // pixels apart and 39 high: row 2 spans 83 to 122.
        headers_[t].SetSourceRect(kHeaderLeft, 1 + 41 * t, kHeaderLeft, 40 + 41 * t);
        headers_[t].SetPos(kHeaderX, kHeaderY[t]);
    }
    headerWipe_.StartMs(kHeaderWipeMs, 0.0f, 1.0f, 0);
    for (std::int32_t i = 0; i < kShown; ++i) {
        candidates_[i].Init(&glyphs_[0], frames, labels, card);
        candidates_[i].SetPosition(kCandidateX, kCandidateTop + kCandidateStep * i);
        // The list stays invisible until the marker's wipe has ended. StateSlideIn then raises the
        // alpha, with row i taking 400 + 30 * i ms.
        candidates_[i].SetAlpha(0);
        candidateMotions_[i].StartMs(
            kCandidateBaseMs + kCandidateStepMs * static_cast<std::uint32_t>(i), 0.0f, 1.0f, 0);
    }
    marker_.SetTexture(labels);
    marker_.SetPos(kMarkerX, kMarkerY);
    markerMotion_.StartMs(kMarkerMs, 0.0f, 1.0f, 0);
    SetButtonImage(&listButtons_[kButtonUp], labels, kUpCells);
    listButtons_[kButtonUp].SetPos(kUpX, kButtonY);
    SetButtonImage(&listButtons_[kButtonDown], labels, kDownCells);
    listButtons_[kButtonDown].SetPos(kDownX, kButtonY);
    swapBase_.SetTexture(labels);
    swapBase_.SetSourceRectFromRect(kSwapBackground);
    swapBase_.SetPos(kSwapX, kSwapY);
    SetButtonImage(&swap_, labels, kSwapCells);
    swap_.SetPos(kSwapX + kSwapInsetX, kSwapY + kSwapInsetY);
    // The buttons start transparent too and are shown by StateSlideIn. The casts bring the button
    // types to their common base, because the braced list needs a single element type.
    for (engine::CKelTLSquareRender* q :
         {static_cast<engine::CKelTLSquareRender*>(&listButtons_[0]),
          static_cast<engine::CKelTLSquareRender*>(&listButtons_[1]), &swapBase_,
          static_cast<engine::CKelTLSquareRender*>(&swap_)})
        q->SetColour(WithAlpha(0));
    cellCard_.Init(card, labels, &glyphs_[2], &glyphs_[1], &glyphs_[0]);
    cellCard_.SetPosition(kCellCardX, kCellCardY);
    candidateCard_.Init(card, labels, &glyphs_[2], &glyphs_[1], &glyphs_[0]);
    candidateCard_.SetPosition(kCandidateCardX, kCandidateCardY);
    fade_.StartMs(kFadeMs, 0.0f, 1.0f, 0);
    // The list opens on the row of the first cell that holds a skill, for example row 1 for cell
    // 4. When all cells are empty it opens on row 0.
    const std::int32_t first = NextCell(-1);
    SelectRow(first >= 0 ? first / 3 : 0, true);
    // A provisional focus on the icon given by the request. StateSlideIn moves it to the first
    // filled cell and leaves it here only if there is none.
    zone_ = kZoneIcons;
    item_ = m->GetRequestParam();
    return S_OK;
}

// Loads the current character's skills into the nine windows. Without a character or a god beast
// each cell gets null content, and so cannot be selected. It must run again whenever the current
// character changes.
void CScreenSkillSwapWork::FillCells() {
    CCharaInfo* chara = Chara();
    CGodBeastInfo* beast = chara ? chara->GetGodBeast() : nullptr;
    for (std::int32_t n = 0; n < kCells; ++n) {
        cells_[n].SetCell(chara, beast ? beast->GetSkillCell(n / 3, n % 3) : nullptr, false);
        cells_[n].SetState(CKelSkillWindow::kNormal);
    }
}

// Shows the part of the list that is scrolled into view, so i counts visible rows and not list
// entries. The buttons are refreshed at the end, since both the scroll limits and the selected row
// may have changed.
void CScreenSkillSwapWork::FillCandidates() {
    for (std::int32_t i = 0; i < kShown; ++i) {
        candidates_[i].SetCell(Chara(), list_.Shown(i), false);
        candidates_[i].SetState(CKelSkillWindow::kNormal);
    }
    UpdateButtons();
}

// Points the list at a skill type. If the list answers false, the rows, their selection and the
// marker all stay untouched, which keeps a chosen candidate when another cell of the same row is
// picked.
void CScreenSkillSwapWork::SelectRow(std::int32_t row, bool force) {
    CCharaInfo* chara = Chara();
    if (!chara || !list_.SelectTypeRow(*chara, row, force))
        return;
    FillCandidates();
    PoseMarker();
}

void CScreenSkillSwapWork::PoseMarker() {
    // A list without a row is treated as row 0, which keeps the source rectangle inside the three
    // header strips.
    const std::int32_t t = std::clamp(list_.GetRow(), 0, kRows - 1);
    // The width follows the marker's wipe: at 0.5 it is 92 of the 185 pixels. Once the wipe has
    // ended, a change of row only moves the strip up or down.
    marker_.SetSourceRect(
        kHeaderLeft, 1 + 41 * t,
        kHeaderLeft + static_cast<std::int32_t>(kHeaderSpan * markerMotion_.GetValue()),
        40 + 41 * t);
}

// Makes n the one active cell; n must be a valid cell number, which ActMain ensures. The row is
// switched first because that may refill the list, and the column is stored before UpdateButtons
// because SwapEnabled reads it. Cell 7 gives row 2, column 1.
void CScreenSkillSwapWork::SelectCell(std::int32_t n) {
    SelectRow(n / 3, false);
    for (std::int32_t c = 0; c < kCells; ++c) {
        if (cells_[c].GetState() != CKelSkillWindow::kDisabled)
            cells_[c].SetState(CKelSkillWindow::kNormal);
        if (cells_[c].IsActive() != (c == n))
            cells_[c].SetActive(c == n);
    }
    cells_[n].SetState(CKelSkillWindow::kPressed);
    list_.SetColumn(n % 3);
    UpdateButtons();
}

// Makes r the one active row of the visible list. r is a visible row number and must be in range.
// Refreshing the buttons afterwards lets the swap button come on if a column is already chosen.
void CScreenSkillSwapWork::SelectCandidate(std::int32_t r) {
    for (std::int32_t i = 0; i < kShown; ++i) {
        if (candidates_[i].GetState() != CKelSkillWindow::kDisabled)
            candidates_[i].SetState(CKelSkillWindow::kNormal);
        if (candidates_[i].IsActive() != (i == r))
            candidates_[i].SetActive(i == r);
    }
    candidates_[r].SetState(CKelSkillWindow::kPressed);
    UpdateButtons();
}

// The range test stands first, so -1, which the searches return for nothing found, is refused
// before it can index the array.
bool CScreenSkillSwapWork::CellSelectable(std::int32_t n) const {
    return n >= 0 && n < kCells && cells_[n].GetState() != CKelSkillWindow::kDisabled &&
           cells_[n].HasSkill();
}

// A list shorter than the visible area leaves rows without a skill at its end. HasSkill keeps
// those from being focused or decided.
bool CScreenSkillSwapWork::RowSelectable(std::int32_t r) const {
    return r >= 0 && r < kShown && candidates_[r].GetState() != CKelSkillWindow::kDisabled &&
           candidates_[r].HasSkill();
}

// Finds the first selectable cell after from, not counting from itself, and gives -1 if there is
// none. Passing 3 * row - 1 starts at a row's first cell: row 1 passes 2 and the search begins at
// 3. It runs on into later rows if that row is empty.
std::int32_t CScreenSkillSwapWork::NextCell(std::int32_t from) const {
    for (std::int32_t n = std::max(from + 1, 0); n < kCells; ++n)
        if (CellSelectable(n))
            return n;
    return -1;
}

// Searches downwards from the cell before from. Passing kCells gives the last selectable cell, and
// passing -1 finds nothing.
std::int32_t CScreenSkillSwapWork::PreviousCell(std::int32_t from) const {
    for (std::int32_t n = std::min(from, kCells) - 1; n >= 0; --n)
        if (CellSelectable(n))
            return n;
    return -1;
}

// Looks through the visible rows only. It never scrolls, so at the last row the key handlers pass
// the focus to the scroll buttons.
std::int32_t CScreenSkillSwapWork::NextRow(std::int32_t from) const {
    for (std::int32_t r = std::max(from + 1, 0); r < kShown; ++r)
        if (RowSelectable(r))
            return r;
    return -1;
}

std::int32_t CScreenSkillSwapWork::PreviousRow(std::int32_t from) const {
    for (std::int32_t r = std::min(from, kShown) - 1; r >= 0; --r)
        if (RowSelectable(r))
            return r;
    return -1;
}

// A list that just fills the visible rows does not scroll. This decides whether the scroll buttons
// are drawn and can be hit, and whether the wheel counts.
bool CScreenSkillSwapWork::ListScrolls() const {
    return list_.Listed() > kShown;
}

// Any number other than kButtonUp is taken as the down button, so callers check or clamp the
// number first.
bool CScreenSkillSwapWork::ButtonEnabled(std::int32_t b) const {
    return b == kButtonUp ? list_.CanScrollUp() : list_.CanScrollDown();
}

// A swap needs both sides: a column chosen by SelectCell and an active row in the visible list.
bool CScreenSkillSwapWork::SwapEnabled() const {
    if (list_.GetColumn() < 0)
        return false;
    for (const CKelSkillWindow& w : candidates_)
        if (w.IsActive())
            return true;
    return false;
}

// State 0 is idle and 3 disabled here; ActMain sets 1 for hover and 2 for pressed. Calling this
// therefore also removes a hover or press left from an earlier step.
void CScreenSkillSwapWork::UpdateButtons() {
    for (std::int32_t b = 0; b < 2; ++b)
        listButtons_[b].SetState(ButtonEnabled(b) ? 0 : 3);
    swap_.SetState(SwapEnabled() ? 0 : 3);
}

// Runs before the input is read, so only the item found in this step is highlighted again.
// Disabled windows keep their state, and the active flags, which mark the selection, are not
// touched.
void CScreenSkillSwapWork::ClearHovers() {
    CExclScreenManager* m = GetManager();
    for (CKelSkillWindow& w : cells_)
        if (w.GetState() != CKelSkillWindow::kDisabled)
            w.SetState(CKelSkillWindow::kNormal);
    for (CKelSkillWindow& w : candidates_)
        if (w.GetState() != CKelSkillWindow::kDisabled)
            w.SetState(CKelSkillWindow::kNormal);
    UpdateButtons();
    cellCard_.ClearButtons();
    candidateCard_.ClearButtons();
    m->HoverLeftPanelArrow(-1);
}

void CScreenSkillSwapWork::SetAllAlpha(std::uint8_t alpha) {
    for (CKelSkillWindow& w : cells_)
        w.SetAlpha(alpha);
    for (CKelSkillWindow& w : candidates_)
        w.SetAlpha(alpha);
    for (engine::CKelTLSquareRender& h : headers_)
        h.SetColour(WithAlpha(alpha));
    marker_.SetColour(WithAlpha(alpha));
    listButtons_[0].SetColour(WithAlpha(alpha));
    listButtons_[1].SetColour(WithAlpha(alpha));
    swapBase_.SetColour(WithAlpha(alpha));
    swap_.SetColour(WithAlpha(alpha));
}

// --- opening ---

HRESULT CScreenSkillSwapWork::StateSlideIn(CTaskInfo*) {
    // The frame time is read once and given to each motion, so they all advance by the same amount
    // in a step.
    const std::uint32_t ms = Step();
    (void)StepScreenMotion(&fade_, ms);
    // Collects whether a motion that holds up the opening is still going. The fade is stepped
    // above but not counted.
    bool running = false;
    for (std::int32_t n = 0; n < kCells; ++n) {
        // The step call must stand to the left of the ||. The other way round, one running motion
        // would short-circuit the expression and the motions after it would stand still.
        running = StepScreenMotion(&slides_[n], ms) != 0 || running;
        // Half way the cell is at 800 - 175 = 625, and at value 1 it is at 450.
        cells_[n].SetPosition(
            kSlideFrom - static_cast<std::int32_t>(kSlideSpan * slides_[n].GetValue()), CellY(n));
    }
    running = StepScreenMotion(&headerWipe_, ms) != 0 || running;
    const float w = headerWipe_.GetValue();
    for (std::int32_t t = 0; t < kRows; ++t)
        headers_[t].SetSourceRect(kHeaderLeft, 1 + 41 * t,
                                  kHeaderLeft + static_cast<std::int32_t>(kHeaderSpan * w),
                                  40 + 41 * t);
    // The list waits for the marker, then fades in window by window.
    if (StepScreenMotion(&markerMotion_, ms) != 0) {
        // The rows' motions have not begun while the marker runs, so the state has to be kept
        // alive here.
        running = true;
    } else {
        for (std::int32_t i = 0; i < kShown; ++i) {
            running = StepScreenMotion(&candidateMotions_[i], ms) != 0 || running;
            candidates_[i].SetAlpha(Alpha(candidateMotions_[i].GetValue()));
        }
        // The marker's motion is over on this branch and stands at its end value 1, so the buttons
        // become opaque in one step and do not fade like the rows.
        const std::uint32_t opaque = WithAlpha(Alpha(markerMotion_.GetValue()));
        listButtons_[0].SetColour(opaque);
        listButtons_[1].SetColour(opaque);
        swapBase_.SetColour(opaque);
        swap_.SetColour(opaque);
    }
    PoseMarker();
    if (running)
        return S_OK;
    for (std::int32_t n = 0; n < kCells; ++n)
        cells_[n].SetPosition(kCellX, CellY(n));
    // If all cells are empty, the focus stays on the icons, where Build put it, and the player can
    // still change the character or leave.
    const std::int32_t first = NextCell(-1);
    if (first >= 0) {
        zone_ = kZoneCells;
        item_ = first;
    }
    state_ = &CScreenSkillSwapWork::StateIdle;
    return S_OK;
}

// --- the main state ---

HRESULT CScreenSkillSwapWork::StateIdle(CTaskInfo*) {
    // Requests left by an earlier step are taken before new input is read, one in each step.
    // Leaving comes before a swap, and a swap before opening a card. The input that made the
    // request has thus finished before the state changes.
    if (requestedTab_ >= 0) {
        state_ = &CScreenSkillSwapWork::StateLeave;
        return S_OK;
    }
    if (swapRequest_) {
        state_ = &CScreenSkillSwapWork::StateApply;
        return S_OK;
    }
    if (cardRequest_ != kNoCard) {
        state_ = &CScreenSkillSwapWork::StateCardOpen;
        return S_OK;
    }
    // The result is the focused item. -2 stands for cancel and acts as a decision on the back tab,
    // while other negative values mean there is nothing to act on.
    bool confirm = false;
    const std::int32_t item = ReadMain(&confirm);
    if (item == -2)
        ActMain(kZoneTabs, kBackTab, true, false);
    else if (item >= 0)
        ActMain(zone_, item, confirm, true);
    return S_OK;
}

// Carries out the swap between the chosen column and the active list row, then refills only the
// two windows concerned. If something is missing or the list refuses, nothing on the screen
// changes.
HRESULT CScreenSkillSwapWork::StateApply(CTaskInfo*) {
    // Cleared first, so a swap that fails is not tried again on the next idle step.
    swapRequest_ = false;
    std::int32_t r = -1;
    for (std::int32_t i = 0; i < kShown && r < 0; ++i)
        if (candidates_[i].IsActive())
            r = i;
    const std::int32_t column = list_.GetColumn();
    CCharaInfo* chara = Chara();
    if (chara && r >= 0 && column >= 0 && list_.Swap(*chara, column, r)) {
        // The cell number is rebuilt from row and column: row 2, column 1 is cell 7.
        const std::int32_t n = 3 * list_.GetRow() + column;
        CGodBeastInfo* beast = chara->GetGodBeast();
        cells_[n].SetCell(chara, beast->GetSkillCell(list_.GetRow(), column), true);
        candidates_[r].SetCell(chara, list_.Shown(r), true);
    }
    UpdateButtons();
    state_ = &CScreenSkillSwapWork::StateIdle;
    return S_OK;
}

// The right mouse button counts as cancel. Only the card states use this; the main view learns of
// a cancel through ReadMain.
bool CScreenSkillSwapWork::Cancelled() const {
    return lib::GlobalInput().TestButtonMask(kCancel | kRightClick) != 0;
}

// Passes on two handlers, one for the mouse and one for the keys. Both write the focus straight
// into zone_ and item_, the same fields that are handed over by pointer, so mouse and keys
// continue from each other's position.
std::int32_t CScreenSkillSwapWork::ReadMain(bool* confirm) {
    ClearHovers();
    return ReadPanelFocus(
        &tracker_, &zone_, &item_, kZoneTabs, confirm, [this](bool* c) { return HitMain(c); },
        [this](std::uint32_t keys, bool* c) { KeysMain(keys, c); });
}

// Turns a wheel movement over the list into a decided press of a scroll button. True means that
// the wheel was used up, not that an item was hit, so callers look at zone_ afterwards. Without
// movement, or when the list fits, it returns false and the normal hit goes on.
bool CScreenSkillSwapWork::WheelOverList(bool* confirm) {
    const std::int32_t wheel = engine::SkipStateHost().GetWheelNotches();
    if (!ListScrolls() || wheel == 0)
        return false;
    // Negative notches scroll down, the others up.
    const std::int32_t b = wheel < 0 ? kButtonDown : kButtonUp;
    if (!ButtonEnabled(b))
        return true;  // the turn is spent on the disabled button
    zone_ = kZoneListButtons;
    item_ = b;
    *confirm = true;
    return true;
}

// Finds the item under the mouse. The first match wins, in the order rows, cells, panel icons and
// tabs, scroll buttons, swap button and panel arrows. Without a click the hit still counts, but
// only as a hover.
bool CScreenSkillSwapWork::HitMain(bool* confirm) {
    CExclScreenManager* m = GetManager();
    const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
    auto hit = [&](std::int32_t zone, std::int32_t item) {
        zone_ = zone;
        item_ = item;
        *confirm = click;
        return true;
    };
    for (std::int32_t r = 0; r < kShown; ++r)
        if (RowSelectable(r) && candidates_[r].IsMouseOver()) {
            if (WheelOverList(confirm))
                return zone_ == kZoneListButtons;
            return hit(kZoneCandidates, r);
        }
    for (std::int32_t n = 0; n < kCells; ++n)
        if (CellSelectable(n) && cells_[n].IsMouseOver())
            return hit(kZoneCells, n);
    // The panel is asked once. An icon or tab is taken at once, but a hit on a panel arrow is held
    // back until this screen's own buttons have been tried.
    std::int32_t index = -1;
    const PanelHit panel = HitLeftPanel(m, &index);
    if (panel == kPanelHitIcon) {
        m->HoverLeftPanelTab(-1);
        return hit(kZoneIcons, index);
    }
    if (panel == kPanelHitTab)
        return hit(kZoneTabs, index);
    if (ListScrolls())
        for (std::int32_t b = 0; b < 2; ++b)
            if (ButtonEnabled(b) && listButtons_[b].IsMouseOver()) {
                if (WheelOverList(confirm))
                    return zone_ == kZoneListButtons;
                return hit(kZoneListButtons, b);
            }
    if (SwapEnabled() && swap_.IsMouseOver())
        return hit(kZoneSwap, 0);
    if (panel == kPanelHitScroll)
        return hit(kZoneArrows, index);
    return false;
}

// Serves both the main view and the open cell card. With cardOpen set it writes the card's zone
// numbers, 1 for the rows and 2 for the page arrows, into zone_, and InputCellCard translates them
// and restores the main focus.
void CScreenSkillSwapWork::KeysListButtons(std::uint32_t keys, bool* confirm, bool cardOpen) {
    const std::int32_t other = 1 - std::clamp(item_, 0, 1);
    // The focused button can have become disabled when the list reached its end. The focus then
    // moves to the other button, or to the rows or cells if neither can scroll.
    if (!ButtonEnabled(std::clamp(item_, 0, 1))) {
        if (ButtonEnabled(other)) {
            item_ = other;
        } else {
            zone_ = cardOpen ? 1 : kZoneCells;
            item_ = cardOpen ? NextRow(-1) : NextCell(-1);
            return;
        }
    }
    // Where Right leads from the last usable button: with a card open to its page arrows, if it
    // has more than one page, otherwise to the swap button or the cells.
    auto rightward = [&] {
        if (cardOpen) {
            if (openCell_ && openCell_->GetPageCount() > 1) {
                zone_ = 2;
                item_ = 0;
            }
        } else if (SwapEnabled()) {
            zone_ = kZoneSwap;
            item_ = 0;
        } else {
            zone_ = kZoneCells;
            item_ = NextCell(0);
        }
    };
    if (keys & kUp) {
        zone_ = cardOpen ? 1 : kZoneCandidates;
        item_ = PreviousRow(kShown);
    } else if (item_ == kButtonDown) {
        // On the down button the Down key decides just as the decide key does, so moving on
        // downwards scrolls the list.
        if ((keys & kLeft) && ButtonEnabled(kButtonUp))
            item_ = kButtonUp;
        else if (keys & kRight)
            rightward();
        else if (keys & (kDecide | kDown))
            *confirm = ButtonEnabled(kButtonDown);
    } else {
        if (keys & kRight) {
            if (ButtonEnabled(kButtonDown))
                item_ = kButtonDown;
            else
                rightward();
        } else if (keys & kDecide) {
            *confirm = ButtonEnabled(kButtonUp);
        }
    }
}

// Moves the focus or sets confirm, and leaves the effects to ActMain. Each zone tests its keys in
// a fixed order as one chain, so two keys pressed together count as one.
void CScreenSkillSwapWork::KeysMain(std::uint32_t keys, bool* confirm) {
    CExclScreenManager* m = GetManager();
    const std::int32_t count = m->GetCharaCount();
    auto to = [&](std::int32_t zone, std::int32_t item) {
        zone_ = zone;
        item_ = item;
    };
    switch (zone_) {
        case kZoneIcons:
            if (keys & kUp) {
                // Up goes to the last filled cell, the lowest on the screen. With no filled cell
                // the focus stays on the icons.
                if (const std::int32_t last = PreviousCell(kCells); last >= 0) {
                    m->HoverLeftPanelIcon(-1);
                    to(kZoneCells, last);
                }
            } else if (keys & kDown) {
                m->HoverLeftPanelIcon(-1);
                to(kZoneTabs, 0);
            } else if (keys & (kLeft | kRight)) {
                // The helper moves item_ itself. When it answers true the focus has gone over to a
                // scroll arrow, and item_ is then read as the arrow's side, 0 for left.
                if (StepIconFocus(m, &item_, (keys & kRight) != 0))
                    zone_ = kZoneArrows;
            } else if (keys & kDecide) {
                // With no characters the upper bound would be -1, below the lower one, which
                // std::clamp does not allow. The max keeps it at 0.
                item_ = std::clamp(item_, 0, std::max(count - 1, 0));
                *confirm = true;
            }
            break;
        case kZoneTabs:
            if (keys & kUp) {
                m->HoverLeftPanelTab(-1);
                to(kZoneIcons, 0);
            } else if (keys & kLeft) {
                item_ = std::max(item_ - 1, 0);
            } else if (keys & kRight) {
                item_ = std::min(item_ + 1, kTabs - 1);
            } else if (keys & kDecide) {
                *confirm = item_ >= 0;
            }
            break;
        case kZoneCells:
            if (keys & kDown) {
                // Down runs through all filled cells across the rows, and after the last one it
                // goes to the icons. Up stops at the first filled cell.
                if (const std::int32_t next = NextCell(item_); next >= 0) {
                    item_ = next;
                } else {
                    for (CKelSkillWindow& w : cells_)
                        if (w.GetState() != CKelSkillWindow::kDisabled)
                            w.SetState(CKelSkillWindow::kNormal);
                    to(kZoneIcons, 0);
                }
            } else if (keys & kUp) {
                if (const std::int32_t previous = PreviousCell(item_); previous >= 0)
                    item_ = previous;
            } else if (keys & kLeft) {
                // Left enters the list at its first filled row. An empty list is passed over to
                // the icons.
                const std::int32_t row = NextRow(-1);
                if (row >= 0)
                    to(kZoneCandidates, row);
                else
                    to(kZoneIcons, 0);
            } else if (keys & kDecide) {
                *confirm = item_ >= 0;
            }
            break;
        case kZoneListButtons:
            KeysListButtons(keys, confirm, false);
            break;
        // The searches used here can give -1 when the target is empty. ActMain refuses such an
        // item through CellSelectable and RowSelectable.
        case kZoneSwap:
            if (keys & kRight)
                to(kZoneCells, NextCell(-1));
            else if (keys & (kLeft | kUp))
                to(kZoneCandidates, PreviousRow(kShown));
            else if (keys & kDown)
                to(kZoneIcons, 0);
            else if (keys & kDecide)
                *confirm = SwapEnabled();
            break;
        case kZoneCandidates:
            if (keys & kDown) {
                // Below the last row the focus takes the first target that can be used: the up
                // button, the down button, the swap button, or the icons.
                if (const std::int32_t next = NextRow(item_); next >= 0)
                    item_ = next;
                else if (ButtonEnabled(kButtonUp))
                    to(kZoneListButtons, kButtonUp);
                else if (ButtonEnabled(kButtonDown))
                    to(kZoneListButtons, kButtonDown);
                else if (!SwapEnabled())
                    to(kZoneIcons, 0);
                else
                    to(kZoneSwap, 0);
            } else if (keys & kUp) {
                if (const std::int32_t previous = PreviousRow(item_); previous >= 0)
                    item_ = previous;
            } else if (keys & kRight) {
                // Goes to the row of the type being listed: for row 2 the search starts after cell
                // 5, at cell 6. A list without a row counts as row 0.
                to(kZoneCells, NextCell(3 * std::max(list_.GetRow(), 0) - 1));
            } else if (keys & kDecide) {
                *confirm = item_ >= 0;
            }
            break;
        case kZoneArrows: {
            const bool left = item_ == 0;
            const bool can = left ? m->CanScrollIconsLeft() : m->CanScrollIconsRight();
            // The icon next to the arrow, the first one on the left side and the last one on the
            // right. An arrow that can no longer scroll gives the focus to it.
            const std::int32_t edge = left ? 0 : std::max(count - 1, 0);
            if (!can) {
                m->HoverLeftPanelArrow(-1);
                to(kZoneIcons, edge);
            } else if (keys & kDown) {
                to(kZoneTabs, 0);
            } else if ((keys & kRight) && left) {
                to(kZoneIcons, 0);
            } else if ((keys & kLeft) && !left) {
                to(kZoneIcons, edge);
            } else if (keys & kDecide) {
                *confirm = true;
            }
            break;
        }
        default:
            break;
    }
}

// Moves the list by one entry and refills the visible rows. FillCandidates also refreshes the
// buttons, so a button that has reached the end turns disabled.
void CScreenSkillSwapWork::Scroll(std::int32_t button) {
    CCharaInfo* chara = Chara();
    if (!chara || !ButtonEnabled(button))
        return;
    list_.Scroll(*chara, button == kButtonUp ? -1 : 1);
    FillCandidates();
}

// Prepares a card and notes which one is wanted. The old pages are released before the new content
// is set, and the card opens only in a later state, once IsLoaded says the pages are there.
void CScreenSkillSwapWork::RequestCard(std::int32_t which, const CSkillRef* content) {
    CSkillInfoPanel& card = CardOf(which);
    card.ReleasePages();
    card.SetCell(Chara(), content);
    cardRequest_ = which;
}

// The single place where a focus in the main view takes effect. Without confirm an item is only
// highlighted and reported to the tracker. Each zone checks its item again, because the focus may
// be -1 or point to something that was disabled or emptied meanwhile.
void CScreenSkillSwapWork::ActMain(std::int32_t zone, std::int32_t item, bool confirm, bool sound) {
    CExclScreenManager* m = GetManager();
    switch (zone) {
        case kZoneIcons: {
            m->HoverLeftPanelIcon(item);
            if (!confirm) {
                tracker_.Hover(zone, item);
                return;
            }
            // The character is looked up and checked before it is selected, so a refused icon
            // leaves the current character and the grid as they are.
            CScreenStatusLeftWork* panel = m->LeftPanel();
            CExclScreenCall* request = m->GetRequest();
            CCharaInfo* chara =
                panel ? panel->GetIconChara(item) : (request ? request->GetChara(item) : nullptr);
            const SExclCharaEntry entry = request && chara
                                              ? request->GetEntry(request->IndexOfChara(chara))
                                              : SExclCharaEntry{};
            // A character without a god beast has no grid to show.
            if (!chara || entry.flag == 0 || !chara->GetGodBeast()) {
                RequestScreenSe(kScreenSeRefuse);
                return;
            }
            // Must come before FillCells and SelectRow, which both read the manager's current
            // character.
            m->SelectChara(item);
            FillCells();
            const std::int32_t first = NextCell(-1);
            // Forced, because the new character's row number may equal the old one while the
            // skills behind it differ.
            SelectRow(first >= 0 ? first / 3 : 0, true);
            RequestAcceptSe(sound);
            return;
        }
        case kZoneTabs: {
            m->HoverLeftPanelTab(item);
            if (!confirm) {
                tracker_.Hover(zone, item);
                return;
            }
            // The sorvane tab has a condition of its own: the current character must exist and
            // have at least one beast picture.
            const bool refused =
                !IsPanelTabEnabled(m, item) ||
                (item == kSorvaneTab && (!Chara() || StatusBeastPictureCount(*Chara()) == 0));
            if (const std::int32_t tab = TakePanelTab(this, item, kSwapTab, refused, sound);
                tab >= 0)
                requestedTab_ = tab;
            return;
        }
        case kZoneCells:
            if (!CellSelectable(item))
                return;
            if (!confirm) {
                cells_[item].SetState(CKelSkillWindow::kFocused);
                tracker_.Hover(zone, item);
                return;
            }
            // Tested before SelectCell, which makes the cell active. The first decision on a cell
            // therefore selects it, and only a second one opens its card; in the reverse order the
            // first would do both.
            if (cells_[item].IsActive())
                RequestCard(kCellCard, cells_[item].GetCell());
            SelectCell(item);
            RequestAcceptSe(sound);
            return;
        case kZoneListButtons:
            if (item < 0 || item > 1 || !ButtonEnabled(item))
                return;
            if (!confirm) {
                listButtons_[item].SetState(1);
                tracker_.Hover(zone, item);
                return;
            }
            Scroll(item);
            // Checked again after scrolling, since this press may have reached the end of the
            // list: then the button shows disabled and not pressed.
            listButtons_[item].SetState(ButtonEnabled(item) ? 2 : 3);
            RequestAcceptSe(sound);
            return;
        case kZoneSwap:
            if (!SwapEnabled())
                return;
            if (!confirm) {
                swap_.SetState(1);
                tracker_.Hover(zone, item);
                return;
            }
            swap_.SetState(2);
            // Only noted here. StateIdle moves on to StateApply at its next step.
            swapRequest_ = true;
            RequestAcceptSe(sound);
            return;
        case kZoneCandidates:
            if (!RowSelectable(item))
                return;
            if (!confirm) {
                candidates_[item].SetState(CKelSkillWindow::kFocused);
                tracker_.Hover(zone, item);
                return;
            }
            // As with the cells, this stands before the selection, so that only a decision on an
            // already active row opens the card.
            if (candidates_[item].IsActive())
                RequestCard(kCandidateCard, candidates_[item].GetCell());
            SelectCandidate(item);
            RequestAcceptSe(sound);
            return;
        case kZoneArrows:
            ActOnScrollArrow(m, item, confirm, sound);
            if (!confirm)
                tracker_.Hover(zone, item);
            return;
        default:
            return;
    }
}

// --- cards ---

void CScreenSkillSwapWork::SpinCards(float v) {
    // Scale and angle grow together: v = 0 is size 0 at -270 degrees, 0.5 is half size at -135,
    // and 1 is full size and upright. While secondCard_ is set only that card moves, and the first
    // stays still beside it.
    for (CSkillInfoPanel* card : {openCell_, openCandidate_})
        if (card && (secondCard_ == nullptr || card == secondCard_)) {
            card->SetScale(v, v);
            card->SetAngle(kCardStartAngle + 270.0f * v);
        }
}

// Pages count from 1. With three pages, page 1 allows only next, page 2 both arrows and page 3
// only previous. A page number of 0 allows neither.
bool CScreenSkillSwapWork::CanTurn(const CSkillInfoPanel& card, std::int32_t arrow) {
    const std::int32_t page = card.GetPage(), count = card.GetPageCount();
    if (count <= 1)
        return false;
    return arrow == CSkillInfoPanel::kPrevious ? page > 1 : page > 0 && page < count;
}

// Starts a page turn and remembers the current state to come back to. The state does not change
// here: the card states look at turning_ first and then go to StatePageTurn.
void CScreenSkillSwapWork::TurnCard(CSkillInfoPanel* card, std::int32_t arrow) {
    if (!CanTurn(*card, arrow))
        return;
    card->PressButton(arrow);
    card->TurnPage(arrow == CSkillInfoPanel::kNext ? 1 : 0);
    turning_ = card;
    pageReturn_ = state_;
    RequestScreenSe(kScreenSeAccept);
}

// Repeats until the requested card's pages are loaded. Only then is the card shown and its pointer
// set, which is what makes Draw render it.
HRESULT CScreenSkillSwapWork::StateCardOpen(CTaskInfo*) {
    CSkillInfoPanel& card = CardOf(cardRequest_);
    if (!card.IsLoaded())
        return S_OK;
    card.ShowPages();
    (cardRequest_ == kCellCard ? openCell_ : openCandidate_) = &card;
    // No second card yet, so SpinCards turns the one that is open.
    secondCard_ = nullptr;
    cardMotion_.StartMs(kCardMs, 0.0f, 1.0f, 0);
    // Sets the start pose in the same step, as otherwise the card could be drawn once in whatever
    // pose it had before.
    SpinCards(0.0f);
    state_ = &CScreenSkillSwapWork::StateCardSpinIn;
    return S_OK;
}

HRESULT CScreenSkillSwapWork::StateCardSpinIn(CTaskInfo*) {
    const int running = StepScreenMotion(&cardMotion_, Step());
    SpinCards(cardMotion_.GetValue());
    if (running)
        return S_OK;
    // Keeps the main view's focus while cards are open; StateCardClose puts it back.
    savedZone_ = zone_;
    savedItem_ = item_;
    cardZone_ = 1;
    if (cardRequest_ == kCellCard) {
        cardItem_ = NextRow(-1);
        state_ = &CScreenSkillSwapWork::StateCellCard;
    } else {
        // The skill's type picks the grid row it can be compared with. For type 1 the focus starts
        // at the first filled cell from cell 3 on, and for a missing skill or type there is no
        // focus.
        const CSkillInfo* skill = candidateCard_.GetSkill();
        const std::int32_t row = skill ? GetSkillTypeColumn(*skill) : -1;
        cardItem_ = row >= 0 ? NextCell(3 * row - 1) : -1;
        state_ = &CScreenSkillSwapWork::StateCandidateCard;
    }
    // Kept until now because it told which card was opening. It must be empty before the one-card
    // state runs, where a new value means that the other card is wanted.
    cardRequest_ = kNoCard;
    return S_OK;
}

// Common end of the page arrow input of all card views. A card with one page has nothing to turn,
// so it is ignored. The zone is passed on to the tracker in the caller's own numbering.
void CScreenSkillSwapWork::HoverOrTurn(CSkillInfoPanel* card, std::int32_t arrow, bool confirm,
                                       std::int32_t zone) {
    if (!card || arrow < 0 || arrow > 1 || card->GetPageCount() <= 1)
        return;
    if (!confirm) {
        card->HoverButton(arrow);
        tracker_.Hover(zone, arrow);
        return;
    }
    TurnCard(card, arrow);
}

// The exits shared by both one-card states. True means that state_ has changed and the caller must
// not read input in this step. A page turn comes first, then the other card, then cancel.
bool CScreenSkillSwapWork::LeaveOneCard(State self, std::int32_t second) {
    if (turning_) {
        state_ = &CScreenSkillSwapWork::StatePageTurn;
    } else if (cardRequest_ == second) {
        // Remembered so that closing the second card returns to the view it was opened from.
        oneCardState_ = self;
        state_ = &CScreenSkillSwapWork::StateSecondCardOpen;
    } else if (Cancelled()) {
        RequestScreenSe(kScreenSeRefuse);
        cardMotion_.StartMs(kCardMs, 1.0f, 0.0f, 0);
        state_ = &CScreenSkillSwapWork::StateCardClose;
    } else {
        return false;
    }
    return true;
}

HRESULT CScreenSkillSwapWork::StateCellCard(CTaskInfo*) {
    if (!LeaveOneCard(&CScreenSkillSwapWork::StateCellCard, kCandidateCard))
        InputCellCard();
    return S_OK;
}

// Input while only a cell's card is open. cardZone_ is 0 for the list's scroll buttons, 1 for its
// rows and 2 for the card's page arrows. The list can still be scrolled, and deciding a row asks
// for its card as the second one.
void CScreenSkillSwapWork::InputCellCard() {
    ClearHovers();
    bool confirm = false;
    if (KelIsMouseMode()) {
        const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
        bool hit = false, may = false;
        for (std::int32_t r = 0; r < kShown && !hit; ++r)
            if (RowSelectable(r) && candidates_[r].IsMouseOver()) {
                hit = true;
                cardZone_ = 1;
                cardItem_ = r;
                confirm = click;
                // A wheel turn replaces the row hit by a decided press of the matching button. If
                // that button is disabled, the step ends without highlighting anything.
                if (ListScrolls() && engine::SkipStateHost().GetWheelNotches() != 0) {
                    const std::int32_t b =
                        engine::SkipStateHost().GetWheelNotches() < 0 ? kButtonDown : kButtonUp;
                    if (!ButtonEnabled(b))
                        return;
                    cardZone_ = 0;
                    cardItem_ = b;
                    confirm = true;
                }
            }
        for (std::int32_t b = 0; b < 2 && !hit && ListScrolls(); ++b)
            if (ButtonEnabled(b) && listButtons_[b].IsMouseOver()) {
                hit = true;
                cardZone_ = 0;
                cardItem_ = b;
                confirm = click;
            }
        if (!hit) {
            // Gives the arrow under the mouse, or a negative number for none, and reports through
            // may whether it counts as a decision.
            const std::int32_t arrow = cellCard_.HitPageButtons(&may);
            if (arrow < 0) {
                tracker_.Reset();
                return;
            }
            cardZone_ = 2;
            cardItem_ = arrow;
            confirm = may;
        }
    } else {
        const std::uint32_t keys = lib::GlobalInput().TestButtonMask(kKeys);
        const bool pages = cellCard_.GetPageCount() > 1;
        switch (cardZone_) {
            case 0: {
                // KeysListButtons works on zone_ and item_, so the card's focus is lent to it
                // through them. Afterwards the result is copied back, with the list button zone
                // turned into 0, and the main view's focus is restored.
                std::int32_t zone = zone_, item = item_;
                zone_ = kZoneListButtons;
                item_ = cardItem_;
                KeysListButtons(keys, &confirm, true);
                cardZone_ = zone_ == kZoneListButtons ? 0 : zone_;
                cardItem_ = item_;
                zone_ = zone;
                item_ = item;
                break;
            }
            case 1:
                if (keys & kDown) {
                    if (const std::int32_t next = NextRow(cardItem_); next >= 0) {
                        cardItem_ = next;
                    } else if (ButtonEnabled(kButtonUp) || ButtonEnabled(kButtonDown)) {
                        cardZone_ = 0;
                        cardItem_ = ButtonEnabled(kButtonUp) ? kButtonUp : kButtonDown;
                    }
                } else if (keys & kUp) {
                    if (const std::int32_t previous = PreviousRow(cardItem_); previous >= 0)
                        cardItem_ = previous;
                } else if ((keys & kRight) && pages) {
                    cardZone_ = 2;
                    cardItem_ = CSkillInfoPanel::kPrevious;
                } else if (keys & kDecide) {
                    confirm = cardItem_ >= 0;
                }
                break;
            default:
                if ((keys & kLeft) && cardItem_ == CSkillInfoPanel::kNext) {
                    cardItem_ = CSkillInfoPanel::kPrevious;
                } else if ((keys & kRight) && cardItem_ == CSkillInfoPanel::kPrevious) {
                    cardItem_ = CSkillInfoPanel::kNext;
                } else if ((keys & kLeft) && cardItem_ == CSkillInfoPanel::kPrevious) {
                    cardZone_ = 1;
                    cardItem_ = NextRow(-1);
                } else if (keys & kDecide) {
                    confirm = CanTurn(cellCard_, cardItem_);
                }
                break;
        }
    }
    // -1 means that the list had no filled row to focus.
    if (cardItem_ < 0)
        return;
    switch (cardZone_) {
        case 0:
            ActMain(kZoneListButtons, cardItem_, confirm, true);
            return;
        case 1:
            if (!RowSelectable(cardItem_))
                return;
            if (!confirm) {
                candidates_[cardItem_].SetState(CKelSkillWindow::kFocused);
                tracker_.Hover(1, cardItem_);
                return;
            }
            // Only the card is requested; the active row is not changed as ActMain would do. The
            // choice for a swap therefore stays the same when cards are compared.
            RequestCard(kCandidateCard, candidates_[cardItem_].GetCell());
            RequestScreenSe(kScreenSeAccept);
            return;
        default:
            HoverOrTurn(&cellCard_, cardItem_, confirm, 2);
            return;
    }
}

HRESULT CScreenSkillSwapWork::StateCandidateCard(CTaskInfo*) {
    if (!LeaveOneCard(&CScreenSkillSwapWork::StateCandidateCard, kCellCard))
        InputCandidateCard();
    return S_OK;
}

// Input while only a candidate's card is open. The zones are numbered differently from
// InputCellCard: 0 is the card's page arrows and 1 the grid cells. Deciding a cell of the same
// type opens its card beside this one.
void CScreenSkillSwapWork::InputCandidateCard() {
    ClearHovers();
    bool confirm = false;
    const bool pages = candidateCard_.GetPageCount() > 1;
    if (KelIsMouseMode()) {
        const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
        bool hit = false, may = false;
        for (std::int32_t n = 0; n < kCells && !hit; ++n)
            if (CellSelectable(n) && cells_[n].IsMouseOver()) {
                hit = true;
                cardZone_ = 1;
                cardItem_ = n;
                confirm = click;
            }
        if (!hit) {
            const std::int32_t arrow = candidateCard_.HitPageButtons(&may);
            if (arrow < 0) {
                tracker_.Reset();
                return;
            }
            cardZone_ = 0;
            cardItem_ = arrow;
            confirm = may;
        }
    } else {
        const std::uint32_t keys = lib::GlobalInput().TestButtonMask(kKeys);
        const CSkillInfo* skill = candidateCard_.GetSkill();
        // The grid row that belongs to the shown skill. It falls back to row 0, so the search
        // start below stays in range.
        const std::int32_t row = skill ? std::max(GetSkillTypeColumn(*skill), 0) : 0;
        if (cardZone_ == 1) {
            if (keys & kDown) {
                if (const std::int32_t next = NextCell(cardItem_); next >= 0)
                    cardItem_ = next;
            } else if (keys & kUp) {
                if (const std::int32_t previous = PreviousCell(cardItem_); previous >= 0)
                    cardItem_ = previous;
            } else if ((keys & kLeft) && pages) {
                // This card lies to the left of the grid, so Left enters its arrows at the nearer
                // one, next, and Right from there leads back to the cells.
                cardZone_ = 0;
                cardItem_ = CSkillInfoPanel::kNext;
            } else if (keys & kDecide) {
                confirm = cardItem_ >= 0;
            }
        } else if ((keys & kLeft) && cardItem_ == CSkillInfoPanel::kNext) {
            cardItem_ = CSkillInfoPanel::kPrevious;
        } else if ((keys & kRight) && cardItem_ == CSkillInfoPanel::kPrevious) {
            cardItem_ = CSkillInfoPanel::kNext;
        } else if ((keys & kRight) && cardItem_ == CSkillInfoPanel::kNext) {
            cardZone_ = 1;
            cardItem_ = NextCell(3 * row - 1);
        } else if (keys & kDecide) {
            confirm = CanTurn(candidateCard_, cardItem_);
        }
    }
    if (cardItem_ < 0)
        return;
    if (cardZone_ == 0) {
        HoverOrTurn(&candidateCard_, cardItem_, confirm, 0);
        return;
    }
    if (!CellSelectable(cardItem_))
        return;
    if (!confirm) {
        cells_[cardItem_].SetState(CKelSkillWindow::kFocused);
        tracker_.Hover(1, cardItem_);
        return;
    }
    const CSkillInfo* candidate = candidateCard_.GetSkill();
    // Both pointers can be used without a test because CellSelectable above has required a skill
    // in this cell.
    const CSkillInfo* held = cells_[cardItem_].GetCell()->GetSkill();
    if (!candidate || GetSkillTypeColumn(*candidate) != GetSkillTypeColumn(*held)) {
        // Another type's cell compares with nothing: the cards go.
        cardMotion_.StartMs(kCardMs, 1.0f, 0.0f, 0);
        state_ = &CScreenSkillSwapWork::StateCardClose;
        return;
    }
    RequestCard(kCellCard, cells_[cardItem_].GetCell());
    RequestScreenSe(kScreenSeAccept);
}

// Opens the other card beside the first. Setting secondCard_ before SpinCards is what holds the
// first card still while the new one turns in.
HRESULT CScreenSkillSwapWork::StateSecondCardOpen(CTaskInfo*) {
    CSkillInfoPanel& card = CardOf(cardRequest_);
    if (!card.IsLoaded())
        return S_OK;
    card.ShowPages();
    (cardRequest_ == kCellCard ? openCell_ : openCandidate_) = &card;
    secondCard_ = &card;
    cardMotion_.StartMs(kCardMs, 0.0f, 1.0f, 0);
    SpinCards(0.0f);
    state_ = &CScreenSkillSwapWork::StateSecondCardSpinIn;
    return S_OK;
}

HRESULT CScreenSkillSwapWork::StateSecondCardSpinIn(CTaskInfo*) {
    const int running = StepScreenMotion(&cardMotion_, Step());
    SpinCards(cardMotion_.GetValue());
    if (running)
        return S_OK;
    // Cleared once the card stands, so that the request is not taken for a new one when the view
    // returns to a single card.
    cardRequest_ = kNoCard;
    cardZone_ = 0;
    cardItem_ = 0;
    state_ = &CScreenSkillSwapWork::StateBothCards;
    return S_OK;
}

// With both cards open only page turns and cancel are left. Cancel closes just the second card,
// not both.
HRESULT CScreenSkillSwapWork::StateBothCards(CTaskInfo*) {
    if (turning_) {
        state_ = &CScreenSkillSwapWork::StatePageTurn;
        return S_OK;
    }
    if (Cancelled()) {
        RequestScreenSe(kScreenSeRefuse);
        cardMotion_.StartMs(kCardMs, 1.0f, 0.0f, 0);
        state_ = &CScreenSkillSwapWork::StateSecondCardClose;
        return S_OK;
    }
    InputBothCards();
    return S_OK;
}

// Zone 0 is the candidate's card and zone 1 the cell's, matching the index into cards, so the
// focus picks the card directly.
void CScreenSkillSwapWork::InputBothCards() {
    ClearHovers();
    CSkillInfoPanel* cards[2] = {&candidateCard_, &cellCard_};
    bool confirm = false;
    if (KelIsMouseMode()) {
        bool may = false;
        std::int32_t arrow = candidateCard_.HitPageButtons(&may);
        std::int32_t zone = 0;
        if (arrow < 0) {
            arrow = cellCard_.HitPageButtons(&may);
            zone = 1;
        }
        if (arrow < 0) {
            tracker_.Reset();
            return;
        }
        cardZone_ = zone;
        cardItem_ = arrow;
        confirm = may;
    } else {
        const std::uint32_t keys = lib::GlobalInput().TestButtonMask(kKeys);
        const bool pages[2] = {candidateCard_.GetPageCount() > 1, cellCard_.GetPageCount() > 1};
        // A focus on a one-page card passes to the other card, and the keys of this step then
        // already apply there.
        if (!pages[cardZone_]) {
            if (!pages[1 - cardZone_])
                return;  // two one-page cards: nothing to turn
            cardZone_ = 1 - cardZone_;
            cardItem_ = 0;
        }
        const bool previous = cardItem_ == CSkillInfoPanel::kPrevious;
        // Right walks from the candidate's previous arrow to its next arrow, then to the cell
        // card's previous and next. A card with one page is never entered.
        if ((keys & kRight) && previous) {
            cardItem_ = CSkillInfoPanel::kNext;
        } else if ((keys & kLeft) && !previous) {
            cardItem_ = CSkillInfoPanel::kPrevious;
        } else if ((keys & kRight) && cardZone_ == 0 && pages[1]) {
            cardZone_ = 1;
            cardItem_ = CSkillInfoPanel::kPrevious;
        } else if ((keys & kLeft) && cardZone_ == 1 && pages[0]) {
            cardZone_ = 0;
            cardItem_ = CSkillInfoPanel::kPrevious;
        } else if (keys & kDecide) {
            confirm = CanTurn(*cards[cardZone_], cardItem_);
        }
    }
    HoverOrTurn(cards[cardZone_], cardItem_, confirm, cardZone_);
}

// Spins out the second card alone. Clearing its pointer stops Draw from rendering it, and the
// first card with its pages stays open.
HRESULT CScreenSkillSwapWork::StateSecondCardClose(CTaskInfo*) {
    const int running = StepScreenMotion(&cardMotion_, Step());
    SpinCards(cardMotion_.GetValue());
    if (running)
        return S_OK;
    if (secondCard_) {
        secondCard_->ReleasePages();
        (secondCard_ == &cellCard_ ? openCell_ : openCandidate_) = nullptr;
    }
    secondCard_ = nullptr;
    cardZone_ = 1;
    // Zone 1 is the window area in both one-card views: list rows when the cell's card stays open,
    // grid cells when the candidate's does.
    cardItem_ = oneCardState_ == &CScreenSkillSwapWork::StateCellCard ? NextRow(-1) : NextCell(-1);
    state_ = oneCardState_ ? oneCardState_ : &CScreenSkillSwapWork::StateIdle;
    return S_OK;
}

HRESULT CScreenSkillSwapWork::StateCardClose(CTaskInfo*) {
    const int running = StepScreenMotion(&cardMotion_, Step());
    // Must be null before SpinCards, so that whatever is still open turns out together.
    secondCard_ = nullptr;
    SpinCards(cardMotion_.GetValue());
    if (running)
        return S_OK;
    cellCard_.ReleasePages();
    candidateCard_.ReleasePages();
    openCell_ = openCandidate_ = nullptr;
    cardRequest_ = kNoCard;
    // Back to the focus that StateCardSpinIn saved, so the player continues where the card was
    // opened.
    zone_ = savedZone_;
    item_ = savedItem_;
    state_ = &CScreenSkillSwapWork::StateIdle;
    return S_OK;
}

// Steps only the page's wipe and reads no input, so a second turn cannot begin before the first
// has ended.
HRESULT CScreenSkillSwapWork::StatePageTurn(CTaskInfo*) {
    if (turning_ && turning_->StepPageWipe(Step()) != 0)
        return S_OK;
    // Must be cleared before going back, or the card state would see it and return here at once.
    turning_ = nullptr;
    state_ = pageReturn_ ? pageReturn_ : &CScreenSkillSwapWork::StateIdle;
    return S_OK;
}

// --- leaving ---

HRESULT CScreenSkillSwapWork::StateLeave(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    fade_.StartMs(kFadeMs, 1.0f, 0.0f, 0);
    for (std::int32_t n = 0; n < kCells; ++n)
        slides_[n].StartMs(kSlideStepMs * static_cast<std::uint32_t>(n), 1.0f, 0.0f, 0);
    headerWipe_.StartMs(kHeaderWipeMs, 1.0f, 0.0f, 0);
    markerMotion_.StartMs(kMarkerMs, 1.0f, 0.0f, 0);
    for (std::int32_t i = 0; i < kShown; ++i)
        candidateMotions_[i].StartMs(
            kCandidateBaseMs + kCandidateStepMs * static_cast<std::uint32_t>(i), 1.0f, 0.0f, 0);
    // Turns the tab's number into a screen code. The code is kept, since StateLeaveWait decides by
    // it what to wait for.
    leaveCode_ = m->MapRequest(requestedTab_);
    if (const std::int32_t mode = PanelModeFor(leaveCode_); mode >= 0) {
        m->SetRequestStatus(kExclSwitch);
        m->SetRequestCode(leaveCode_);
        m->SetLeftPanelMode(mode, 0);
    }
    state_ = &CScreenSkillSwapWork::StateLeaveFade;
    return S_OK;
}

// Fades all windows, headers and buttons together by the one fade value, from 1 down to 0.
HRESULT CScreenSkillSwapWork::StateLeaveFade(CTaskInfo*) {
    const int running = StepScreenMotion(&fade_, Step());
    SetAllAlpha(Alpha(fade_.GetValue()));
    if (running)
        return S_OK;
    // From here on Draw does nothing, while the task may still wait for the left panel.
    drawMain_ = false;
    state_ = &CScreenSkillSwapWork::StateLeaveWait;
    return S_OK;
}

HRESULT CScreenSkillSwapWork::StateLeaveWait(CTaskInfo* node) {
    CExclScreenManager* m = GetManager();
    // For the codes from kExclStatus to kExclSorvane the panel must be ready again. The range test
    // relies on the order of these codes.
    if (leaveCode_ >= kExclStatus && leaveCode_ <= kExclSorvane && !m->IsLeftPanelReady())
        return S_OK;
    // Party edit and close instead wait until the panel reports that it is done.
    if ((leaveCode_ == kExclPartyEdit || leaveCode_ == kExclClose) && !m->IsLeftPanelDone())
        return S_OK;
    // The request is marked as ended and the resources are released while the node still exists.
    // state_ is cleared before EndTask, so that Move has nothing left to run.
    m->SetRequestStatus(kExclEnded);
    ReleaseResources();
    SetWorkStatus(kExclWorkEnded);
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

// Windows and cards are released before the glyphs and textures they were initialised with.
void CScreenSkillSwapWork::ReleaseResources() {
    for (CKelSkillWindow& w : cells_)
        w.Release();
    for (CKelSkillWindow& w : candidates_)
        w.Release();
    cellCard_.ReleasePages();
    candidateCard_.ReleasePages();
    // The pointers refer to the two card members and own nothing. Cleared, they keep Draw and
    // SpinCards away from cards without pages.
    openCell_ = openCandidate_ = secondCard_ = turning_ = nullptr;
    for (engine::CKelNumTexResouce& g : glyphs_)
        g.Release();
    textures_.Release();
}

// --- drawing ---

void CScreenSkillSwapWork::Draw() {
    // Later calls paint over earlier ones, so the cards come last and lie over the grid and the
    // list. If both are open, the candidate's is drawn on top.
    if (!drawMain_)
        return;
    engine::CGraphics* g = &engine::g_Graphics;
    gpu::Device* device = g->GetDevicePointer();
    for (CKelSkillWindow& w : cells_)
        (void)w.Render(g);
    for (engine::CKelTLSquareRender& h : headers_)
        (void)h.Render(device);
    for (CKelSkillWindow& w : candidates_)
        (void)w.Render(g);
    (void)marker_.Render(device);
    // The scroll buttons appear only when there is more than one screenful, the same condition
    // under which the mouse can hit them. The swap button is drawn regardless and shows its
    // disabled image when no swap is possible.
    if (ListScrolls())
        for (engine::CKelButtonRender<long>& b : listButtons_)
            (void)b.Render(device);
    (void)swapBase_.Render(device);
    (void)swap_.Render(device);
    if (openCell_)
        (void)openCell_->Render(g);
    if (openCandidate_)
        (void)openCandidate_->Render(g);
}

HRESULT TMakeSkillSwap(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CScreenSkillSwapWork>(
        slot, manager, parent, excl_priority::kSkillSwapMove, excl_priority::kSkillSwapDraw);
}

}  // namespace talvenia::game
