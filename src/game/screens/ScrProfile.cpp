/*
 * Runs one screen as a chain of state functions around a picture panel. Move calls whatever state_
 * points to: build, wait for loading, slide in, idle, then a page wipe or character change and
 * back to idle, or leave. Input acts on the panel at once but leaves a flag (paging_,
 * charaChanged_, pendingTab_) that the next idle call turns into a state change. The panel queues
 * textures in SetChara, is polled through IsLoaded and puts them up in ShowFirstPage. Drawing is a
 * separate call, gated by drawing_.
 */
#include "game/screens/ScrProfile.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/task/TaskUtility.h"
#include "game/data/LookupTables.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenTask.h"
#include "game/screens/ScreenPanelInput.h"
#include "game/screens/SkillPanel.h"
#include "game/screens/StatusValues.h"
#include "lib/input/Input.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

using engine::CTaskInfo;
using engine::SKelRect;

namespace {

using namespace screen_keys;
constexpr std::int32_t kOwnTab = 2, kSorvaneTab = 3, kSwapTab = 4, kBackTab = 5;
// Source cells as left, top, right, bottom, one per button state: 0 plain, 1 hovered, 2 pressed.
// The fourth entry repeats the third. The forward cells lie directly to the right of these.
constexpr SKelRect kBackCells[4] = {
    {0, 360, 46, 375}, {0, 375, 46, 391}, {0, 390, 46, 406}, {0, 390, 46, 406}};
constexpr SKelRect kForwardCells[4] = {
    {46, 360, 92, 375}, {46, 375, 92, 391}, {46, 390, 92, 406}, {46, 390, 92, 406}};
constexpr std::int32_t kLineX = 51, kLineY = 185, kLineStep = 20;
constexpr std::int32_t kPictureX = 47, kPictureY = 340;
constexpr std::int32_t kBackX = 200, kForwardX = 301, kArrowY = 442;
constexpr std::int32_t kPageX = 264, kPageY = 445, kSeparatorX = 270, kSeparatorY = 444,
                       kCountX = 290;
constexpr std::int32_t kGlyphSeparator = 13;
constexpr std::int32_t kPanelStartX = 800, kPanelY = 20;
constexpr std::uint32_t kSlideMs = 400;

}  // namespace

// --- the panel ---

void CProfilePanel::Setup(engine::CVTexture* arrows, engine::CKelNumTexResouce* digits) {
    // SetChara relies on the line objects made here: it skips a name whose line is null, so
    // calling it first would leave the names out. arrows may be null when the tab sheet did not
    // load.
    x_ = y_ = 0;
    arrows_[kBack].SetTexture(arrows);
    arrows_[kBack].SetCellTable(kBackCells);
    arrows_[kForward].SetTexture(arrows);
    arrows_[kForward].SetCellTable(kForwardCells);
    ResetArrows();
    pageNumber_.SetResource(digits);
    pageCountNumber_.SetResource(digits);
    separator_.SetGlyph(digits, kGlyphSeparator);
    for (std::unique_ptr<engine::IKelLineText>& line : lines_)
        line = engine::MakeKelLineText();
}

// Works in two steps: names, counts and file names are replaced at once, while the pictures go
// through list_ and appear when ShowFirstPage runs. Callers have to wait for IsLoaded in between.
// A null chara empties everything and releases the list.
void CProfilePanel::SetChara(CCharaInfo* chara) {
    const std::string oldImage = image_;
    const std::vector<std::string> oldPages = pages_;
    chara_ = chara;
    image_.clear();
    pages_.clear();
    generic_.clear();
    pageCount_ = 0;
    lineCount_ = 0;
    if (chara) {
        const char* data = chara->GetDataName();
        image_ = std::string("prof") + (data ? data : "") + ".png";
        pageCount_ = std::clamp(chara->GetPortraitCount(), 0, kSkillMaxPages);
        const std::int32_t set = chara->GetPortraitSet();
        for (std::int32_t n = 1; n <= pageCount_; ++n) {
            // With set 12, page 2 becomes pr-012-002.png with pr-000-002.png as its generic name.
            // With set 0 both names are pr-000-001.png on every page.
            char own[64], generic[64];
            // Without a set every page is the generic first one.
            (void)std::snprintf(own, sizeof own, "pr-%03d-%03d.png", set, set == 0 ? 1 : n);
            (void)std::snprintf(generic, sizeof generic, "pr-000-%03d.png", set == 0 ? 1 : n);
            pages_.emplace_back(own);
            generic_.emplace_back(generic);
        }
        for (std::uint32_t i = 0; i < kLines; ++i) {
            const COrihalconName* record = chara->GetOrihalconName(i);
            if (record && lines_[lineCount_])
                (void)lines_[lineCount_++]->SetText(record->GetName(), 20, 500);
        }
    }
    page_ = 1;
    pageCountNumber_.SetNumber(pageCount_);
    pageNumber_.SetNumber(page_);
    queued_ = 0;
    // generic_ needs no check of its own: it is built from the same set and page number as pages_,
    // so equal pages_ mean equal generic names. The count test forces a load when the list is
    // empty, as on the first call.
    if (image_ == oldImage && pages_ == oldPages && list_.GetCount() > 0)
        return;  // the same pictures: what is loaded stays
    // Everything is loaded again. The quads draw their own copies, so the
    // old pages stay on show until ShowFirstPage puts up the new ones.
    pictures_.ResetReport();
    list_.Release();
    if (!chara)
        return;
    (void)list_.AddByName("SG000.vosk", image_.c_str(), false);
    for (std::int32_t n = 1; n <= pageCount_; ++n) {
        // With set 0 page 1 alone is queued. FindPicture still finds it for the later pages,
        // because their names are equal.
        if (n > 1 && pages_[n - 1] == pages_[0])
            continue;  // one picture for every page
        (void)QueueOwnOrGeneric(list_, kSkillPageArchive, pages_[n - 1], generic_[n - 1]);
    }
    queued_ = list_.GetCount();
    (void)list_.LoadAll();  // a missing member shows as no picture
}

bool CProfilePanel::IsLoaded() {
    return list_.Poll() != 0;
}

engine::SKelTextureRequest* CProfilePanel::FindPicture(std::int32_t n) {
    if (n < 1 || n > static_cast<std::int32_t>(pages_.size()))
        return nullptr;
    return FindLoadedPicture(list_, kSkillPageArchive, pages_[n - 1], generic_[n - 1]);
}

// Reads finished entries of list_, so it belongs after IsLoaded has reported the load over. A
// profile image that is missing or cannot become a video texture leaves back_ empty and
// imageWidth_ at 0; the pages are shown all the same.
void CProfilePanel::ShowFirstPage() {
    engine::KelReleaseTextureEntry(&imageEntry_);
    back_.SetTexture(nullptr);
    imageWidth_ = 0;
    engine::SKelTextureRequest* image = list_.FindByName("SG000.vosk", image_.c_str());
    if (image && image->done && image->entry.system &&
        Succeeded(engine::KelCreateVideoTextureFor(&imageEntry_, image->entry.system, "UnKnown"))) {
        back_.SetTexture(imageEntry_.video);
        imageWidth_ = PictureSide(image->entry.size.width);
        back_.SetSourceRect(0, 0, imageWidth_, PictureSide(image->entry.size.height));
    }
    pictures_.Release();
    for (std::int32_t j = 0; j < std::min(pageCount_, 2); ++j)
        pictures_.SetPicture(j, FindPicture(j + 1));
    pictures_.Quad(0).SetVisible(pageCount_ > 0);
    page_ = 1;
    pageNumber_.SetNumber(page_);
}

// A direction above 0 goes forward, anything else back. A step past either end changes nothing: on
// page 1 of 3, back leaves page_ at 1 and starts no wipe. The old number is kept because BeginTurn
// takes the pictures of both pages.
void CProfilePanel::TurnPage(std::int32_t direction) {
    const std::int32_t old = page_;
    const std::int32_t next = direction > 0 ? page_ + 1 : page_ - 1;
    if (next < 1 || next > pageCount_)
        return;
    page_ = next;
    pictures_.BeginTurn(FindPicture(page_), FindPicture(old));
    pageNumber_.SetNumber(page_);
}

int CProfilePanel::StepWipe(std::uint32_t milliseconds) {
    return pictures_.Step(milliseconds);
}

void CProfilePanel::SetArrowHover(std::int32_t i) {
    for (std::int32_t k = 0; k < 2; ++k)
        arrows_[k].SetState(k == i ? 1 : 0);
}

void CProfilePanel::SetArrowPressed(std::int32_t i) {
    if (i >= 0 && i < 2)
        arrows_[i].SetState(2);
}

void CProfilePanel::ResetArrows() {
    for (engine::CKelButtonRender<long>& a : arrows_)
        a.SetState(0);
}

void CProfilePanel::PlaceArrows() {
    arrows_[kBack].SetPos(x_ + kBackX, y_ + kArrowY);
    arrows_[kForward].SetPos(x_ + kForwardX, y_ + kArrowY);
    for (std::int32_t i = 0; i < 2; ++i)
        arrows_[i].SetSourceRectFromRect((i == kBack ? kBackCells : kForwardCells)[0]);
}

// An arrow under the mouse is returned even when there is no page in its direction; decided then
// stays false, so it can light up but not turn. On page 1 of 3 a click on the back arrow gives
// kBack, undecided. With one page or none the arrows are not drawn and not tested either.
std::int32_t CProfilePanel::HitArrows(bool* decided) {
    *decided = false;
    if (pageCount_ <= 1)
        return -1;
    PlaceArrows();
    const bool click = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
    if (arrows_[kBack].IsMouseOver()) {
        *decided = click && page_ > 1;
        return kBack;
    }
    if (arrows_[kForward].IsMouseOver()) {
        *decided = click && page_ < pageCount_;
        return kForward;
    }
    return -1;
}

HRESULT CProfilePanel::Draw(engine::CGraphics* graphics) {
    gpu::Device* device = graphics->GetDevicePointer();
    HRESULT hr = S_OK;
    if (back_.GetTexture()) {
        back_.SetPos(x_, y_);
        hr = back_.Render(device);
    }
    for (std::int32_t i = 0; i < lineCount_ && Succeeded(hr); ++i)
        hr = lines_[i]->Draw(graphics, x_ + kLineX, y_ + kLineY + kLineStep * i, 1.0f, 1.0f, 255);
    for (std::int32_t j = 0; j < 2; ++j)
        if (engine::CKelTLSquareRender& q = pictures_.Quad(j);
            Succeeded(hr) && q.IsVisible() && q.GetTexture()) {
            // The x position follows the left edge of the source rect, so a quad cut from the left
            // keeps its remaining pixels in place: a left of 100 draws at x_ + 147.
            q.SetPos(x_ + kPictureX + q.GetSourceRect().left, y_ + kPictureY);
            hr = q.Render(device);
        }
    if (pageCount_ > 1 && Succeeded(hr)) {
        PlaceArrows();
        hr = arrows_[kBack].Render(device);
        if (Succeeded(hr))
            hr = arrows_[kForward].Render(device);
        separator_.SetPos(x_ + kSeparatorX, y_ + kSeparatorY);
        if (Succeeded(hr))
            hr = separator_.Render(device);
        pageNumber_.SetPosition(x_ + kPageX, y_ + kPageY);
        pageCountNumber_.SetPosition(x_ + kCountX, y_ + kPageY);
        if (Succeeded(hr))
            hr = pageNumber_.Render(device);
        if (Succeeded(hr))
            hr = pageCountNumber_.Render(device);
    }
    return hr;
}

// Runs from ReleaseResources and again from the destructor, so it has to bear a second call: lines
// already reset are skipped. Setup must run again before names can be shown, because the line
// objects are gone.
void CProfilePanel::Release() {
    engine::KelReleaseTextureEntry(&imageEntry_);
    back_.SetTexture(nullptr);
    pictures_.Release();
    list_.Release();
    chara_ = nullptr;
    image_.clear();
    pages_.clear();
    generic_.clear();
    x_ = y_ = 0;
    for (std::unique_ptr<engine::IKelLineText>& line : lines_) {
        if (line)
            line->Release();
        line.reset();
    }
    lineCount_ = 0;
}

// --- the screen ---

HRESULT CKelProfileWork::Move(CTaskInfo* node) {
    // A null state_ means the screen has ended; StateLeaveWait sets it, and later calls do
    // nothing.
    return state_ ? (this->*state_)(node) : S_OK;
}

HRESULT CKelProfileWork::StateBuild(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    if (!m->IsResourceReady())
        return S_OK;
    engine::SKelTextureRequest* sheet = m->FindSharedTexture(kExclArchive, 0);
    if (sheet && sheet->done && sheet->entry.system)
        (void)digits_.LoadSize(sheet->entry.system, 16, 0);
    engine::SKelTextureRequest* tabs = m->FindSharedTexture(kExclArchive, kExclMemberTabs);
    panel_.Setup(tabs && tabs->done ? tabs->entry.video : nullptr, &digits_);
    panel_.SetChara(m->GetCurrentChara());
    state_ = &CKelProfileWork::StateWaitLoad;
    return S_OK;
}

HRESULT CKelProfileWork::StateWaitLoad(CTaskInfo*) {
    if (GetManager()->IsLeftPanelReady() && panel_.IsLoaded())
        state_ = &CKelProfileWork::StateShow;
    return S_OK;
}

// ShowFirstPage comes before the slide because it sets imageWidth_, which PlaceSlide uses for the
// travel. drawing_ goes up once the panel stands at its start position.
HRESULT CKelProfileWork::StateShow(CTaskInfo*) {
    panel_.ShowFirstPage();
    panel_.SetPosition(kPanelStartX, kPanelY);
    slide_.StartMs(kSlideMs, 0.0f, 1.0f, 0);
    index_ = GetManager()->GetRequestParam();
    SetWorkStatus(kExclWorkRunning);
    drawing_ = true;
    state_ = &CKelProfileWork::StateSlideIn;
    return S_OK;
}

// Maps the motion value to x: 0 gives 800, and a larger value moves the panel left by that share
// of 800 minus its width. With a width of 400, 0.5 gives 600. Sliding in runs the value from 0 to
// 1, StateLeave from 1 to 0.
void CKelProfileWork::PlaceSlide() {
    const float t = slide_.GetValue();
    panel_.SetPosition(kPanelStartX - static_cast<std::int32_t>(
                                          t * static_cast<float>(kPanelStartX - panel_.GetWidth())),
                       kPanelY);
}

HRESULT CKelProfileWork::StateSlideIn(CTaskInfo*) {
    const int running = StepScreenMotion(&slide_, lib::TheFrameTimer().GetFrameDelta());
    PlaceSlide();
    if (!running)
        state_ = &CKelProfileWork::StateIdle;
    return S_OK;
}

// Pending work is tested before input, so no new key or click is read while a wipe, a leave or a
// character change waits to start. A wipe goes first; the other flags keep until the panel is idle
// again.
HRESULT CKelProfileWork::StateIdle(CTaskInfo*) {
    if (paging_) {
        state_ = &CKelProfileWork::StatePageWait;
        return S_OK;
    }
    if (pendingTab_ >= 0) {
        state_ = &CKelProfileWork::StateLeave;
        return S_OK;
    }
    if (charaChanged_) {
        state_ = &CKelProfileWork::StateCharaWait;
        return S_OK;
    }
    bool decided = false;
    const std::int32_t index = ReadInput(&decided);
    // -2 stands for the back tab, chosen without a sound. Act picks its branch by mode_, so this
    // works when ReadInput has left mode_ at kModeTabs.
    if (index == -2)
        Act(kBackTab, true, false);
    else if (index >= 0)
        Act(index, decided, true);
    return S_OK;
}

HRESULT CKelProfileWork::StatePageWait(CTaskInfo*) {
    if (panel_.StepWipe(lib::TheFrameTimer().GetFrameDelta()) != 0)
        return S_OK;
    paging_ = false;
    state_ = &CKelProfileWork::StateIdle;
    return S_OK;
}

// SetChara has already queued the new pictures; the old ones stay on screen until both waits are
// over. charaChanged_ falls at the end, so StateIdle does not come back here for the same change.
HRESULT CKelProfileWork::StateCharaWait(CTaskInfo*) {
    if (!GetManager()->IsLeftPanelReady() || !panel_.IsLoaded())
        return S_OK;
    panel_.ShowFirstPage();
    charaChanged_ = false;
    state_ = &CKelProfileWork::StateIdle;
    return S_OK;
}

std::int32_t CKelProfileWork::ReadInput(bool* decided) {
    return ReadPanelFocus(
        &tracker_, &mode_, &index_, kModeTabs, decided, [this](bool* d) { return HitTest(d); },
        [this](std::uint32_t keys, bool* d) { Navigate(keys, d); });
}

// Takes the icon, tab and page arrow highlights off first; Act puts one back for the hit found
// here. The left panel is asked before the arrows, so it wins where they overlap. mode_ and index_
// change only on a hit.
bool CKelProfileWork::HitTest(bool* decided) {
    CExclScreenManager* m = GetManager();
    m->HoverLeftPanelIcon(-1);
    m->HoverLeftPanelTab(-1);
    panel_.ResetArrows();
    // Indexed by PanelHit, so the order of this table must match that enum.
    static constexpr std::int32_t kModeOfHit[] = {-1, kModeIcons, kModeScroll, kModeTabs};
    std::int32_t hit = -1;
    const PanelHit kind = HitLeftPanel(m, &hit);
    if (kind != kPanelHitNone) {
        mode_ = kModeOfHit[kind];
        index_ = hit;
        *decided = lib::GlobalInput().TestButtonMask(kLeftClick) != 0;
        return true;
    }
    const std::int32_t arrow = panel_.HitArrows(decided);
    if (arrow < 0)
        return false;
    mode_ = kModeArrows;
    index_ = arrow;
    return true;
}

// Moves the keyboard focus by changing mode_ and index_, and raises decided when the key also
// triggers the item. In arrow mode left and right do both at once: on page 2 of 3, right focuses
// the forward arrow and turns to page 3, while on page 3 it just moves the focus.
void CKelProfileWork::Navigate(std::uint32_t keys, bool* decided) {
    CExclScreenManager* m = GetManager();
    const std::int32_t pages = panel_.GetPageCount(), page = panel_.GetPage();
    const SPanelKeys panelKeys{(keys & kLeft) != 0, (keys & kRight) != 0, (keys & kUp) != 0,
                               (keys & kDown) != 0, (keys & kDecide) != 0};
    switch (mode_) {
        case kModeIcons:
            if (keys & (kRight | kLeft)) {
                if (StepIconFocus(m, &index_, (keys & kRight) != 0))
                    mode_ = kModeScroll;
            } else if (keys & kDecide) {
                index_ = std::clamp(index_, 0, std::max(m->GetCharaCount() - 1, 0));
                *decided = true;
            } else if ((keys & kUp) && pages > 1) {
                mode_ = kModeArrows;
                index_ = page <= 1 ? CProfilePanel::kForward : CProfilePanel::kBack;
            } else if (keys & kDown) {
                m->HoverLeftPanelIcon(-1);
                mode_ = kModeTabs;
                index_ = 0;
            }
            return;
        case kModeTabs:
            if (StepTabFocus(m, &index_, panelKeys, decided) == kPanelKeyToIcons)
                mode_ = kModeIcons;
            return;
        case kModeArrows:
            if (pages <= 1) {
                mode_ = kModeIcons;
                index_ = m->GetRequestParam();
            } else if (keys & kRight) {
                index_ = CProfilePanel::kForward;
                *decided = page < pages;
            } else if (keys & kLeft) {
                index_ = CProfilePanel::kBack;
                *decided = page > 1;
            } else if (keys & kDown) {
                mode_ = kModeIcons;
                index_ = m->GetRequestParam();
                m->HoverLeftPanelIcon(-1);
                panel_.ResetArrows();
            }
            return;
        default:
            if (const PanelKeyMove move = StepScrollArrowFocus(m, &index_, panelKeys, decided);
                move != kPanelKeyStay)
                mode_ = move == kPanelKeyToIcons ? kModeIcons : kModeTabs;
            return;
    }
}

// Undecided calls light the item and feed tracker_; decided calls carry out the choice and set
// flags that StateIdle reads on its next run. The meaning of index depends on mode_, so both must
// belong together.
void CKelProfileWork::Act(std::int32_t index, bool decided, bool sound) {
    CExclScreenManager* m = GetManager();
    switch (mode_) {
        case kModeIcons:
            m->HoverLeftPanelIcon(index);
            if (!decided) {
                tracker_.Hover(mode_, index);
                return;
            }
            // Choosing the current character again skips the reload. Otherwise SelectChara has to
            // come before SetChara, because GetCurrentChara reads the manager's new choice.
            if (index != m->GetRequestParam()) {
                charaChanged_ = true;
                m->SelectChara(index);
                panel_.SetChara(m->GetCurrentChara());
            }
            RequestAcceptSe(sound);
            return;
        case kModeTabs: {
            m->HoverLeftPanelTab(index);
            if (!decided) {
                tracker_.Hover(mode_, index);
                return;
            }
            CCharaInfo* c = m->GetCurrentChara();
            // Beyond being enabled, tab 3 needs a character with at least one beast picture and
            // tab 4 an entry whose flag is set. A result of 0 or more from TakePanelTab starts the
            // leave.
            const bool refused =
                !IsPanelTabEnabled(m, index) ||
                (index == kSorvaneTab && (!c || StatusBeastPictureCount(*c) == 0)) ||
                (index == kSwapTab && m->GetCurrentEntry().flag == 0);
            if (const std::int32_t tab = TakePanelTab(this, index, kOwnTab, refused, sound);
                tab >= 0)
                pendingTab_ = tab;
            return;
        }
        case kModeArrows:
            if (!decided) {
                panel_.SetArrowHover(index);
                tracker_.Hover(mode_, index);
                return;
            }
            panel_.SetArrowPressed(index);
            paging_ = true;
            panel_.TurnPage(index == CProfilePanel::kForward ? 1 : -1);
            RequestAcceptSe(sound);
            return;
        default:
            ActOnScrollArrow(m, index, decided, sound);
            tracker_.Hover(mode_, index);
            return;
    }
}

// Tells the manager the next screen while this one still slides out. A request that maps back to
// this screen asks for no switch, and StateLeaveWait then ends without waiting for the left panel.
HRESULT CKelProfileWork::StateLeave(CTaskInfo*) {
    CExclScreenManager* m = GetManager();
    slide_.StartMs(kSlideMs, 1.0f, 0.0f, 0);
    pendingTab_ = m->MapRequest(pendingTab_);
    // Left panel mode for each screen code; -1 leaves the mode as it is. The range test runs
    // before the lookup and guards the index.
    static constexpr std::int32_t kPanelModes[7] = {2, -1, -1, 4, 3, 4, 3};
    if (pendingTab_ != kExclProfile && pendingTab_ >= 0 && pendingTab_ <= kExclClose) {
        m->SetRequestStatus(kExclSwitch);
        m->SetRequestCode(pendingTab_);
        if (kPanelModes[pendingTab_] >= 0)
            m->SetLeftPanelMode(kPanelModes[pendingTab_], 0);
    }
    state_ = &CKelProfileWork::StateLeaveSlide;
    return S_OK;
}

HRESULT CKelProfileWork::StateLeaveSlide(CTaskInfo*) {
    const int running = StepScreenMotion(&slide_, lib::TheFrameTimer().GetFrameDelta());
    PlaceSlide();
    if (!running)
        state_ = &CKelProfileWork::StateLeaveWait;
    return S_OK;
}

// Party edit and close wait for the left panel to finish, the other screens for it to be ready
// again. EndTask is the last step, and no member is touched after it.
HRESULT CKelProfileWork::StateLeaveWait(CTaskInfo* node) {
    CExclScreenManager* m = GetManager();
    const bool done = pendingTab_ == kExclProfile ? true
                      : pendingTab_ == kExclPartyEdit || pendingTab_ == kExclClose
                          ? m->IsLeftPanelDone()
                          : m->IsLeftPanelReady();
    if (!done)
        return S_OK;
    m->SetRequestStatus(kExclEnded);
    ReleaseResources();
    SetWorkStatus(kExclWorkEnded);
    drawing_ = false;
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

// The panel goes first, because its numbers and separator were given a pointer to digits_.
void CKelProfileWork::ReleaseResources() {
    panel_.Release();
    digits_.Release();
}

void CKelProfileWork::Draw() {
    if (drawing_)
        (void)panel_.Draw(&engine::g_Graphics);
}

HRESULT TMakeProfile(CTaskInfo** slot, CExclScreenManager* manager, CTaskInfo* parent) {
    return MakeExclScreenTask<CKelProfileWork>(slot, manager, parent, excl_priority::kProfileMove,
                                               excl_priority::kProfileDraw);
}

}  // namespace talvenia::game
