/*
 * Builds the buttons the extras screens share, which are back, two mode buttons and up to four
 * page buttons, and turns their notifications into one pending number. Create comes first, then
 * CreatePageButtons if the screen has pages, then SetVerticalLinks, which depends on the page
 * count. OnItemMessage updates a button's state and lets Act store the result; the screen collects
 * it with TakeResult and reads it with the result helpers. Draw picks each picture by the same
 * state. Items belong to the control, so Reset must run while that control still exists.
 */
#include "game/extras/AppendixCommonItems.h"

#include "engine/graphics/Graphics.h"
#include "game/title/TitlePartWork.h"
#include "lib/report/Report.h"

namespace talvenia::game {

namespace {

using namespace appendix_link;

// Indexed by the entry's state: 0 at rest, 1 focused, 2 pressed. The rows in the picture do not
// follow that order, as state 0 lies at y = 39. The picture, 61 x 32, is larger than the button's
// 53 x 25 area.
constexpr SAppendixCell kBackCells[4] = {{0, 0, 229, 39, 61, 32},
                                         {0, 0, 229, 77, 61, 32},
                                         {0, 0, 229, 115, 61, 32},
                                         {0, 0, 229, 1, 61, 32}};
// The label of the mode a button leads to.
constexpr SAppendixCell ModeCell(std::int32_t sx, std::int32_t sy) {
    return {0, 0, sx, sy, 50, 32};
}
// First index the mode the button leads to, second the state.
constexpr SAppendixCell kModeCells[3][4] = {
    {ModeCell(1, 35), ModeCell(1, 69), ModeCell(1, 103), ModeCell(1, 1)},
    {ModeCell(53, 35), ModeCell(53, 69), ModeCell(53, 103), ModeCell(53, 1)},
    {ModeCell(105, 35), ModeCell(105, 69), ModeCell(105, 103), ModeCell(105, 1)},
};
// Columns lie 25 pixels apart, so page index 2 starts at x = 292 + 50 = 342.
constexpr SAppendixCell PageCell(std::int32_t k, std::int32_t sy) {
    return {0, 0, 292 + 25 * k, sy, 23, 30};
}
constexpr SAppendixCell kPageCells[4][4] = {
    {PageCell(0, 1), PageCell(0, 33), PageCell(0, 65), PageCell(0, 97)},
    {PageCell(1, 1), PageCell(1, 33), PageCell(1, 65), PageCell(1, 97)},
    {PageCell(2, 1), PageCell(2, 33), PageCell(2, 65), PageCell(2, 97)},
    {PageCell(3, 1), PageCell(3, 33), PageCell(3, 65), PageCell(3, 97)},
};

// Index 0 goes with a focus change or a click on the page already shown, index 1 with an accepted
// action.
void RequestSound(std::int32_t index) {
    (void)TitleSound().requestSystemSe(index);  // one a frame; a second request is dropped
}

}  // namespace

// Back, result 0, counts as a mode result too; -1, nothing pending, does not.
bool IsModeResult(std::int32_t result) {
    return result >= 0 && result <= 3;
}

// Result 2 gives mode 1. Everything outside 1 to 3 gives kAppendixModeLeave, even -1, so ask
// IsModeResult first.
std::uint32_t ModeOfResult(std::int32_t result) {
    return result >= 1 && result <= 3 ? static_cast<std::uint32_t>(result - 1) : kAppendixModeLeave;
}

bool IsPageResult(std::int32_t result) {
    return result >= 5 && result <= 8;
}

// A result that is no page also gives 0, the first page, so IsPageResult has to be asked before.
std::uint32_t PageOfResult(std::int32_t result) {
    return IsPageResult(result) ? static_cast<std::uint32_t>(result - 5) : 0;
}

CAppendixCommonItems::~CAppendixCommonItems() {
    Reset();
}

HRESULT CAppendixCommonItems::Create(CAppendixCommonRes* res, std::uint32_t mode,
                                     GsUIF::CControl* control, GsUIF::CItem* parent) {
    if (!res || !control || !parent || mode >= 3) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Stored before the buttons are made, because CreateModeButtons reads all of them except res_.
    // After a failure they stay set, and Reset clears up what was created.
    control_ = control;
    parent_ = parent;
    res_ = res;
    mode_ = mode;
    if (const HRESULT hr = CreateModeButtons(); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    result_ = -1;
    return S_OK;
}

GsUIF::CItem* CreateAppendixButton(GsUIF::CControl* control, GsUIF::CItem* parent,
                                   const SAppendixButton& button) {
    GsUIFItemDesc desc{};
    desc.id = button.id;
    desc.flags = button.flags;
    desc.x = button.x;
    desc.y = button.y;
    desc.width = button.w;
    desc.height = button.h;
    // The links array runs up, down, left, right.
    desc.linkUp = button.links[0];
    desc.linkDown = button.links[1];
    desc.linkLeft = button.links[2];
    desc.linkRight = button.links[3];
    desc.ownerData = button.owner;
    return control->CreateItem(parent, "Button", &desc, nullptr);
}

GsUIF::CItem* CAppendixCommonItems::MakeButton(std::uint16_t id, std::uint32_t flags,
                                               std::int32_t x, std::int32_t y, std::int32_t w,
                                               std::int32_t h, const std::uint32_t (&links)[4],
                                               SEntry* entry) {
    // The entry's address goes along as owner data, so this object must stay at its place in
    // memory while its items exist.
    return CreateAppendixButton(
        control_, parent_,
        {id, flags, x, y, w, h, {links[0], links[1], links[2], links[3]}, entry});
}

HRESULT CAppendixCommonItems::CreateModeButtons() {
    // This removes page buttons as well, so pages have to be created after the mode buttons.
    DestroyItems();
    back_ = SEntry{nullptr, 0, kBackCells};
    back_.item = MakeButton(kAppendixBackId, GsUIF::kFocusable | GsUIF::kGroupHead, 700, 557, 53,
                            25, {kStay, kStay, 2, 1}, &back_);
    if (!back_.item) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    for (std::uint32_t i = 0; i < 2; ++i) {
        // The two buttons name the two other screens in ascending order.
        modeOf_[i] = i < mode_ ? i : i + 1;
        // On the screen of mode 1, i = 0 gives mode 0 and i = 1 gives mode 2; the screen's own
        // mode is left out.
        modes_[i] = SEntry{nullptr, 0, kModeCells[modeOf_[i]]};
        // Id of the sibling button: 2 for the first, 1 for the second. Both sides point to it at
        // first, and the outer side of each is turned to back after the loop.
        const std::uint32_t other = 2 - i;
        modes_[i].item =
            MakeButton(static_cast<std::uint16_t>(i + 1), GsUIF::kFocusable, i == 0 ? 520 : 600,
                       561, 53, 25, {kStay, kStay, other, other}, &modes_[i]);
        if (!modes_[i].item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    // A ring: first mode, second mode, back, first mode.
    modes_[0].item->SetLinkLeft(kAppendixBackId);
    modes_[1].item->SetLinkRight(kAppendixBackId);
    return S_OK;
}

HRESULT CAppendixCommonItems::CreatePageButtons(std::uint32_t count, std::int32_t dx,
                                                std::int32_t dy) {
    if (count == 0 || count > kMaxPages) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    for (SEntry& page : pages_) {
        if (page.item && control_)
            (void)control_->DestroyItem(page.item);  // false only for an item the tree lost
        page = SEntry{};
    }
    // Stays 0 until every button exists, so a failure midway leaves no half-built row for Draw or
    // SetVerticalLinks to walk.
    pageCount_ = 0;
    for (std::uint32_t k = 0; k < count; ++k) {
        pages_[k] = SEntry{nullptr, 0, kPageCells[k]};
        // Wraps round: with three pages, the left link of page 0 is (0 + 3 - 1) % 3 = page 2.
        // Adding count first keeps the unsigned value from going below zero.
        const std::uint32_t left = (k + count - 1) % count + kAppendixFirstPageId;
        const std::uint32_t right = (k + 1) % count + kAppendixFirstPageId;
        pages_[k].item = MakeButton(static_cast<std::uint16_t>(k + kAppendixFirstPageId),
                                    GsUIF::kFocusable, 277 + 40 * static_cast<std::int32_t>(k) + dx,
                                    493 + dy, 30, 30, {kStay, kStay, left, right}, &pages_[k]);
        if (!pages_[k].item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    pageCount_ = count;
    page_ = 0;
    return S_OK;
}

void CAppendixCommonItems::SetVerticalLinks(std::int32_t up, std::int32_t down) {
    const auto u = static_cast<std::uint32_t>(up), d = static_cast<std::uint32_t>(down);
    for (SEntry* entry : {&back_, &modes_[0], &modes_[1]}) {
        if (!entry->item)
            continue;
        // With pages the bottom row leads up to the first page button, and only the page row leads
        // on to the given item above. Call this again after CreatePageButtons, whose new items
        // start without vertical links.
        entry->item->SetLinkUp(pageCount_ > 0 ? kAppendixFirstPageId : u);
        entry->item->SetLinkDown(d);
    }
    for (std::uint32_t k = 0; k < pageCount_; ++k) {
        pages_[k].item->SetLinkUp(u);
        // Id 1 is the first mode button.
        pages_[k].item->SetLinkDown(1);
    }
}

HRESULT CAppendixCommonItems::SetCurrentPage(std::uint32_t page) {
    if (page >= pageCount_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Act only stores a result and leaves page_ alone, so the screen confirms a page change here.
    // Without page buttons every call is refused.
    page_ = page;
    return S_OK;
}

void CAppendixCommonItems::FocusItem(std::uint16_t id) {
    GsUIF::CItem* item = nullptr;
    // An id that has no button at the moment is ignored without a report.
    if (id == kAppendixBackId)
        item = back_.item;
    else if (id == 1 || id == 2)
        item = modes_[id - 1].item;
    else if (id >= kAppendixFirstPageId && id < kAppendixFirstOwnId &&
             static_cast<std::uint32_t>(id - kAppendixFirstPageId) < pageCount_)
        item = pages_[id - kAppendixFirstPageId].item;
    if (item)
        (void)item->SetFocus(false);  // false for an item that cannot take it now
}

CAppendixCommonItems::SEntry* CAppendixCommonItems::EntryOf(std::uint16_t id) {
    if (id == kAppendixBackId)
        return &back_;
    if (id == 1 || id == 2)
        return &modes_[id - 1];
    // Indexes pages_ straight from the id, so the ids below kAppendixFirstOwnId must not outnumber
    // its slots. The slot may be empty; the caller compares its item.
    if (id >= kAppendixFirstPageId && id < kAppendixFirstOwnId)
        return &pages_[id - kAppendixFirstPageId];
    return nullptr;
}

void CAppendixCommonItems::Act(std::uint16_t id) {
    if (id == kAppendixBackId) {
        result_ = 0;
    } else if (id == 1 || id == 2) {
        // Button 1 on the screen of mode 0 leads to mode 1 and stores 2, which ModeOfResult turns
        // back into 1. A further action before TakeResult overwrites the pending number.
        result_ = static_cast<std::int32_t>(modeOf_[id - 1]) + 1;
    } else {
        const std::uint32_t page = id - kAppendixFirstPageId;
        // The page already shown yields no result, so the screen does not load it again.
        if (page == page_) {
            RequestSound(0);
            return;
        }
        result_ = static_cast<std::int32_t>(page) + 5;
    }
    RequestSound(1);
}

bool CAppendixCommonItems::OnItemMessage(GsUIF::CItem*, std::uint32_t message, void* payload, void*,
                                         std::int32_t* out) {
    if (!out) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (message != GsUIF::kMsgNotify || !payload)
        return false;
    const auto* notify = static_cast<const GsUIF::SNotify*>(payload);
    // False hands the message back to the screen, with out untouched; ids from kAppendixFirstOwnId
    // on are the screen's own buttons.
    if (!notify->item || notify->item->GetId() >= kAppendixFirstOwnId)
        return false;
    SEntry* entry = EntryOf(notify->item->GetId());
    // Comparing the item itself keeps a foreign item with the same id from changing this entry.
    if (!entry || entry->item != notify->item)
        return false;
    *out = 0;
    switch (notify->code) {
        case 1:
        case GsUIF::kNotifyPointerOff:
        case GsUIF::kNotifyFocusLost:
            entry->state = 0;
            break;
        case GsUIF::kNotifyFocusByPointer:
        case GsUIF::kNotifyFocusOther:
            if (res_)
                res_->pointerInput = notify->code == GsUIF::kNotifyFocusByPointer;
            entry->state = 1;
            RequestSound(0);
            break;
        case GsUIF::kNotifyPressed:
            entry->state = 2;
            break;
        case GsUIF::kNotifyClicked:
        case GsUIF::kNotifyDecide:
            if (res_)
                res_->pointerInput = notify->code == GsUIF::kNotifyClicked;
            // Back from the pressed to the focused picture; the button is shown at rest only once
            // it loses focus or the pointer leaves.
            entry->state = 1;
            Act(notify->item->GetId());
            break;
        default:
            break;
    }
    // Other codes from a shared button also count as handled, with out set to 0.
    return true;
}

HRESULT CAppendixCommonItems::Draw(bool withPages, std::int32_t dx, std::int32_t dy) {
    g_Graphics.ResetViewport();
    g_Graphics.ApplyDefaultStateBlock();
    for (const SEntry* entry : {&back_, &modes_[0], &modes_[1]}) {
        if (!entry->item)
            continue;
        if (const HRESULT hr = DrawCell(entry->item->GetAbsoluteX(), entry->item->GetAbsoluteY(),
                                        entry->cells, static_cast<std::uint32_t>(entry->state));
            Failed(hr))
            return hr;
    }
    if (!withPages)
        return S_OK;
    for (std::uint32_t k = 0; k < pageCount_; ++k) {
        const SEntry& entry = pages_[k];
        // The current page is drawn pressed whatever its own state. The offset added below moves
        // only the picture, not the area that takes clicks.
        const auto state = k == page_ ? 2u : static_cast<std::uint32_t>(entry.state);
        if (const HRESULT hr = DrawCell(entry.item->GetAbsoluteX() + dx,
                                        entry.item->GetAbsoluteY() + dy, entry.cells, state);
            Failed(hr))
            return hr;
    }
    return S_OK;
}

HRESULT CAppendixCommonItems::DrawCell(std::int32_t x, std::int32_t y, const SAppendixCell* cells,
                                       std::uint32_t state) {
    // A state outside the four cells or a missing resource draws nothing and is no error; a
    // negative state arrives here as a large unsigned number.
    if (state > 3 || !cells || !res_)
        return S_OK;
    const SAppendixCell& cell = cells[state];
    const gpu::Rect source{cell.sx, cell.sy, cell.sx + cell.w, cell.sy + cell.h};
    const HRESULT hr =
        DrawPlainSprite(&g_Graphics, x + cell.dx, y + cell.dy, res_->GetTexture(), &source, 255, 0);
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

void CAppendixCommonItems::DestroyItems() {
    if (control_) {
        // Walks all four page slots instead of pageCount_, because a failed CreatePageButtons
        // leaves items behind with the count at 0. Clearing each pointer makes a second call
        // harmless.
        for (SEntry* entry :
             {&back_, &modes_[0], &modes_[1], &pages_[0], &pages_[1], &pages_[2], &pages_[3]}) {
            if (entry->item)
                (void)control_->DestroyItem(entry->item);  // false only for an item the tree lost
            entry->item = nullptr;
        }
    }
    pageCount_ = 0;
}

void CAppendixCommonItems::Reset() {
    // Has to come first, since destroying the items needs control_.
    DestroyItems();
    mode_ = kAppendixModeLeave;
    res_ = nullptr;
    control_ = nullptr;
    parent_ = nullptr;
    result_ = -1;
}

std::int32_t CAppendixCommonItems::TakeResult() {
    const std::int32_t result = result_;
    // Each result is handed out once; -1 means nothing happened since the last call.
    result_ = -1;
    return result;
}

HRESULT CreateScreenRootItem(GsUIF::CControl* control, GsUIF::CItem** out, GsUIFFormProc proc,
                             void* user) {
    if (!control || !out || !proc || !user) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    GsUIFItemDesc desc{};
    desc.id = kAppendixRootId;
    desc.flags = GsUIF::kGroupHead;
    desc.width = 800;
    desc.height = 600;
    desc.linkUp = desc.linkLeft = kPrevious;
    desc.linkDown = desc.linkRight = kNext;
    // The same pointer serves as owner data and as user data for proc, so it must stay valid as
    // long as the item does.
    desc.ownerData = user;
    GsUIF::CItem* item = control->CreateItem(nullptr, "Item", &desc, nullptr);
    if (!item) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    item->SetProc(proc);
    item->SetUserData(user);
    item->SetLayer(control->GetLayer());
    // The item starts disabled, and the screen has to enable it when it is ready for input.
    item->SetEnable(false);
    *out = item;
    return S_OK;
}

}  // namespace talvenia::game
