/*
 * Shows the picture gallery: category tabs, a grid of thumbnails and page buttons, with a viewer
 * task opened over them. Input and OnActivate don't rebuild anything themselves; they set
 * category_ and page_, disable root_ and choose a state, and the next RunState calls BuildCategory
 * or BuildPage. BuildCategory ends in BuildPage, and Reenter then gives focus and input back. Tab
 * and thumbnail items point to their entries in tabs_ and thumbs_, where OnOwnNotify keeps the
 * state that the draw methods read. The id ranges starting at kFirstTabId and kFirstThumbId tell
 * the two kinds apart.
 */
#include "game/extras/AppendixCg.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "game/extras/AppendixCgViewer.h"
#include "game/extras/AppendixPartWork.h"
#include "game/extras/AppendixScreen.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/util/GridMove.h"

namespace talvenia::game {

namespace {

constexpr std::int32_t kColumns = 4;
constexpr gpu::Rect kBackground{1, 1, 801, 601};
// Four pixels larger than the 100 by 75 thumbnail on each side, which is why it is drawn at x - 4,
// y - 4.
constexpr gpu::Rect kFrame{475, 757, 475 + 108, 757 + 83};
constexpr gpu::Rect kFocused{475, 603, 475 + 100, 603 + 75};
constexpr gpu::Rect kPressed{475, 680, 475 + 100, 680 + 75};
constexpr gpu::Rect kNewMark{475, 842, 475 + 16, 842 + 6};
// Corner of the atlas area that BuildPage overwrites with the thumbnails of the current page.
constexpr std::int32_t kSheetX = 585, kSheetY = 603;
constexpr std::uint32_t kCancelMask = 0x102;
constexpr std::uint32_t kSwitchLeft = 0x400;
constexpr std::uint32_t kSwitchRight = 0x800;

// Tab k's cells (normal, focused, current, none) at its screen place.
constexpr SAppendixCell TabCell(std::uint32_t k, std::int32_t state) {
    // The screen breaks into a second column after 7 tabs, the sheet after 9, so the two are
    // worked out apart. Tab 8 in state 1 goes to x 142, y 167 and is read from 80, 963. A sheet
    // column holds three states 79 wide, so the next begins at 1 + 237 = 238.
    const std::int32_t x = k < 7 ? 32 : 142;
    const std::int32_t y = 117 + 50 * static_cast<std::int32_t>(k < 7 ? k : k - 7);
    const std::int32_t sx = (k < 9 ? 1 : 238) + 79 * state;
    const std::int32_t sy = 603 + 45 * static_cast<std::int32_t>(k < 9 ? k : k - 9);
    return {x, y, sx, sy, 77, 43};
}
constexpr std::array<std::array<SAppendixCell, 4>, kCgCategoryCount> MakeTabCells() {
    std::array<std::array<SAppendixCell, 4>, kCgCategoryCount> cells{};
    // The fourth cell is empty; its width of 0 makes DrawTabs skip it.
    for (std::uint32_t k = 0; k < kCgCategoryCount; ++k)
        cells[k] = {TabCell(k, 0), TabCell(k, 1), TabCell(k, 2), SAppendixCell{}};
    return cells;
}
// Lives as long as the program, so the tabs can keep plain pointers to their cells.
constexpr auto kTabCells = MakeTabCells();

}  // namespace

// The viewer was created with a pointer to this screen, so it is finished before the textures are
// released.
CTWork_AppendixCg::~CTWork_AppendixCg() {
    FinishTask(viewerSlot_);
    for (CVideoTextureHandle& video : video_)
        video.Reset();
}

// The order matters: BuildCategory needs the tabs, and the BuildPage inside it needs the loaded
// atlas to write thumbnails into. The state is set and the task enabled only when all steps have
// succeeded.
HRESULT CTWork_AppendixCg::SetUp(CTaskInfo* node, CAppendixCommonRes* res) {
    HRESULT hr = InitScreen(node, res, 0, &AppendixCgMove, &AppendixCgDraw);
    if (Succeeded(hr))
        hr = LoadTextures();
    if (Succeeded(hr)) {
        category_ = 0;
        page_ = 0;
        hr = CreateCategoryTabs();
    }
    if (Succeeded(hr))
        hr = BuildCategory();
    if (Succeeded(hr))
        hr = sprite_.Create(CGsSprite::kMaxQuads);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    state_ = 1;
    EnableTask(node);
    return S_OK;
}

HRESULT CTWork_AppendixCg::LoadTextures() {
    for (std::uint32_t i = 0; i < 2; ++i)
        if (const HRESULT hr = LoadAtlas(&system_[i], &video_[i], "ApxCg.4ag", i); Failed(hr))
            return hr;
    return S_OK;
}

// The handle in video_ keeps the texture, so don't hold the pointer beyond the life of this
// screen.
CVTexture* CTWork_AppendixCg::GetTexture(std::uint32_t index) const {
    if (index > 1) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return nullptr;
    }
    return video_[index].Get();
}

// Checks all records before creating the first item, so a bad table leaves no tabs behind. The
// page count must be above 0 because later code takes pageCount - 1 as the last page.
HRESULT CTWork_AppendixCg::CreateCategoryTabs() {
    tabCount_ = 0;
    for (std::uint32_t k = 0; k < kCgCategoryCount; ++k) {
        const SCgCategory* record = GetCgCategory(k);
        if (!record || record->pageCount <= 0) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        tabs_[k] = STab{nullptr, 0, k, record, kTabCells[k].data()};
    }
    for (std::uint32_t k = 0; k < kCgCategoryCount; ++k) {
        const SAppendixCell& cell = tabs_[k].cells[0];
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(kFirstTabId + k);
        desc.flags = GsUIF::kFocusable;
        desc.x = cell.dx;
        desc.y = cell.dy;
        desc.width = 77;
        desc.height = 43;
        // Tabs link to the ones before and after them; the two ends are redirected below, once all
        // the items exist.
        desc.linkUp = appendix_link::kPrevious;
        desc.linkDown = appendix_link::kNext;
        desc.linkLeft = desc.linkRight = appendix_link::kStay;
        desc.ownerData = &tabs_[k];
        tabs_[k].item = control_->CreateItem(root_, "Button", &desc, nullptr);
        if (!tabs_[k].item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    // Set only now, so loops over tabCount_ meet no tab without an item.
    tabCount_ = kCgCategoryCount;
    tabs_[0].item->SetLinkUp(items_.FirstLinkAbove());
    tabs_[tabCount_ - 1].item->SetLinkDown(items_.FirstLinkBelow());
    category_ = 0;
    return S_OK;
}

// Takes up the record of category_, then makes its page buttons and the page. The buttons come
// first because BuildPage marks the current one and asks items_ for the links above and below.
HRESULT CTWork_AppendixCg::BuildCategory() {
    if (category_ >= tabCount_ || !tabs_[category_].record) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    categoryRecord_ = tabs_[category_].record;
    pageCount_ = static_cast<std::uint32_t>(categoryRecord_->pageCount);
    // pageCount_ is at least 1, as CreateCategoryTabs checked, so the subtraction cannot wrap.
    if (page_ >= pageCount_)
        page_ = pageCount_ - 1;
    if (const HRESULT hr = items_.CreatePageButtons(pageCount_, 0, 0); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return BuildPage();
}

// pageRecord_ is set while a finished page is shown; without one there is nothing to take down.
// Clearing it also makes DrawThumbnails skip the page and PlaceFocus pass over thumbnails.
void CTWork_AppendixCg::DestroyThumbnails() {
    if (!pageRecord_)
        return;
    for (SThumb& thumb : thumbs_) {
        DestroyOwnItem(&thumb.item);
        thumb = SThumb{};
    }
    pageRecord_ = nullptr;
}

HRESULT CTWork_AppendixCg::BuildPage() {
    if (!categoryRecord_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // Clamped again because OnPageResult stores a page number without checking it and comes here
    // without BuildCategory.
    if (page_ >= pageCount_)
        page_ = pageCount_ - 1;
    const SCgPage* page = &categoryRecord_->pages[page_];
    // The upper limit protects thumbs_, and PlaceFocus relies on a count of at least 1. Checked
    // before the old thumbnails go, so a bad page leaves them in place.
    if (page->count <= 0 || page->count > static_cast<std::int32_t>(kCgMaxEntriesPerPage)) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // The new items reuse the same ids and the same thumbs_ slots, so the old ones must be gone
    // first.
    DestroyThumbnails();
    const std::int32_t n = page->count;
    const std::uint32_t tab = kFirstTabId + category_;
    for (std::int32_t i = 0; i < n; ++i) {
        SThumb& thumb = thumbs_[static_cast<std::size_t>(i)];
        const SCgEntry& entry = page->entries[i];
        thumb.state = 0;
        thumb.unlocked = IsEntryUnlocked(entry);
        // The new mark is looked up for unlocked entries only.
        thumb.isNew = thumb.unlocked && IsEntryNew(entry);
        bool wrapped = false;
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(kFirstThumbId + i);
        desc.flags = GsUIF::kFocusable;
        // Fills along the rows, four to a row: i = 6 is column 2, row 1, and lands at x 532, y
        // 190.
        desc.x = 272 + 130 * (i % kColumns);
        desc.y = 90 + 100 * (i / kColumns);
        desc.width = 100;
        desc.height = 75;
        // A move that would wrap round leaves the grid instead: up and down go to the shared
        // buttons, left and right to the tab of this category. The flag is shared by the four
        // moves, so it must be read before the next one.
        const std::int32_t up = lib::GridMoveUpEx(n, kColumns, 0, i, &wrapped);
        desc.linkUp = wrapped ? items_.FirstLinkAbove() : up + kFirstThumbId;
        const std::int32_t down = lib::GridMoveDownEx(n, kColumns, 0, i, &wrapped);
        desc.linkDown = wrapped ? items_.FirstLinkBelow() : down + kFirstThumbId;
        const std::int32_t left = lib::GridMoveLeftEx(n, kColumns, 0, i, &wrapped);
        desc.linkLeft = wrapped ? tab : left + kFirstThumbId;
        const std::int32_t right = lib::GridMoveRightEx(n, kColumns, 0, i, &wrapped);
        desc.linkRight = wrapped ? tab : right + kFirstThumbId;
        desc.ownerData = &thumb;
        thumb.item = control_->CreateItem(root_, "Button", &desc, nullptr);
        if (!thumb.item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        // Sheet cells are 100 by 75 with a gap of 2, so i = 6 is read from 789, 680.
        const std::int32_t sx = kSheetX + 102 * (i % kColumns), sy = kSheetY + 77 * (i / kColumns);
        thumb.source = {sx, sy, sx + 100, sy + 75};
    }
    if (const HRESULT hr = items_.SetCurrentPage(page_); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Passes the last and the first thumbnail id; with n = 8 the last is kFirstThumbId + 7.
    items_.SetVerticalLinks(kFirstThumbId - 1 + n, kFirstThumbId);
    // Left from a tab reaches the last thumbnail and right the first. The last one depends on n,
    // so the links are renewed for each page.
    for (std::uint32_t k = 0; k < tabCount_; ++k) {
        tabs_[k].item->SetLinkLeft(static_cast<std::uint32_t>(kFirstThumbId - 1 + n));
        tabs_[k].item->SetLinkRight(kFirstThumbId);
    }
    // The page buttons may have changed with the category, so both ends of the tab column are
    // linked again.
    tabs_[0].item->SetLinkUp(items_.FirstLinkAbove());
    tabs_[tabCount_ - 1].item->SetLinkDown(items_.FirstLinkBelow());
    // The picture goes into the system copy of atlas 0, and the upload after it makes the
    // thumbnails visible.
    if (const HRESULT hr =
            LoadPictureInto(&system_[0], "ApxCgThumb.4ag", static_cast<std::uint32_t>(page->number),
                            kSheetX, kSheetY);
        Failed(hr))
        return hr;
    if (const HRESULT hr = video_[0]->UpdateFromSystemTexture(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Set last, so the page counts as drawable only when its items and picture are complete.
    pageRecord_ = page;
    return S_OK;
}

// Does nothing while automatic selection is off or the pointer is in use. A remembered id replaces
// the one passed in, and its range decides between tab, thumbnail and shared button.
void CTWork_AppendixCg::PlaceFocus(std::uint16_t id) {
    if (!g_SystemInf.GetAutoSelectDefault() || res_->pointerInput)
        return;
    if (focusMemory_.HasIndex())
        id = focusMemory_.GetIndex();
    GsUIF::CItem* item = nullptr;
    if (id >= kFirstTabId && id < kFirstThumbId && tabCount_ > 0) {
        item = tabs_[std::min<std::uint32_t>(id - kFirstTabId, tabCount_ - 1)].item;
    } else if (id >= kFirstThumbId && id < kFirstThumbId + kCgMaxEntriesPerPage) {
        // The remembered thumbnail may not exist on a shorter page: index 3 on a page of two
        // becomes index 1. Without a page, nothing gets the focus.
        if (pageRecord_)
            item =
                thumbs_[std::min<std::uint32_t>(id - kFirstThumbId,
                                                static_cast<std::uint32_t>(pageRecord_->count) - 1)]
                    .item;
    } else {
        items_.FocusItem(id);
        return;
    }
    if (item)
        (void)item->SetFocus(false);  // false for an item that cannot take it now
}

// Gets only tab and thumbnail ids, since OnOwnNotify filters out the rest; the cast below depends
// on that. The current tab and locked thumbnails are answered with sound 0 and change nothing.
void CTWork_AppendixCg::OnActivate(GsUIF::CItem* item) {
    const std::uint16_t id = item->GetId();
    if (id >= kFirstTabId && id < kFirstThumbId) {
        if (static_cast<std::uint32_t>(id - kFirstTabId) == category_) {
            RequestSound(0);
            return;
        }
        category_ = id - kFirstTabId;
        page_ = 0;
        focusMemory_.Lock();
        root_->SetEnable(false);
        // The rebuild waits for RunState, so items are not destroyed in the middle of their own
        // notification.
        state_ = kBuildCategory;
        RequestSound(1);
        return;
    }
    const auto* thumb = static_cast<const SThumb*>(item->GetOwnerData());
    if (!thumb->unlocked) {
        RequestSound(0);
        return;
    }
    focusMemory_.Lock();
    root_->SetEnable(false);
    RequestSound(1);
    // Index within the page, handed to the viewer when RunState opens it.
    selected_ = id - kFirstThumbId;
    state_ = kBeforeViewer;
}

// Shared way back to input after the fade, a rebuild or the viewer. root_ is enabled first so that
// its items can take the focus, and the memory is unlocked last, after PlaceFocus has read it.
HRESULT CTWork_AppendixCg::Reenter() {
    root_->SetEnable(true);
    PlaceFocus(kFirstTabId);
    focusMemory_.Unlock();
    return SetState(kInput);
}

// Cancel comes before page switching, and left wins if both switch bits are set. Switching moves
// through the pages and runs on into the next category, round the ends.
HRESULT CTWork_AppendixCg::Input(const STitleInput& input) {
    if ((input.pressed & kCancelMask) != 0) {
        root_->SetEnable(false);
        nextMode_ = kAppendixModeLeave;
        RequestSound(2);
        return SetState(kLeave);
    }
    const bool left = (input.pressed & kSwitchLeft) != 0;
    if (!left && (input.pressed & kSwitchRight) == 0)
        return S_OK;
    focusMemory_.Lock();
    root_->SetEnable(false);
    RequestSound(1);
    if (left) {
        if (page_ > 0) {
            --page_;
            return SetState(kBuildPage);
        }
        // Adding tabCount_ first keeps the unsigned value from wrapping below 0: category 0 goes
        // to the last one. It opens on its last page, so going left reads backwards without a
        // jump.
        category_ = (category_ + tabCount_ - 1) % tabCount_;
        page_ = static_cast<std::uint32_t>(tabs_[category_].record->pageCount) - 1;
        return SetState(kBuildCategory);
    }
    // Written as page_ + 1 so that the last page falls through to page 0 of the next category.
    if (page_ + 1 < pageCount_) {
        ++page_;
        return SetState(kBuildPage);
    }
    category_ = (category_ + 1) % tabCount_;
    page_ = 0;
    return SetState(kBuildCategory);
}

// One step per call. States 1 and 2 each let one call pass, kAwaitFade waits for the hub's fade,
// and kInput is where the screen rests. A failed build or viewer start returns with root_ still
// disabled.
HRESULT CTWork_AppendixCg::RunState(const STitleInput& input, std::uint32_t) {
    switch (state_) {
        case kIdle:
            return S_OK;
        case 1:
        case 2:
            return SetState(state_ + 1);
        case kEnableNode:
            EnableTask(node_);
            return SetState(kAwaitFade);
        case kAwaitFade:
            if (AppendixIsFading(node_))
                return S_OK;
            return Reenter();
        case kInput:
            return Input(input);
        case kBuildCategory:
        case kBuildPage:
            if (const HRESULT hr = state_ == kBuildCategory ? BuildCategory() : BuildPage();
                Failed(hr))
                return hr;
            return Reenter();
        case kBeforeViewer:
            return SetState(kOpenViewer);
        case kOpenViewer:
            (void)control_->PushLayer();  // cannot fail below the layer limit
            // The layer is pushed before the viewer is made, and kViewerOpen pops it once the task
            // has ended. Keep the two paired.
            if (const HRESULT hr = TMakeAppendixCgViewer(&viewerSlot_, node_, this,
                                                         static_cast<std::int32_t>(selected_));
                Failed(hr))
                return hr;
            return SetState(kViewerOpen);
        case kViewerOpen:
            if (IsTaskAlive(viewerSlot_))
                return S_OK;
            (void)control_->PopLayer();  // pushed when the viewer opened
            return Reenter();
        // Input does not lock the focus memory on cancel, so it is locked here before the base
        // class runs the leave states.
        case kLeave:
            focusMemory_.Lock();
            return RunLeaveStates(input);
        case kRequestMode:
        default:
            return RunLeaveStates(input);
    }
}

HRESULT CTWork_AppendixCg::DrawBackground() {
    return DrawPlainSprite(&g_Graphics, 0, 0, video_[0].Get(), &kBackground, 255, 0);
}

HRESULT CTWork_AppendixCg::DrawTabs() {
    HRESULT hr = sprite_.SetBlendMode(0);
    if (Succeeded(hr))
        hr = sprite_.SetTexture(video_[0].Get());
    for (std::uint32_t k = 0; Succeeded(hr) && k < tabCount_; ++k) {
        const STab& tab = tabs_[k];
        // The current tab shows cell 2 whatever its state. The clamp keeps other values inside the
        // four cells, of which the last is empty.
        const SAppendixCell& cell = tab.cells[k == category_ ? 2 : std::clamp(tab.state, 0, 3)];
        const gpu::Rect source{cell.sx, cell.sy, cell.sx + cell.w, cell.sy + cell.h};
        if (cell.w > 0)
            hr = sprite_.AddQuad(cell.dx, cell.dy, &source, 255);
    }
    if (Succeeded(hr))
        hr = sprite_.Draw(&g_Graphics, nullptr);
    return hr == S_FALSE ? S_OK : hr;
}

// Sets no blend mode and so uses the one from DrawTabs, which must run first.
HRESULT CTWork_AppendixCg::DrawThumbnails() {
    if (!pageRecord_)
        return S_OK;
    HRESULT hr = sprite_.SetTexture(video_[0].Get());
    for (std::int32_t i = 0; Succeeded(hr) && i < pageRecord_->count; ++i) {
        const SThumb& thumb = thumbs_[static_cast<std::size_t>(i)];
        const std::int32_t x = thumb.item->GetAbsoluteX(), y = thumb.item->GetAbsoluteY();
        // A locked entry gets its frame and focus marks but no picture.
        if (thumb.unlocked)
            hr = sprite_.AddQuad(x, y, &thumb.source, 255);
        if (Succeeded(hr))
            hr = sprite_.AddQuad(x - 4, y - 4, &kFrame, 255);
        if (Succeeded(hr) && thumb.state == 1)
            hr = sprite_.AddQuad(x, y, &kFocused, 255);
        else if (Succeeded(hr) && thumb.state == 2)
            hr = sprite_.AddQuad(x, y, &kPressed, 255);
        if (Succeeded(hr) && thumb.unlocked && thumb.isNew)
            hr = sprite_.AddQuad(x + 82, y + 68, &kNewMark, 255);
    }
    if (Succeeded(hr))
        hr = sprite_.Draw(&g_Graphics, nullptr);
    return hr == S_FALSE ? S_OK : hr;
}

// Draws from back to front: background, tabs, thumbnails, then the shared buttons. The texture is
// unbound after a failure as well.
HRESULT CTWork_AppendixCg::DrawAll() {
    HRESULT hr = DrawBackground();
    if (Succeeded(hr))
        hr = DrawTabs();
    if (Succeeded(hr))
        hr = DrawThumbnails();
    (void)sprite_.SetTexture(nullptr);  // unbinding cannot fail
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return items_.Draw(true, 0, 0);
}

HRESULT TMakeAppendixCg(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res) {
    return MakeWorkTask<CTWork_AppendixCg>(slot, hubNode, 10, 10, res);
}

TaskResult AppendixCgMove(CTaskInfo* node) {
    return MoveAppendixScreen<CTWork_AppendixCg>(node, SRCLOC);
}

TaskResult AppendixCgDraw(CTaskInfo* node) {
    return DrawAppendixScreen<CTWork_AppendixCg>(
        node, SRCLOC, [](CTWork_AppendixCg& work) { return work.DrawAll(); });
}

// Only notes the page; the next RunState builds it within the current category.
void CTWork_AppendixCg::OnPageResult(std::uint32_t page) {
    page_ = page;
    state_ = kBuildPage;
}

// Finds the state value that belongs to the item by its id range; other ids are dropped. When
// TrackButtonState returns false, the item counts as activated and is left looking focused.
void CTWork_AppendixCg::OnOwnNotify(std::int32_t code, GsUIF::CItem* item) {
    const std::uint16_t id = item->GetId();
    std::int32_t* state = nullptr;
    if (id >= kFirstTabId && id < kFirstThumbId)
        state = &static_cast<STab*>(item->GetOwnerData())->state;
    else if (id >= kFirstThumbId && id < kFirstThumbId + kCgMaxEntriesPerPage)
        state = &static_cast<SThumb*>(item->GetOwnerData())->state;
    if (!state)
        return;
    if (TrackButtonState(code, id, state))
        return;
    *state = 1;
    OnActivate(item);
}

}  // namespace talvenia::game
