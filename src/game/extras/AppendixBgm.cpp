/*
 * Runs the music room as a small state machine on top of the shared extras screen. SetUp loads the
 * atlas, builds the track buttons and starts at state 1; states 1 to 4 lead through the opening
 * fade to state 5, which waits for input. Activating a track silences the other music and moves to
 * state 6, which hands the track to the hub once it is quiet and returns to 5. Cancel goes to 8,
 * where the base class takes over. The buttons' visual values link the item notifications to
 * DrawFrame.
 */
#include "game/extras/AppendixBgm.h"

#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "game/extras/AppendixPartWork.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"
#include "lib/util/GridMove.h"

namespace talvenia::game {

namespace {

// The count is 9, so the tenth slot is not read.
constexpr SBgmTrackPage kPage{9, {36, 37, 38, 67, 68, 63, 64, 65, 66, 0}};
constexpr std::int32_t kColumns = 2, kRows = 5;
constexpr std::uint32_t kFadeOutMs = 100;
constexpr gpu::Rect kBackground{1, 1, 801, 601};
constexpr gpu::Rect kFrame{1, 603, 351, 643};
constexpr gpu::Rect kHighlight{353, 603, 701, 641};
constexpr gpu::Rect kPlaying{703, 603, 742, 662};
// Either of the two bits is enough to leave the room.
constexpr std::uint32_t kCancelMask = 0x102;

const STitleSound& Sound() {
    return TitleSound();
}

}  // namespace

const SBgmTrackPage& BgmTrackPage() {
    return kPage;
}

CTWork_AppendixBgm::~CTWork_AppendixBgm() {
    video_.Reset();
}

// Each step runs only if the one before it succeeded. The atlas must be loaded before
// BuildTrackPage, which writes the titles into system_ and uploads it through video_. The state
// and the task are switched on last, so a failed set-up starts nothing here.
HRESULT CTWork_AppendixBgm::SetUp(CTaskInfo* node, CAppendixCommonRes* res) {
    HRESULT hr = InitScreen(node, res, 2, &BgmRoomMove, &BgmRoomDraw);
    if (Succeeded(hr))
        hr = LoadAtlas(&system_, &video_, "ApxBgm.4ag", 0);
    if (Succeeded(hr)) {
        page_ = 0;
        hr = BuildTrackPage();
    }
    if (Succeeded(hr))
        hr = sprite_.Create(CGsSprite::kMaxQuads);
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    state_ = 1;
    EnableTask(node);
    return S_OK;
}

HRESULT CTWork_AppendixBgm::BuildTrackPage() {
    const SBgmTrackPage& page = kPage;
    // There is one page, so 0 is the only valid page_. The count check keeps the loop below inside
    // buttons_.
    if (page_ >= 1 || page.count > kMaxButtons) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    for (SBgmButton& button : buttons_) {
        DestroyOwnItem(&button.item);
        button = SBgmButton{};
    }
    // Stays 0 until all items exist and are linked, so after a failure DrawFrame and
    // FocusDefaultTrack touch no half-built button.
    count_ = 0;
    for (std::uint32_t j = 0; j < page.count; ++j) {
        SBgmButton& button = buttons_[j];
        button.visual = 0;
        button.music = page.music[j];
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(j + kAppendixFirstOwnId);
        desc.flags = GsUIF::kFocusable;
        // Fills down the columns, five rows each: j = 7 is column 1, row 2, and lands at x 416, y
        // 264.
        desc.x = static_cast<std::int32_t>(j / kRows) * 366 + 50;
        desc.y = static_cast<std::int32_t>(j % kRows) * 72 + 120;
        desc.width = 350;
        desc.height = 40;
        // The item keeps a pointer into buttons_, a fixed array, so the address holds for as long
        // as the screen does.
        desc.ownerData = &button;
        button.item = control_->CreateItem(root_, "Button", &desc, nullptr);
        if (!button.item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        // Title strips are 33 high at a step of 35, so j = 3 starts at 806. They lie in the
        // picture loaded at (0, 700) below.
        const std::int32_t top = 701 + 35 * static_cast<std::int32_t>(j);
        button.titleRect = {1, top, 280, top + 33};
    }
    const auto n = static_cast<std::int32_t>(page.count);
    if (n == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_FAIL;
    }
    // The grid helpers count from 0 while links are item ids, hence the shift by the first own id.
    // The arguments must match the column-wise placing above.
    for (std::int32_t i = 0; i < n; ++i) {
        GsUIF::CItem* item = buttons_[i].item;
        auto link = [](std::int32_t index) {
            return static_cast<std::uint32_t>(index) + kAppendixFirstOwnId;
        };
        item->SetLinkUp(link(lib::ColumnGridNeighbourUp(n, kColumns, kRows, i)));
        item->SetLinkDown(link(lib::ColumnGridNeighbourDown(n, kColumns, kRows, i)));
        item->SetLinkLeft(link(lib::ColumnGridNeighbourLeft(n, kColumns, kRows, i)));
        item->SetLinkRight(link(lib::ColumnGridNeighbourRight(n, kColumns, kRows, i)));
    }
    count_ = page.count;
    // Track ids run from kAppendixFirstOwnId to that plus n - 1, so n + 6 is the last track only
    // while the constant is 7. Change the two together.
    items_.SetVerticalLinks(n + 6, kAppendixFirstOwnId);
    if (const HRESULT hr = LoadPictureInto(&system_, "ApxBgmTitle.4ag", page_, 0, 700); Failed(hr))
        return hr;
    // The titles went into the system copy, so they show only after this upload.
    if (const HRESULT hr = video_->UpdateFromSystemTexture(true); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return S_OK;
}

// Does nothing while automatic selection is off or the pointer is in use. A remembered id wins
// over the one passed in, which is just the default.
void CTWork_AppendixBgm::FocusDefaultTrack(std::uint16_t id) {
    if (!g_SystemInf.GetAutoSelectDefault() || res_->pointerInput)
        return;
    if (focusMemory_.HasIndex())
        id = focusMemory_.GetIndex();
    if (id < kAppendixFirstOwnId || id >= kAppendixFirstOwnId + kMaxButtons || count_ == 0) {
        items_.FocusItem(id);
        return;
    }
    // Clamped to the last track: with nine tracks, an id one past the end gives index 8.
    const std::uint32_t i = std::min<std::uint32_t>(id - kAppendixFirstOwnId, count_ - 1);
    (void)buttons_[i].item->SetFocus(false);  // false for an item that cannot take it now
}

// A track that is already playing gets sound 0 and the room stays in state 5. Otherwise input is
// shut off until state 6 has handed the track over; the focus memory stays locked until then.
void CTWork_AppendixBgm::OnTrackActivate(GsUIF::CItem* item) {
    auto* button = static_cast<SBgmButton*>(item->GetOwnerData());
    button->visual = 1;
    chosenMusic_ = button->music;
    if (Sound().isBgmPlaying(chosenMusic_)) {
        RequestSound(0);
        return;
    }
    focusMemory_.Lock();
    root_->SetEnable(false);
    (void)Sound().stopAllBgmExcept(chosenMusic_, kFadeOutMs);  // reported inside
    state_ = 6;
    RequestSound(1);
}

HRESULT CTWork_AppendixBgm::RunState(const STitleInput& input, std::uint32_t) {
    auto reEnable = [this] {
        root_->SetEnable(true);
        FocusDefaultTrack(kAppendixFirstOwnId);
    };
    switch (state_) {
        case 0:
            return S_OK;
        case 1:
        case 2:
            return SetState(state_ + 1);
        case 3:
            EnableTask(node_);
            return SetState(4);
        case 4:
            if (AppendixIsFading(node_))
                return S_OK;
            reEnable();
            focusMemory_.Unlock();
            return SetState(5);
        case 5:
            if ((input.pressed & kCancelMask) != 0) {
                root_->SetEnable(false);
                nextMode_ = kAppendixModeLeave;
                RequestSound(2);
                return SetState(8);
            }
            return S_OK;
        // Holds the chosen track back until the fade has ended, so it does not start over the old
        // music.
        case 6:
            if (Sound().isBgmPlaying(0))
                return S_OK;
            (void)AppendixRequestBgm(node_, chosenMusic_);  // always answered 0
            reEnable();
            // Runs after reEnable because that may move the focus. The highlight stays on the
            // focused button and is cleared on the others.
            for (std::uint32_t i = 0; i < count_; ++i) {
                SBgmButton& button = buttons_[i];
                if (!button.item->IsFocused() && button.visual != 0)
                    button.visual = 0;
            }
            focusMemory_.Unlock();
            return SetState(5);
        case 7:
            if (const HRESULT hr = BuildTrackPage(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            reEnable();
            focusMemory_.Unlock();
            return SetState(5);
        case 8:
        case 9:
        default:
            return RunLeaveStates(input);
    }
}

// Draws the background by itself, then batches up to four quads per button, 36 for nine tracks.
// Within a button the order is frame, highlight, title, playing mark, each over the last.
HRESULT CTWork_AppendixBgm::DrawFrame() {
    HRESULT hr = DrawPlainSprite(&g_Graphics, 0, 0, video_.Get(), &kBackground, 255, 0);
    if (Succeeded(hr))
        hr = sprite_.SetBlendMode(0);
    if (Succeeded(hr))
        hr = sprite_.SetTexture(video_.Get());
    for (std::uint32_t i = 0; Succeeded(hr) && i < count_; ++i) {
        const SBgmButton& button = buttons_[i];
        const std::int32_t x = button.item->GetAbsoluteX(), y = button.item->GetAbsoluteY();
        hr = sprite_.AddQuad(x - 1, y - 1, &kFrame, 255);
        if (Succeeded(hr) && (button.visual == 1 || button.visual == 2))
            hr = sprite_.AddQuad(x, y, &kHighlight, 255);
        if (Succeeded(hr))
            hr = sprite_.AddQuad(x + 35, y + 3, &button.titleRect, 255);
        // Asks the sound system on every draw, so the mark follows what is heard and not what was
        // clicked.
        if (Succeeded(hr) && Sound().isBgmPlaying(button.music))
            hr = sprite_.AddQuad(x - 15, y - 15, &kPlaying, 255);
    }
    if (Succeeded(hr)) {
        hr = sprite_.Draw(&g_Graphics, nullptr);
        if (hr == S_FALSE)
            hr = S_OK;
    }
    (void)sprite_.SetTexture(nullptr);  // unbinding cannot fail
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return items_.Draw(false, 0, 0);
}

HRESULT TMakeAppendixBgm(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res) {
    return MakeWorkTask<CTWork_AppendixBgm>(slot, hubNode, 10, 10, res);
}

TaskResult BgmRoomMove(CTaskInfo* node) {
    return MoveAppendixScreen<CTWork_AppendixBgm>(node, SRCLOC);
}

TaskResult BgmRoomDraw(CTaskInfo* node) {
    return DrawAppendixScreen<CTWork_AppendixBgm>(
        node, SRCLOC, [](CTWork_AppendixBgm& work) { return work.DrawFrame(); });
}

// TrackButtonState returns true when it has dealt with the notification as a change of look; false
// is taken as an activation. Items without owner data are ignored.
void CTWork_AppendixBgm::OnOwnNotify(std::int32_t code, GsUIF::CItem* item) {
    auto* button = static_cast<SBgmButton*>(item->GetOwnerData());
    if (button && !TrackButtonState(code, item->GetId(), &button->visual))
        OnTrackActivate(item);
}

}  // namespace talvenia::game
