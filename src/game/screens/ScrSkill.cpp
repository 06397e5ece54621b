/*
 * Runs a grid of nine skill windows, three to a row, as a chain of state functions called through
 * Move. The grid loads, slides in and idles; from idle it opens a detail card, turns pages, asks a
 * question, drops a new skill into a window or leaves. IsLearning, read from the request's value,
 * switches many steps between browsing and learning. Input handlers mostly set flags such as ask_,
 * pageTurn_ and learnConfirmed_, which the idle and detail states test before they read input
 * again. Once a new skill is applied, EndLearning clears the request and browsing goes on.
 */
#include "game/screens/ScrSkill.h"

#include <algorithm>

#include "engine/dialog/QueryDialog.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "game/data/SkillBullet.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/screens/ScreenPanelInput.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

using engine::CTaskInfo;

namespace {

using namespace screen_keys;
// Left panel tab indices, not screen codes; StateLeave passes the chosen one through MapRequest.
// kSwapTab is also the number of the bit that EndLearning clears in the request's flags.
constexpr std::int32_t kBackTab = 5, kSwapTab = 4, kSorvaneTab = 3, kSkillTab = 1;
constexpr std::int32_t kTabs = CScreenStatusLeftWork::kTabs;

// The windows travel 350 to the left from x 800, which ends exactly on kWindowX: 800 - 350 = 450.
// kWindowStartX is where they are parked until their first step.
constexpr std::int32_t kWindowX = 450, kWindowStartX = 900, kSlideFrom = 800, kSlideSpan = 350;
constexpr std::int32_t kWindowTop = 58, kRowStep = 164, kColumnStep = 48;
constexpr std::uint32_t kSlideBaseMs = 150, kSlideStepMs = 45;
constexpr std::uint32_t kHeaderWipeMs = 500;
constexpr std::int32_t kHeaderLeft = 320, kHeaderSpan = 185, kHeaderX = 408;
constexpr std::int32_t kHeaderY[CSkillShowWork::kRows] = {25, 190, 356};
constexpr std::int32_t kDetailX = 422, kDetailY = 26, kNewCardX = 10, kNewCardY = 26;
constexpr std::uint32_t kCardOpenMs = 350, kBarMs = 400, kNewCardGrowMs = 250,
                        kNewCardShrinkMs = 400, kHintMs = 400, kLeaveMs = 400;
constexpr float kCardStartAngle = -270.0f;
constexpr std::int32_t kHintW = 300, kHintH = 70, kHintX = 150, kHintY = 565;
constexpr std::int32_t kBarX = 302, kBarY = 526;
constexpr std::uint32_t kAskStyle = 33, kAskKind = 20;

std::int32_t RowOf(std::int32_t n) {
    return n / 3;
}
std::int32_t ColumnOf(std::int32_t n) {
    return n % 3;
}
// Windows of one row are stacked in steps of 48, the rows in steps of 164. Window 4 is row 1,
// column 1: 58 + 164 + 48 = 270.
std::int32_t WindowY(std::int32_t n) {
    return kWindowTop + kRowStep * RowOf(n) + kColumnStep * ColumnOf(n);
}

engine::CVTexture* Video(engine::SKelTextureRequest* r) {
    return r && r->done ? r->entry.video : nullptr;
}

}  // namespace

std::uint32_t CSkillShowWork::Step() const {
    return lib::TheFrameTimer().GetFrameDelta();
}

// The request's value doubles as the mode switch: above 0 it identifies the skill to learn, and
// EndLearning sets it to 0.
bool CSkillShowWork::IsLearning() const {
    CExclScreenManager* m = GetManager();
    return m && m->GetRequestValue() > 0;
}

HRESULT CSkillShowWork::Move(CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

// --- loading and set-up ---

HRESULT CSkillShowWork::StateGridLoad(CTaskInfo*) {
    // Queues all four sheets first and then starts one load. A failure is reported and returned
    // without a change of state_.
    for (std::int32_t member :
         {kSkillMemberLearnBar, kSkillMemberFrames, kSkillMemberCard, kSkillMemberLabels})
        if (const HRESULT hr = list_.Add(kExclArchive, member, true); Failed(hr)) {
            engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return hr;
        }
    if (const HRESULT hr = list_.LoadAll(); Failed(hr)) {
        engine::TaskAppHooks().ReportFatalHr(SRCLOC, hr);
        return hr;
    }
    state_ = &CSkillShowWork::StateGridWaitLoad;
    return S_OK;
}

// SetUp takes sheets from this screen's own list and from the manager's shared textures, so both
// must be loaded first. Drawing is switched on after SetUp has placed the windows.
HRESULT CSkillShowWork::StateGridWaitLoad(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (!list_.Poll() || !m->IsResourceReady() || !m->IsLeftPanelReady())
        return S_OK;
    SetUp();
    SetWorkStatus(kExclWorkRunning);
    drawGrid_ = true;
    state_ = &CSkillShowWork::StateGridSlideIn;
    return S_OK;
}

// Builds the screen in its starting pose and starts the motions. FillWindows must run before
// FirstSelectable, which looks at the cells it sets. The learning extras are set up only when a
// skill is waiting, and newCard_ stays hidden until its pictures are loaded.
void CSkillShowWork::SetUp() {
    CExclScreenManager* m = GetManager();
    CCharaInfo* chara = m->GetCurrentChara();
    beast_ = chara ? chara->GetGodBeast() : nullptr;
    static constexpr std::int32_t kSizes[3] = {16, 20, 24};
    for (std::int32_t i = 0; i < 3; ++i) {
        engine::SKelTextureRequest* sheet = m->FindSharedTexture(kExclArchive, i);
        if (sheet && sheet->done && sheet->entry.system)
            (void)glyphs_[i].LoadSize(sheet->entry.system, kSizes[i], 2);
    }
    engine::CVTexture* frames = Video(list_.Find(kExclArchive, kSkillMemberFrames));
    engine::CVTexture* card = Video(list_.Find(kExclArchive, kSkillMemberCard));
    engine::CVTexture* labels = Video(list_.Find(kExclArchive, kSkillMemberLabels));
    engine::CVTexture* barArt = Video(list_.Find(kExclArchive, kSkillMemberLearnBar));
    for (std::int32_t n = 0; n < kWindows; ++n) {
        windows_[n].Init(&glyphs_[0], frames, labels, card);
        windows_[n].SetPosition(kWindowStartX, WindowY(n));
        // Each window takes 45 ms longer than the one before: window 0 takes 150 ms, window 8
        // takes 510 ms, so they arrive one after another.
        slides_[n].StartMs(kSlideBaseMs + kSlideStepMs * static_cast<std::uint32_t>(n), 0.0f, 1.0f,
                           0);
        windows_[n].SetState(CKelSkillWindow::kNormal);
    }
    FillWindows();
    detail_.Init(card, labels, &glyphs_[2], &glyphs_[1], &glyphs_[0]);
    for (std::int32_t r = 0; r < kRows; ++r) {
        headers_[r].SetTexture(labels);
        // The left and right edges are equal, so a header starts with no width; StateGridSlideIn
        // widens it to 185. Each label is 39 high, and the labels lie 41 apart in the sheet.
        headers_[r].SetSourceRect(kHeaderLeft, 1 + 41 * r, kHeaderLeft, 40 + 41 * r);
        headers_[r].SetPos(kHeaderX, kHeaderY[r]);
    }
    headerWipe_.StartMs(kHeaderWipeMs, 0.0f, 1.0f, 0);
    OpeningPose();
    const std::int32_t first = FirstSelectable();
    area_ = first >= 0 ? kAreaWindows : kAreaIcons;
    index_ = first >= 0 ? first : 0;
    if (IsLearning()) {
        newCard_.Init(card, labels, &glyphs_[2], &glyphs_[1], &glyphs_[0]);
        newCard_.SetPosition(kNewCardX, kNewCardY);
        newCard_.SetVisible(false);
        (void)hint_.Create(kHintW, kHintH);
        (void)hint_.SetText(text::Cp932("スキルを習得する場所を選択してください。"), 14, 500);
        hint_.SetAlign(engine::CKelMsgBox::kAlignCentre);
        hint_.SetPosition(kHintX, kHintY);
        hint_.SetPivot(kHintW / 2, kHintH / 2);
        hint_.SetScale(0, 0);
        hintMotion_.StartMs(kHintMs, 0.0f, 1.0f, 0);
        bar_.Init(barArt);
        bar_.SetVisible(false);
        bar_.SetScale(0);
        bar_.SetPosition(kBarX, kBarY);
    }
}

// Reads the cached beast_, so that has to be refreshed first when the character changes. In each
// row the column the beast has selected is marked active.
void CSkillShowWork::FillWindows() {
    CCharaInfo* chara = GetManager()->GetCurrentChara();
    for (std::int32_t n = 0; n < kWindows; ++n) {
        const std::int32_t r = RowOf(n), c = ColumnOf(n);
        // No god beast: nine empty windows without a frame.
        const CSkillRef* cell = beast_ ? beast_->GetSkillCell(r, c) : nullptr;
        windows_[n].SetCell(beast_ ? chara : nullptr, cell,
                            beast_ && beast_->GetSelectedColumn(r) == c);
    }
}

// While browsing, a window needs a skill to be chosen. While learning, an empty one counts too,
// since it can receive the new skill, but windows disabled by StateLearnPrepare stay out.
bool CSkillShowWork::Selectable(std::int32_t n) const {
    const CKelSkillWindow& w = windows_[n];
    if (!beast_ || w.GetState() == CKelSkillWindow::kDisabled)
        return false;
    return w.HasSkill() || IsLearning();
}

std::int32_t CSkillShowWork::FirstSelectable() const {
    for (std::int32_t n = 0; n < kWindows; ++n)
        if (Selectable(n))
            return n;
    return -1;
}

std::int32_t CSkillShowWork::LastSelectable() const {
    for (std::int32_t n = kWindows - 1; n >= 0; --n)
        if (Selectable(n))
            return n;
    return -1;
}

// Disabled windows are left alone: that state marks where the new skill may not go, and a plain
// reset on the next hover would open them again.
void CSkillShowWork::ResetWindowStates() {
    for (CKelSkillWindow& w : windows_)
        if (w.GetState() != CKelSkillWindow::kDisabled)
            w.SetState(CKelSkillWindow::kNormal);
}

void CSkillShowWork::ClearHovers() {
    CExclScreenManager* m = GetManager();
    ResetWindowStates();
    m->HoverLeftPanelIcon(-1);
    m->HoverLeftPanelTab(-1);
    m->HoverLeftPanelArrow(-1);
    detail_.ClearButtons();
    newCard_.ClearButtons();
    bar_.ClearButtons();
}

// The alpha goes into the top byte over white: 128 gives 0x80FFFFFF, which fades a header without
// tinting it.
void CSkillShowWork::SetGridAlpha(std::uint8_t alpha) {
    for (CKelSkillWindow& w : windows_)
        w.SetAlpha(alpha);
    for (engine::CKelTLSquareRender& h : headers_)
        h.SetColour(std::uint32_t{alpha} << 24 | 0xFFFFFFu);
}

// Leaves the card at scale 0 and -270 degrees for StateDetailOpen to grow and turn. ClosingPose
// restarts the same motion object from 1 to 0, so whichever of the two ran last sets the
// direction.
void CSkillShowWork::OpeningPose() {
    detail_.SetPosition(kDetailX, kDetailY);
    detail_.SetScale(0, 0);
    detail_.SetAngle(kCardStartAngle);
    detailMotion_.StartMs(kCardOpenMs, 0.0f, 1.0f, 0);
}

void CSkillShowWork::ClosingPose() {
    detailMotion_.StartMs(kCardOpenMs, 1.0f, 0.0f, 0);
    detail_.SetAngle(0);
    detail_.SetScale(1, 1);
    if (IsLearning())
        barMotion_.StartMs(kBarMs, 1.0f, 0.0f, 0);
}

// The headers finish their wipe before a window moves, because the early return leaves the slides
// unstepped until then. At the end the windows are put on kWindowX outright, and the mode picks
// the next state.
HRESULT CSkillShowWork::StateGridSlideIn(CTaskInfo*) {
    const std::uint32_t ms = Step();
    bool running = StepScreenMotion(&headerWipe_, ms) != 0;
    const float w = headerWipe_.GetValue();
    for (std::int32_t r = 0; r < kRows; ++r)
        headers_[r].SetSourceRect(kHeaderLeft, 1 + 41 * r,
                                  kHeaderLeft + static_cast<std::int32_t>(kHeaderSpan * w),
                                  40 + 41 * r);
    if (running)
        return S_OK;
    for (std::int32_t n = 0; n < kWindows; ++n) {
        // The step stands left of ||, so it runs even when running is already true. The other way
        // round, later windows would stand still until the earlier ones had arrived.
        running = StepScreenMotion(&slides_[n], ms) != 0 || running;
        windows_[n].SetPosition(
            kSlideFrom - static_cast<std::int32_t>(kSlideSpan * slides_[n].GetValue()), WindowY(n));
    }
    if (IsLearning()) {
        running = StepScreenMotion(&hintMotion_, ms) != 0 || running;
        hint_.SetScale(hintMotion_.GetValue(), hintMotion_.GetValue());
    }
    if (running)
        return S_OK;
    for (std::int32_t n = 0; n < kWindows; ++n)
        windows_[n].SetPosition(kWindowX, WindowY(n));
    state_ = IsLearning() ? &CSkillShowWork::StateLearnPrepare : &CSkillShowWork::StateGridIdle;
    return S_OK;
}

// --- the grid ---

bool CSkillShowWork::MayEdit() const {
    // The character needs flag 1 in either case. Without a skillChange callback, flag 2 or a clear
    // bit 128 in the request is enough; with one, flag 2 and a nonzero skillContext are both
    // required. A false answer makes a press on a filled window open its card instead of selecting
    // it.
    CExclScreenManager* m = GetManager();
    CCharaInfo* c = m->GetCurrentChara();
    CExclScreenCall* request = m->GetRequest();
    if (!c || !request || c->TestFlagsA(1) == 0)
        return false;
    if (!request->skillChange)
        return c->TestFlagsA(2) != 0 || (request->flags & 128) == 0;
    return c->TestFlagsA(2) != 0 && request->skillContext != 0;
}

// Changes the beast's choice first, then tells the callback, then moves the active mark, so the
// row ends with one active window. Without a beast or the right to edit nothing happens. row and
// column must both be 0 to 2.
void CSkillShowWork::Select(std::int32_t row, std::int32_t column) {
    if (!beast_ || !MayEdit())
        return;
    beast_->SelectSkill(row, column);
    CExclScreenCall* request = GetManager()->GetRequest();
    if (request->skillChange)
        request->skillChange(request->skillContext, row, column);
    for (std::int32_t c = 0; c < 3; ++c)
        if (windows_[row * 3 + c].IsActive())
            windows_[row * 3 + c].SetActive(false);
    windows_[row * 3 + column].SetActive(true);
}

// Files a request: detailRequest_ at 0 makes StateGridIdle go to StateDetailLoad, which waits
// until the card reports itself loaded. StateDetailClose sets it back to -1.
void CSkillShowWork::OpenDetail(std::int32_t n) {
    detailRequest_ = 0;
    detail_.ReleasePages();
    detail_.SetCell(GetManager()->GetCurrentChara(), windows_[n].GetCell());
}

bool CSkillShowWork::TabEnabled(std::int32_t tab) const {
    return IsPanelTabEnabled(GetManager(), tab);
}

// A disabled tab is refused outright. Beyond that the sorvane tab needs a god beast with pictures,
// the swap tab an entry with its flag set, and the back tab is closed while learning.
bool CSkillShowWork::TabRefused(std::int32_t tab) const {
    CExclScreenManager* m = GetManager();
    if (!TabEnabled(tab))
        return true;
    CCharaInfo* c = m->GetCurrentChara();
    if (tab == kSorvaneTab)
        return !c || !c->GetGodBeast() || StatusBeastPictureCount(*c) == 0;
    if (tab == kSwapTab)
        return m->GetCurrentEntry().flag == 0;
    if (tab == kBackTab)
        return IsLearning();
    return false;
}

// area gives index its meaning. Without decided the call lights the item and feeds the hover
// tracker; with it the choice is carried out, or noted in a flag for StateGridIdle to act on.
void CSkillShowWork::Act(std::int32_t area, std::int32_t index, bool decided, bool sound) {
    CExclScreenManager* m = GetManager();
    switch (area) {
        case kAreaWindows: {
            if (index < 0 || index >= kWindows)
                return;
            ResetWindowStates();
            if (!decided) {
                windows_[index].SetState(CKelSkillWindow::kFocused);
                tracker_.Hover(area, index);
                return;
            }
            const std::int32_t r = RowOf(index), c = ColumnOf(index);
            // The choice is kept in members because later states read it: the selection made from
            // the detail card, the target of the drop and the column passed on when the skill is
            // learned.
            chosenRow_ = r;
            chosenColumn_ = c;
            chosen_ = index;
            windows_[index].SetState(CKelSkillWindow::kPressed);
            // Someone who may edit presses twice: the first press makes the window active, a press
            // on the active one opens its card. Otherwise a filled window opens its card at once,
            // and an empty one leads to the question whether to learn there if a skill is waiting.
            if (!IsLearning() && MayEdit()) {
                if (!windows_[index].IsActive())
                    Select(r, c);
                else if (windows_[index].HasSkill())
                    OpenDetail(index);
            } else if (windows_[index].HasSkill()) {
                OpenDetail(index);
            } else if (IsLearning()) {
                ask_ = true;
            }
            RequestAcceptSe(sound);
            return;
        }
        case kAreaIcons:
            m->HoverLeftPanelIcon(index);
            if (!decided) {
                tracker_.Hover(area, index);
                return;
            }
            m->SelectChara(index);
            {
                CCharaInfo* chara = m->GetCurrentChara();
                // beast_ has to follow the new character before FillWindows reads it. While
                // learning, charaChanged_ also makes StateGridIdle shrink the new card and prepare
                // it again for this character.
                beast_ = chara ? chara->GetGodBeast() : nullptr;
            }
            FillWindows();
            charaChanged_ = true;
            RequestAcceptSe(sound);
            return;
        case kAreaTabs:
            m->HoverLeftPanelTab(index);
            if (!decided) {
                tracker_.Hover(area, index);
                return;
            }
            if (const std::int32_t tab =
                    TakePanelTab(this, index, kSkillTab, TabRefused(index), sound);
                tab >= 0)
                leaveTarget_ = tab;
            return;
        case kAreaArrows:
            ActOnScrollArrow(m, index, decided, sound);
            if (!decided)
                tracker_.Hover(area, index);
            return;
        case kAreaNewPages:
            if (!decided) {
                newCard_.HoverButton(index);
                tracker_.Hover(area, index);
                return;
            }
            TurnCard(&newCard_, index);
            return;
        default:
            return;
    }
}

// Shared by the grid and the detail view. pageTurn_ sends whichever of the two is waiting for
// input into its wipe state, and paging_ tells that state which card to step.
void CSkillShowWork::TurnCard(CSkillInfoPanel* card, std::int32_t button) {
    card->PressButton(button);
    pageTurn_ = true;
    card->TurnPage(button == CSkillInfoPanel::kNext ? 1 : 0);
    paging_ = card;
    RequestScreenSe(kScreenSeAccept);
}

// The order settles overlaps: page buttons of the new card first, then windows, then the left
// panel. The page buttons give their own verdict in may, while for the others the click decides.
// area and index are written only on a hit.
bool CSkillShowWork::HitTest(std::int32_t* area, std::int32_t* index, bool* decided) {
    CExclScreenManager* m = GetManager();
    ClearHovers();
    const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
    if (IsLearning()) {
        bool may = false;
        const std::int32_t b = newCard_.HitPageButtons(&may);
        if (b >= 0) {
            *area = kAreaNewPages;
            *index = b;
            *decided = may;
            return true;
        }
    }
    for (std::int32_t n = 0; n < kWindows; ++n)
        if (Selectable(n) && windows_[n].IsMouseOver()) {
            *area = kAreaWindows;
            *index = n;
            *decided = click;
            return true;
        }
    static constexpr std::int32_t kAreaOfHit[] = {-1, kAreaIcons, kAreaArrows, kAreaTabs};
    std::int32_t hit = -1;
    const PanelHit kind = HitLeftPanel(m, &hit);
    if (kind == kPanelHitNone)
        return false;
    *area = kAreaOfHit[kind];
    *index = hit;
    *decided = click;
    return true;
}

// Moves the focus for one set of keys and returns the index to act on, or -1 for none. From top to
// bottom the areas run windows, icons, tabs, with the new card's buttons to the left of the
// windows. Up and down in the grid skip windows that cannot be selected.
std::int32_t CSkillShowWork::Navigate(std::uint32_t keys, bool* decided) {
    CExclScreenManager* m = GetManager();
    const std::int32_t count = m->GetCharaCount();
    // ClearHovers runs on the mouse path alone, so the keyboard path has to remove the scroll
    // arrow's highlight itself when the focus leaves.
    auto toArea = [&](std::int32_t area, std::int32_t index) {
        if (area_ == kAreaArrows && area != kAreaArrows)
            m->HoverLeftPanelArrow(-1);
        area_ = area;
        index_ = index;
    };
    switch (area_) {
        case kAreaWindows:
            if (keys & kUp) {
                for (std::int32_t n = index_ - 1; n >= 0; --n)
                    if (Selectable(n)) {
                        index_ = n;
                        break;
                    }
            } else if (keys & kDown) {
                std::int32_t next = -1;
                // index_ may be -1 after the focus has left the new card's buttons; the search
                // then starts at window 0.
                for (std::int32_t n = std::max(index_ + 1, 0); n < kWindows; ++n)
                    if (Selectable(n)) {
                        next = n;
                        break;
                    }
                if (next >= 0) {
                    index_ = next;
                } else {
                    ResetWindowStates();
                    toArea(kAreaIcons, 0);
                }
            } else if ((keys & kLeft) && IsLearning() && newCard_.GetPageCount() > 1) {
                // Lands on a button that can turn: back (0) on the last page, next (1) on the
                // others.
                toArea(kAreaNewPages, newCard_.GetPage() >= newCard_.GetPageCount() ? 0 : 1);
            } else if (keys & kDecide) {
                *decided = index_ >= 0;
            }
            break;
        case kAreaIcons: {
            const std::int32_t clamped = std::clamp(index_, 0, std::max(count - 1, 0));
            if (keys & kUp) {
                const std::int32_t last = LastSelectable();
                if (last >= 0) {
                    m->HoverLeftPanelIcon(-1);
                    toArea(kAreaWindows, last);
                }
            } else if (keys & kDown) {
                m->HoverLeftPanelIcon(-1);
                toArea(kAreaTabs, 0);
            } else if (keys & (kLeft | kRight)) {
                if (StepIconFocus(m, &index_, (keys & kRight) != 0))
                    toArea(kAreaArrows, index_);
            } else if (keys & kDecide) {
                index_ = clamped;
                *decided = true;
            }
            break;
        }
        case kAreaTabs:
            if (keys & kUp) {
                m->HoverLeftPanelTab(-1);
                toArea(kAreaIcons, 0);
            } else if (keys & kLeft) {
                for (std::int32_t t = index_ - 1; t >= 0; --t)
                    if (TabEnabled(t)) {
                        index_ = t;
                        break;
                    }
            } else if (keys & kRight) {
                for (std::int32_t t = index_ + 1; t < kTabs; ++t)
                    if (TabEnabled(t)) {
                        index_ = t;
                        break;
                    }
            } else if (keys & kDecide) {
                index_ = std::clamp(index_, 0, kTabs - 1);
                *decided = true;
            }
            break;
        case kAreaArrows: {
            const bool can = index_ == 0 ? m->CanScrollIconsLeft() : m->CanScrollIconsRight();
            // An arrow that can no longer scroll gives the focus to the icon at its own end: the
            // first for the left arrow, the last for the right.
            if (!can) {
                toArea(kAreaIcons, index_ == 0 ? 0 : std::max(count - 1, 0));
            } else if (keys & kDown) {
                toArea(kAreaTabs, 0);
            } else if ((keys & kLeft) && index_ == 1) {
                toArea(kAreaIcons, std::max(count - 1, 0));
            } else if ((keys & kRight) && index_ == 0) {
                toArea(kAreaIcons, 0);
            } else if (keys & kDecide) {
                *decided = true;
            }
            break;
        }
        case kAreaNewPages: {
            const std::int32_t page = newCard_.GetPage(), pages = newCard_.GetPageCount();
            if (pages <= 1)
                return -1;
            if ((keys & kLeft) && page > 1) {
                index_ = 0;
            } else if (keys & kRight) {
                if (index_ == 0 && page < pages)
                    index_ = 1;
                else
                    toArea(kAreaWindows, -1);  // no window focused until the next move
            } else if (keys & kDecide) {
                *decided = index_ == 0 ? page > 1 : page < pages;
            }
            break;
        }
        default:
            break;
    }
    return index_;
}

// Cancel is tested before everything else. While browsing it returns -2, on which StateGridIdle
// presses the back tab. With the mouse, a miss returns -1 and leaves area_ and index_ alone, so
// the keyboard can later go on from the last focus.
std::int32_t CSkillShowWork::ReadInput(bool* decided) {
    *decided = false;
    const lib::CInputPlus& in = lib::GlobalInput();
    if (in.TestButtonMask(kCancel | kRightClick)) {
        RequestScreenSe(kScreenSeRefuse);
        if (!IsLearning()) {
            area_ = kAreaTabs;
            index_ = kBackTab;
            *decided = true;
            return -2;  // the back tab, without its own sound
        }
        return -1;  // learning: only the refusal
    }
    if (KelIsMouseMode()) {
        std::int32_t area = area_, index = -1;
        if (!HitTest(&area, &index, decided)) {
            tracker_.Reset();
            return -1;
        }
        area_ = area;
        index_ = index;
        return index_;
    }
    return Navigate(in.TestButtonMask(kUp | kDown | kLeft | kRight | kDecide), decided);
}

// Flags are served before input and one per call, so no new choice is read while an earlier one is
// pending. The detail request is the exception: it is tested after Act, in the same call that
// filed it.
HRESULT CSkillShowWork::StateGridIdle(CTaskInfo* node) {
    if (leaveTarget_ >= 0) {
        state_ = &CSkillShowWork::StateLeave;
        return S_OK;
    }
    if (charaChanged_) {
        charaChanged_ = false;
        if (IsLearning()) {
            state_ = &CSkillShowWork::StateLearnCharaChange;
            return S_OK;
        }
    }
    if (learnConfirmed_) {
        BeginDrop();
        state_ = &CSkillShowWork::StateLearnDrop;
        return S_OK;
    }
    if (ask_) {
        // When the dialog cannot be opened, ask_ is dropped; otherwise the question would be tried
        // again on each call.
        if (Ask(node, text::Cp932("スキルを習得しますか？")))
            state_ = &CSkillShowWork::StateLearnAskAnswer;
        else
            ask_ = false;
        return S_OK;
    }
    if (pageTurn_) {
        state_ = &CSkillShowWork::StatePageTurn;
        return S_OK;
    }
    bool decided = false;
    const std::int32_t index = ReadInput(&decided);
    if (index == -2)
        Act(kAreaTabs, kBackTab, true, false);
    else if (index >= 0)
        Act(area_, index, decided, true);
    if (detailRequest_ == 0) {
        OpeningPose();
        state_ = &CSkillShowWork::StateDetailLoad;
    }
    return S_OK;
}

HRESULT CSkillShowWork::StatePageTurn(CTaskInfo*) {
    if (paging_ && paging_->StepPageWipe(Step()) != 0)
        return S_OK;
    pageTurn_ = false;
    state_ = &CSkillShowWork::StateGridIdle;
    return S_OK;
}

// --- questions ---

bool CSkillShowWork::Ask(CTaskInfo* node, const char* message) {
    // The dialog is handed the addresses of dialog_, answer_ and answerMouse_, so these have to be
    // members that outlast this call. The caller moves to a state that waits for the dialog's task
    // to end before it reads answer_.
    dialog_ = nullptr;
    answer_ = 0;  // an old answer must not count
    const HRESULT hr = engine::CreateQueryDialogEs(
        &dialog_, node, excl_priority::kSkillShowMove, excl_priority::kSkillShowDraw, &answer_,
        &answerMouse_, message, text::Cp932("はい"), text::Cp932("いいえ"), kAskStyle, kAskKind);
    if (Failed(hr)) {
        dialog_ = nullptr;
        answer_ = 0;
        ReportHResultError(SRCLOC, hr);
        return false;
    }
    return true;
}

// A dialog that is gone, or was null, ends the wait. An answer_ of 0, the value Ask sets
// beforehand, counts as no. A yes goes back through StateGridIdle, which then starts the drop.
HRESULT CSkillShowWork::StateLearnAskAnswer(CTaskInfo*) {
    if (dialog_ && engine::IsTaskAlive(dialog_))
        return S_OK;
    dialog_ = nullptr;
    ask_ = false;
    learnConfirmed_ = answer_ != 0;
    state_ = &CSkillShowWork::StateGridIdle;
    return S_OK;
}

// --- learning ---

void CSkillShowWork::EndLearning() {
    // Setting value to 0 turns IsLearning false and with it the learning branches of the other
    // methods, so this has to come after the skill has been applied. The flags lose bit 4 (value
    // 16), and the windows go back to normal, disabled ones included.
    CExclScreenManager* m = GetManager();
    if (CExclScreenCall* request = m->GetRequest()) {
        request->value = 0;
        request->flags &= ~(1u << kSwapTab);  // the skill swap tab is usable again
    }
    if (CScreenStatusLeftWork* panel = m->LeftPanel())
        panel->EnableTab(kSwapTab);
    learnConfirmed_ = false;
    for (CKelSkillWindow& w : windows_)
        w.SetState(CKelSkillWindow::kNormal);
    newCard_.SetVisible(false);
    hint_.SetVisible(false);
    bar_.SetVisible(false);
}

// Runs again after a change of character, since the skill, its row and the open windows depend on
// who learns. When nothing can be learned, the hint shrinks and EndLearning follows. The result of
// GetSkillTypeColumn serves as a row of the grid here.
HRESULT CSkillShowWork::StateLearnPrepare(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    CCharaInfo* chara = m->GetCurrentChara();
    const CSkillInfo* skill =
        chara && beast_ ? TUtilityGetLearningSkill(*chara, m->GetRequestValue()) : nullptr;
    newRow_ = skill ? GetSkillTypeColumn(*skill) : -1;
    if (!skill || newRow_ < 0) {
        // Nothing this character could learn into: out of learning mode.
        Report(SRCLOC, ReportLevel::Error, "error");
        hintMotion_.StartMs(kHintMs, hint_.IsVisible() ? 1.0f : 0.0f, 0.0f, 0);
        state_ = &CSkillShowWork::StateLearnHintClose;
        return S_OK;
    }
    pseudo_.Init(skill);
    newCard_.ReleasePages();
    newCard_.SetCell(chara, &pseudo_);
    newCardMotion_.StartMs(kNewCardGrowMs, 0.0f, 1.0f, 0);
    newCard_.SetScale(0, 0);
    newCard_.SetVisible(false);
    for (std::int32_t n = 0; n < kWindows; ++n) {
        CKelSkillWindow& w = windows_[n];
        // A window is closed when it lies in another row, or when the new skill has a limit above
        // 0 and the skill already there has a different one. With a new limit of 2, a window
        // holding limit 3 is closed, one holding 2 stays open, and so does an empty one.
        bool off = RowOf(n) != newRow_;
        if (!off && skill->GetLimit() > 0 && w.HasSkill())
            off = w.GetCell()->GetSkill()->GetLimit() != skill->GetLimit();
        w.SetState(off ? CKelSkillWindow::kDisabled : CKelSkillWindow::kNormal);
    }
    area_ = kAreaWindows;
    index_ = 3 * newRow_;
    state_ = &CSkillShowWork::StateLearnCardLoad;
    return S_OK;
}

HRESULT CSkillShowWork::StateLearnCardLoad(CTaskInfo*) {
    if (!newCard_.IsLoaded())
        return S_OK;
    newCard_.ShowPages();
    // The scale is still 0 from StateLearnPrepare, so the card does not flash up at full size
    // before it grows.
    newCard_.SetVisible(true);
    state_ = &CSkillShowWork::StateLearnCardGrow;
    return S_OK;
}

HRESULT CSkillShowWork::StateLearnCardGrow(CTaskInfo*) {
    const int running = StepScreenMotion(&newCardMotion_, Step());
    newCard_.SetScale(newCardMotion_.GetValue(), newCardMotion_.GetValue());
    if (running)
        return S_OK;
    // Made ready for StateLearnCharaChange, which steps this motion without starting it. BeginDrop
    // starts it anew for its own use.
    newCardMotion_.StartMs(kNewCardShrinkMs, 1.0f, 0.0f, 0);
    state_ = &CSkillShowWork::StateGridIdle;
    return S_OK;
}

HRESULT CSkillShowWork::StateLearnCharaChange(CTaskInfo*) {
    const int running = StepScreenMotion(&newCardMotion_, Step());
    newCard_.SetScale(newCardMotion_.GetValue(), newCardMotion_.GetValue());
    if (running)
        return S_OK;
    state_ = &CSkillShowWork::StateLearnPrepare;
    return S_OK;
}

void CSkillShowWork::BeginDrop() {
    // The card shrinks into the chosen window: it scales about the window's
    // top centre and stays where it is.
    newCardMotion_.StartMs(kNewCardShrinkMs, 1.0f, 0.0f, 0);
    // The pivot is measured from the card's own corner. A window at (450, 270) with a frame 120
    // wide and the card at (10, 26) give a pivot of (500, 244). The clamp keeps the lookup inside
    // the grid.
    const CKelSkillWindow& w = windows_[std::clamp(chosen_, 0, kWindows - 1)];
    newCard_.SetPivot(w.GetX() + w.GetFrameWidth() / 2 - newCard_.GetX(),
                      w.GetY() - newCard_.GetY());
    newCard_.SetScale(1, 1);
}

HRESULT CSkillShowWork::StateLearnDrop(CTaskInfo*) {
    const int running = StepScreenMotion(&newCardMotion_, Step());
    newCard_.SetScale(newCardMotion_.GetValue(), newCardMotion_.GetValue());
    if (running)
        return S_OK;
    state_ = &CSkillShowWork::StateLearnApply;
    return S_OK;
}

// The request's value is still needed here, so EndLearning waits until the hint has closed.
// FillWindows already shows the changed cells in the meantime.
HRESULT CSkillShowWork::StateLearnApply(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (CCharaInfo* chara = m->GetCurrentChara())
        (void)TUtilityLearningSkill(*chara, m->GetRequestValue(), chosenColumn_);
    learnConfirmed_ = false;
    FillWindows();
    hintMotion_.StartMs(kHintMs, 1.0f, 0.0f, 0);
    state_ = &CSkillShowWork::StateLearnHintClose;
    return S_OK;
}

HRESULT CSkillShowWork::StateLearnHintClose(CTaskInfo*) {
    const int running = StepScreenMotion(&hintMotion_, Step());
    hint_.SetScale(hintMotion_.GetValue(), hintMotion_.GetValue());
    if (running)
        return S_OK;
    EndLearning();
    // With learning over, empty windows can no longer be selected, so a focus left on one moves to
    // the first usable window, or to the icons if there is none.
    if (area_ == kAreaWindows && (index_ < 0 || !Selectable(index_))) {
        const std::int32_t first = FirstSelectable();
        area_ = first >= 0 ? kAreaWindows : kAreaIcons;
        index_ = first >= 0 ? first : 0;
    }
    state_ = &CSkillShowWork::StateGridIdle;
    return S_OK;
}

// --- the detail view ---

HRESULT CSkillShowWork::StateDetailLoad(CTaskInfo*) {
    if (!detail_.IsLoaded())
        return S_OK;
    detail_.ShowPages();
    drawDetail_ = true;
    state_ = &CSkillShowWork::StateDetailOpen;
    return S_OK;
}

HRESULT CSkillShowWork::StateDetailOpen(CTaskInfo*) {
    const int running = StepScreenMotion(&detailMotion_, Step());
    const float v = detailMotion_.GetValue();
    detail_.SetScale(v, v);
    // At v 0.5 the angle is -270 + 135 = -135 and the grid's alpha is 255 - 127 = 128: the grid
    // fades out while the card grows and turns upright.
    detail_.SetAngle(kCardStartAngle + 270.0f * v);
    SetGridAlpha(static_cast<std::uint8_t>(255 - static_cast<std::int32_t>(255 * v)));
    if (running)
        return S_OK;
    detailArea_ = kDetailBar;
    detailIndex_ = 0;
    bar_.ClearButtons();
    detail_.ClearButtons();
    newCard_.ClearButtons();
    if (IsLearning()) {
        barMotion_.StartMs(kBarMs, 0.0f, 1.0f, 0);
        bar_.SetVisible(true);
        state_ = &CSkillShowWork::StateDetailBarOpen;
    } else {
        bar_.SetVisible(false);
        state_ = &CSkillShowWork::StateDetail;
    }
    return S_OK;
}

HRESULT CSkillShowWork::StateDetailBarOpen(CTaskInfo*) {
    const int running = StepScreenMotion(&barMotion_, Step());
    bar_.SetScale(barMotion_.GetValue());
    if (!running)
        state_ = &CSkillShowWork::StateDetail;
    return S_OK;
}

// A page turn and a question go before new input. A true result from DetailInput means the view is
// to close; whether a skill is learned afterwards is carried by learnConfirmed_.
HRESULT CSkillShowWork::StateDetail(CTaskInfo* node) {
    if (pageTurn_) {
        state_ = &CSkillShowWork::StateDetailPageTurn;
        return S_OK;
    }
    if (ask_) {
        if (Ask(node, text::Cp932("スキルの上書きしますがよろしいでしょうか？")))
            state_ = &CSkillShowWork::StateOverwriteAnswer;
        else
            ask_ = false;
        return S_OK;
    }
    if (DetailInput()) {
        ClosingPose();
        state_ = &CSkillShowWork::StateDetailClose;
    }
    return S_OK;
}

HRESULT CSkillShowWork::StateDetailPageTurn(CTaskInfo*) {
    if (paging_ && paging_->StepPageWipe(Step()) != 0)
        return S_OK;
    pageTurn_ = false;
    state_ = &CSkillShowWork::StateDetail;
    return S_OK;
}

HRESULT CSkillShowWork::StateOverwriteAnswer(CTaskInfo*) {
    if (dialog_ && engine::IsTaskAlive(dialog_))
        return S_OK;
    dialog_ = nullptr;
    ask_ = false;
    // Yes and no both close the view. With yes, learnConfirmed_ survives the closing, and
    // StateGridIdle then starts the drop into chosen_.
    learnConfirmed_ = answer_ != 0;
    ClosingPose();
    state_ = &CSkillShowWork::StateDetailClose;
    return S_OK;
}

HRESULT CSkillShowWork::StateDetailClose(CTaskInfo*) {
    const std::uint32_t ms = Step();
    bool running = StepScreenMotion(&detailMotion_, ms) != 0;
    const float v = detailMotion_.GetValue();
    detail_.SetScale(v, v);
    detail_.SetAngle(kCardStartAngle + 270.0f * v);  // spins away as it came
    SetGridAlpha(static_cast<std::uint8_t>(255 - static_cast<std::int32_t>(255 * v)));
    if (bar_.IsVisible()) {
        running = StepScreenMotion(&barMotion_, ms) != 0 || running;
        bar_.SetScale(barMotion_.GetValue());
    }
    if (running)
        return S_OK;
    // detailRequest_ must leave 0 here, or StateGridIdle would open the card again straight away.
    detailRequest_ = -1;
    detail_.ReleasePages();
    ask_ = false;
    bar_.SetVisible(false);
    drawDetail_ = false;
    state_ = &CSkillShowWork::StateGridIdle;
    return S_OK;
}

// The bar lies between the two cards: left leads to the new card's buttons and right to those of
// the opened card, if that card has more than one page. Up leads from either back to the bar.
// lastOr picks the back button on the last page and the next button before it.
void CSkillShowWork::NavigateDetail(std::uint32_t keys, bool* decided) {
    auto pages = [](const CSkillInfoPanel& c) { return c.GetPageCount() > 1; };
    auto lastOr = [](const CSkillInfoPanel& c) { return c.GetPage() >= c.GetPageCount() ? 0 : 1; };
    auto toBar = [&] {
        detailArea_ = kDetailBar;
        detailIndex_ = 0;
    };
    switch (detailArea_) {
        case kDetailPages: {
            const std::int32_t page = detail_.GetPage(), count = detail_.GetPageCount();
            if ((keys & kUp) || ((keys & kLeft) && detailIndex_ == 0))
                toBar();
            else if ((keys & kLeft) && detailIndex_ == 1 && page > 1)
                detailIndex_ = 0;
            else if ((keys & kRight) && detailIndex_ == 0 && page < count)
                detailIndex_ = 1;
            else if (keys & kDecide)
                *decided = detailIndex_ == 0 ? page > 1 : page < count;
            break;
        }
        case kDetailNewPages: {
            const std::int32_t page = newCard_.GetPage(), count = newCard_.GetPageCount();
            const bool back = (keys & kLeft) && page > 1;
            if ((keys & kUp) || (!back && (keys & kRight) && (detailIndex_ == 1 || page >= count)))
                toBar();
            else if (back)
                detailIndex_ = 0;
            else if ((keys & kRight) && detailIndex_ == 0)
                detailIndex_ = 1;
            else if (keys & kDecide)
                *decided = detailIndex_ == 0 ? page > 1 : page < count;
            break;
        }
        default:
            if ((keys & kUp) && detailIndex_ == 1) {
                detailIndex_ = 0;
            } else if ((keys & kDown) && detailIndex_ == 0) {
                detailIndex_ = 1;
            } else if ((keys & kLeft) && pages(newCard_)) {
                detailArea_ = kDetailNewPages;
                detailIndex_ = lastOr(newCard_);
            } else if ((keys & kRight) && pages(detail_)) {
                detailArea_ = kDetailPages;
                detailIndex_ = lastOr(detail_);
            } else if (keys & kDecide) {
                *decided = true;
            }
            break;
    }
}

// Returns true when the view is to close. Page buttons never close it; the bar does for its back
// button and for a learning choice that needs no question.
bool CSkillShowWork::ActDetail(std::int32_t area, std::int32_t index, bool decided) {
    CSkillInfoPanel* card = area == kDetailPages ? &detail_ : &newCard_;
    if (area != kDetailBar) {
        if (card->GetPageCount() <= 1 || index < 0 || index > 1)
            return false;
        if (!decided) {
            card->HoverButton(index);
            tracker_.Hover(area, index);
            return false;
        }
        TurnCard(card, index);
        return false;
    }
    if (!decided) {
        bar_.HoverButton(index);
        tracker_.Hover(area, index);
        return false;
    }
    bar_.PressButton(index);
    RequestScreenSe(kScreenSeAccept);
    if (index == CSkillLearnBar::kBack)
        return true;
    // Learning takes the first free window of the chosen row before it asks to overwrite. In row
    // 1, with window 3 filled and 4 empty, the skill goes to 4, even though the opened card
    // belongs to 3.
    for (std::int32_t c = 0; c < 3; ++c) {
        const std::int32_t n = chosenRow_ * 3 + c;
        if (chosenRow_ >= 0 && !windows_[n].HasSkill()) {
            chosenColumn_ = c;
            chosen_ = n;
            learnConfirmed_ = true;
            return true;
        }
    }
    ask_ = true;  // a full row: overwrite the chosen window?
    return false;
}

// While browsing, decide or a click away from the page buttons selects the skill and closes the
// view. While learning, the focus moves between the two cards and the bar, and ActDetail has the
// last word. Cancel closes in both modes and forgets the chosen row and column.
bool CSkillShowWork::DetailInput() {
    const lib::CInputPlus& in = lib::GlobalInput();
    if (in.TestButtonMask(kCancel | kRightClick)) {
        RequestScreenSe(kScreenSeRefuse);
        chosenRow_ = chosenColumn_ = -1;
        return true;
    }
    const bool mouse = KelIsMouseMode();
    const bool click = in.TestButtonMask(kLeftClick) != 0;
    if (!IsLearning()) {
        detail_.ClearButtons();
        std::int32_t b = -1;
        bool decided = false;
        if (mouse) {
            b = detail_.HitPageButtons(&decided);
        } else if (detail_.GetPageCount() > 1) {
            const std::uint32_t keys = in.TestButtonMask(kRight | kLeft);
            // The keys turn pages directly here, without a focus on a button. Right alone on the
            // last page leaves b at -1, so nothing turns and the decide test below is reached.
            if ((keys & kRight) && detail_.GetPage() < detail_.GetPageCount())
                b = CSkillInfoPanel::kNext;
            else if ((keys & kLeft) && detail_.GetPage() >= 2)
                b = CSkillInfoPanel::kPrevious;
            decided = b >= 0;
        }
        if (b >= 0) {
            (void)ActDetail(kDetailPages, b, decided);
            return false;
        }
        if (in.TestButtonMask(kDecide) || click) {
            if (chosenRow_ >= 0 && chosenColumn_ >= 0)
                Select(chosenRow_, chosenColumn_);
            return true;
        }
        return false;
    }
    detail_.ClearButtons();
    newCard_.ClearButtons();
    bar_.ClearButtons();
    bool decided = false;
    if (mouse) {
        bool may = false;
        std::int32_t b = newCard_.HitPageButtons(&may);
        if (b >= 0) {
            detailArea_ = kDetailNewPages;
            detailIndex_ = b;
            decided = may;
        } else if ((b = detail_.HitPageButtons(&may)) >= 0) {
            detailArea_ = kDetailPages;
            detailIndex_ = b;
            decided = may;
        } else {
            for (std::int32_t i = 0; i < 2; ++i)
                if (bar_.IsOverButton(i)) {
                    detailArea_ = kDetailBar;
                    detailIndex_ = i;
                    decided = click;
                    break;
                }
        }
    } else {
        NavigateDetail(in.TestButtonMask(kUp | kDown | kLeft | kRight | kDecide), &decided);
    }
    // With nothing under the mouse, detailArea_ and detailIndex_ keep their last values, so the
    // button focused last is lit again after ClearButtons.
    return ActDetail(detailArea_, detailIndex_, decided);
}

// --- leaving ---

HRESULT CSkillShowWork::StateLeave(CTaskInfo*) {
    // leaveTarget_ holds a tab index until MapRequest turns it into a screen code. Targets
    // kExclSkillShow and kExclProfile leave the left panel's mode as it is; codes without a case
    // of their own are treated as a close.
    CExclScreenManager* m = GetManager();
    ResetWindowStates();
    leaveFade_.StartMs(kLeaveMs, 1.0f, 0.0f, 0);
    leaveTarget_ = m->MapRequest(leaveTarget_);
    m->SetRequestStatus(kExclSwitch);
    switch (leaveTarget_) {
        case kExclStatus:
            m->SetRequestCode(kExclStatus);
            m->SetLeftPanelMode(2, 0);
            break;
        case kExclSkillShow:
        case kExclProfile:
            m->SetRequestCode(leaveTarget_);
            break;
        case kExclSorvane:
            m->SetRequestCode(kExclSorvane);
            m->SetLeftPanelMode(4, 0);
            break;
        case kExclPartyEdit:
            m->SetRequestCode(kExclPartyEdit);
            m->SetLeftPanelMode(3, 0);
            break;
        case kExclSkillSwap:
            m->SetRequestCode(kExclSkillSwap);
            m->SetLeftPanelMode(4, 0);
            break;
        default:
            m->SetRequestCode(kExclClose);
            m->SetLeftPanelMode(3, 0);
            break;
    }
    state_ = &CSkillShowWork::StateLeaveFade;
    return S_OK;
}

HRESULT CSkillShowWork::StateLeaveFade(CTaskInfo*) {
    const int running = StepScreenMotion(&leaveFade_, Step());
    SetGridAlpha(static_cast<std::uint8_t>(255 * leaveFade_.GetValue()));
    if (!running)
        state_ = &CSkillShowWork::StateLeaveWait;
    return S_OK;
}

// Party edit and close wait for the left panel to finish, other targets for it to be ready. The
// request is cleared and the resources are released before the work is marked ended. EndTask comes
// last, and no member is touched after it.
HRESULT CSkillShowWork::StateLeaveWait(CTaskInfo* node) {
    CExclScreenManager* m = GetManager();
    const bool panelDone = leaveTarget_ == kExclPartyEdit || leaveTarget_ == kExclClose
                               ? m->IsLeftPanelDone()
                               : m->IsLeftPanelReady();
    if (!panelDone)
        return S_OK;
    if (CExclScreenCall* request = m->GetRequest()) {
        request->value = 0;
        request->flags = 0;
    }
    m->SetRequestStatus(kExclEnded);
    ReleaseResources();
    SetWorkStatus(kExclWorkEnded);
    drawGrid_ = drawDetail_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

// Windows and cards go first, since they were given pointers to the glyph sheets and to textures
// found in list_; the list itself goes last.
void CSkillShowWork::ReleaseResources() {
    for (CKelSkillWindow& w : windows_)
        w.Release();
    hint_.Release();
    detail_.ReleasePages();
    newCard_.ReleasePages();
    for (engine::CKelNumTexResouce& g : glyphs_)
        g.Release();
    list_.Release();
}

// --- drawing ---

void CSkillShowWork::Draw() {
    // The order is back to front: grid, headers, hint, new card, then the detail card with its bar
    // on top.
    if (!drawGrid_)
        return;
    engine::CGraphics* g = &engine::g_Graphics;
    gpu::Device* device = g->GetDevicePointer();
    for (CKelSkillWindow& w : windows_)
        (void)w.Render(g);
    for (engine::CKelTLSquareRender& h : headers_)
        (void)h.Render(device);
    const bool learning = IsLearning();
    if (learning) {
        (void)hint_.Draw(g);
        (void)newCard_.Render(g);
    }
    if (drawDetail_) {
        (void)detail_.Render(g);
        if (learning)
            (void)bar_.Render(device);
    }
}

HRESULT TMakeSkillShow(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CSkillShowWork>(slot, manager, parent, excl_priority::kSkillShowMove,
                                              excl_priority::kSkillShowDraw);
}

}  // namespace talvenia::game
