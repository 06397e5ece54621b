/*
 * Runs the voice screen as a numbered state machine. SetUp builds the buttons and leaves state 1;
 * RunState waits out a fade and reaches state 5, where the screen rests until input sends it to a
 * character change (6), a registration (7 to 10), an export (11 to 13) or the way out (14 on).
 * Button notifications reach OnActivate, which acts at once or sets the state the next RunState
 * picks up. currentChara_ and currentRow_ decide which voice is played, exported or registered and
 * what DrawFrame marks. SetUp has to succeed first, since the other steps use its buttons.
 */
#include "game/extras/AppendixWss.h"

#include <string>

#include "engine/dialog/MessageDialog.h"
#include "engine/dialog/QueryDialog.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/sound/SoundSystem.h"
#include "engine/sound/SoundUtility.h"
#include "game/extras/AppendixPartWork.h"
#include "game/extras/AppendixVoiceSave.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "lib/util/GridMove.h"
#include "platform/text/Cp932.h"

namespace talvenia::game {

namespace {

// Rows run across the two columns while the voice events run down them: row 0 is event 0, row 1
// beside it is event 7, row 2 below is event 1. The two numbers agree only in the first and last
// row, so a voice is looked up through voiceEvent, not by the row. Six rows of the right column
// have no system event.
constexpr SWssEventRow kRows[kWssRows] = {
    {0, 0, {15, -1, 478, 752, 192, 35}}, {7, 8, {15, -1, 672, 752, 179, 35}},
    {1, 1, {15, -1, 478, 789, 187, 35}}, {8, -1, {15, -1, 667, 789, 127, 35}},
    {2, 3, {15, -1, 478, 826, 202, 35}}, {9, -1, {15, -1, 682, 826, 96, 35}},
    {3, 4, {15, -1, 478, 863, 198, 35}}, {10, -1, {15, 0, 678, 863, 95, 34}},
    {4, 2, {15, 0, 478, 900, 216, 34}},  {11, -1, {15, 0, 696, 899, 180, 33}},
    {5, 5, {15, 1, 478, 936, 166, 31}},  {12, -1, {15, -1, 646, 936, 143, 35}},
    {6, 9, {15, -1, 478, 969, 146, 35}}, {13, -1, {15, 0, 626, 973, 102, 34}}};

constexpr SWssCell kBackground{0, 0, 1, 1, kVirtualScreenWidth, kVirtualScreenHeight};
// The first pair of a cell shifts it from the button's corner; the rest is its place and size in
// the picture. The frame is 36 high against a button of 32, so starting 2 higher lets it stand out
// by 2 above and below.
constexpr SWssCell kEventFrame{0, -2, 780, 860, 239, 36};
constexpr SWssCell kEventHighlight{0, 0, 780, 826, 239, 34};
// Spans -30 to 15 from the button's left edge and so ends where the labels, shifted by 15, begin.
constexpr SWssCell kRowMark{-30, -10, 826, 620, 45, 55};

constexpr std::int32_t kColumns = 2;
// The right-click bit is part of the cancel mask, so a right click cancels too; state 5 tests that
// bit again to learn whether the pointer was used.
constexpr std::uint32_t kCancelMask = 0x102, kRightClick = 0x2;
constexpr std::uint32_t kSwitchLeft = 0x400, kSwitchRight = 0x800;

// Character k's cells for states 0..2; state 3 is empty.
constexpr std::array<std::array<SWssCell, 4>, kWssMaxCharas> MakeCharaCells() {
    // The zeroed state 3 has no width, and DrawFrame skips such a cell.
    std::array<std::array<SWssCell, 4>, kWssMaxCharas> cells{};
    // Cells lie 159 apart across and 49 down, two more than their size: character 2 in state 1
    // starts at (160, 701).
    for (std::int32_t k = 0; k < static_cast<std::int32_t>(kWssMaxCharas); ++k)
        for (std::int32_t s = 0; s < 3; ++s)
            cells[k][s] = {0, 0, 1 + 159 * s, 603 + 49 * k, 157, 47};
    return cells;
}
constexpr auto kCharaCells = MakeCharaCells();

// The action buttons: rectangle and cells for states 0..3.
struct SActionRecord {
    std::int32_t x, y, w, h;
    SWssCell cells[4];
};
constexpr SActionRecord MakeAction(std::int32_t x, std::int32_t w, std::int32_t h, std::int32_t sy,
                                   const std::int32_t (&sx)[4]) {
    SActionRecord r{x, 85, w, h, {}};
    for (int s = 0; s < 4; ++s)
        r.cells[s] = {0, 0, sx[s], sy, w, h};
    return r;
}
// The order follows the ids from kWssPlayId: play, stop, register, export. Other methods reach
// stop as index 1 and register as index 2, so the order must not change alone.
constexpr SActionRecord kActions[4] = {MakeAction(254, 84, 35, 603, {478, 564, 650, 736}),
                                       MakeAction(364, 85, 35, 640, {478, 565, 652, 739}),
                                       MakeAction(469, 90, 35, 677, {478, 570, 662, 754}),
                                       MakeAction(579, 89, 36, 714, {478, 569, 660, 751})};

// Our place for the character buttons: one column left of the events.
constexpr std::int32_t kCharaX = 30, kCharaY = 150, kCharaStep = 52, kCharaW = 157, kCharaH = 47;

// Turns position and size into edges: the label of row 0 at (478, 752), 192 by 35, gives 478, 752,
// 670, 787.
gpu::Rect SourceOf(const SWssCell& cell) {
    return {cell.sx, cell.sy, cell.sx + cell.w, cell.sy + cell.h};
}

}  // namespace

// A row past the table gives row 0 rather than an error, so a caller that must notice a bad row
// has to check it first.
const SWssEventRow& WssEventRow(std::uint32_t row) {
    return kRows[row < kWssRows ? row : 0];
}

CTWork_AppendixWss::~CTWork_AppendixWss() {
    // Waits for the playing thread to end, so it is finished before preview_ is destroyed with the
    // other members.
    StopPreview();
    video_.Reset();
}

HRESULT CTWork_AppendixWss::SetUp(CTaskInfo* node, CAppendixCommonRes* res, std::uint32_t mode) {
    if (mode > 2) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // Each step runs only if those before it succeeded. The event buttons come last because
    // building them also sets links on the character buttons counted in charaCount_.
    HRESULT hr = InitScreen(node, res, mode, &WssMove, &WssDraw);
    if (Succeeded(hr))
        hr = LoadAtlas(&system_, &video_, "ApxWss.4ag", 0);
    if (Succeeded(hr))
        hr = sprite_.Create(CGsSprite::kMaxQuads);
    if (Succeeded(hr))
        hr = CreateCharaButtons();
    if (Succeeded(hr))
        hr = CreateActionButtons();
    if (Succeeded(hr))
        hr = BuildEventButtons();
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    currentChara_ = 0;
    (void)SelectRow(0);
    confirmed_ = 0;
    // RunState does nothing in state 0; state 1 is what sets the screen going.
    state_ = 1;
    return S_OK;
}

HRESULT CTWork_AppendixWss::CreateCharaButtons() {
    charaCount_ = 0;
    for (std::uint32_t k = 0; k < kWssMaxCharas; ++k) {
        SWssCharaButton& b = charaButtons_[k];
        b = SWssCharaButton{nullptr, 0, static_cast<std::int32_t>(k), kCharaCells[k].data()};
        // Adding kWssMaxCharas before taking 1 keeps the unsigned sum from passing below zero:
        // from k = 0, up leads to id 18, and from k = 7, down leads back to id 11.
        const std::uint32_t up = kWssFirstCharaId + (k + kWssMaxCharas - 1) % kWssMaxCharas;
        const std::uint32_t down = kWssFirstCharaId + (k + 1) % kWssMaxCharas;
        b.item =
            CreateAppendixButton(control_, root_,
                                 {static_cast<std::uint16_t>(kWssFirstCharaId + k),
                                  GsUIF::kFocusable,
                                  kCharaX,
                                  kCharaY + kCharaStep * static_cast<std::int32_t>(k),
                                  kCharaW,
                                  kCharaH,
                                  {up, down, kWssFirstEventId + kWssRows - 1, kWssFirstEventId},
                                  &b});
        if (!b.item)
            return E_FAIL;  // reported by the maker
        // Counts only buttons that were made, and the id tests elsewhere use this count as their
        // upper bound.
        ++charaCount_;
    }
    return S_OK;
}

HRESULT CTWork_AppendixWss::CreateActionButtons() {
    for (std::uint32_t i = 0; i < 4; ++i) {
        SWssActionButton& b = actionButtons_[i];
        const SActionRecord& r = kActions[i];
        b = SWssActionButton{nullptr, 0, r.cells, false};
        // Left and right go round the four buttons: i + 3 is one step back modulo 4, so left of
        // play (7) is export (10).
        const std::uint32_t left = kWssPlayId + (i + 3) % 4, right = kWssPlayId + (i + 1) % 4;
        b.item =
            CreateAppendixButton(control_, root_,
                                 {static_cast<std::uint16_t>(kWssPlayId + i),
                                  GsUIF::kFocusable,
                                  r.x,
                                  r.y,
                                  r.w,
                                  r.h,
                                  {kWssFirstEventId + kWssRows - 1, kWssFirstEventId, left, right},
                                  &b});
        if (!b.item)
            return E_FAIL;
    }
    return S_OK;
}

void CTWork_AppendixWss::DestroyEventButtons() {
    for (SWssEventButton& b : eventButtons_)
        DestroyOwnItem(&b.item);
}

// Run by SetUp and again in state 6, because the side links of the grid hold the id of the current
// character's button and go stale when the character changes.
HRESULT CTWork_AppendixWss::BuildEventButtons() {
    const std::uint32_t below = items_.FirstLinkBelow();
    DestroyEventButtons();
    for (std::uint32_t i = 0; i < kWssRows; ++i) {
        SWssEventButton& b = eventButtons_[i];
        b.visual = 0;
        GsUIFItemDesc desc{};
        desc.id = static_cast<std::uint16_t>(kWssFirstEventId + i);
        desc.flags = GsUIF::kFocusable;
        desc.x = static_cast<std::int32_t>(i % 2) * 300 + 218;
        desc.y = static_cast<std::int32_t>(i / 2) * 50 + 160;
        desc.width = 237;
        desc.height = 32;
        desc.ownerData = &b;
        b.item = control_->CreateItem(root_, "Button", &desc, nullptr);
        if (!b.item) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
    }
    const auto n = static_cast<int>(kWssRows);
    const std::uint32_t side = kWssFirstCharaId + currentChara_;
    // A move that wraps leaves the grid instead: up to the register button, down to the link read
    // at the start, left or right to the current character. Row 0 with character 2 thus links left
    // to id 13.
    for (int i = 0; i < n; ++i) {
        GsUIF::CItem* item = eventButtons_[i].item;
        bool wrapped = false;
        auto link = [](int index) { return static_cast<std::uint32_t>(index) + kWssFirstEventId; };
        const int up = lib::GridMoveUpEx(n, kColumns, 0, i, &wrapped);
        item->SetLinkUp(wrapped ? kWssRegisterId : link(up));
        const int down = lib::GridMoveDownEx(n, kColumns, 0, i, &wrapped);
        item->SetLinkDown(wrapped ? below : link(down));
        const int left = lib::GridMoveLeftEx(n, kColumns, 0, i, &wrapped);
        item->SetLinkLeft(wrapped ? side : link(left));
        const int right = lib::GridMoveRightEx(n, kColumns, 0, i, &wrapped);
        item->SetLinkRight(wrapped ? side : link(right));
    }
    items_.SetVerticalLinks(kWssFirstEventId + kWssRows - 1, kWssFirstEventId);
    for (std::uint32_t k = 0; k < charaCount_; ++k) {
        charaButtons_[k].item->SetLinkLeft(kWssFirstEventId + kWssRows - 1);
        charaButtons_[k].item->SetLinkRight(kWssFirstEventId);
    }
    return S_OK;
}

bool CTWork_AppendixWss::SelectRow(std::uint32_t row) {
    if (row >= kWssRows)
        return false;
    currentRow_ = row;
    // This flag only changes how the button is drawn; OnActivate checks the table itself before it
    // registers.
    actionButtons_[2].disabled = kRows[row].registryEvent < 0;
    return true;
}

void CTWork_AppendixWss::PlayPreview() {
    const std::int32_t chara = charaButtons_[currentChara_].chara;
    // Each character takes 14 consecutive entries: character 2 with row 3, whose voice event is 8,
    // plays entry 36.
    const auto entry =
        static_cast<std::uint32_t>(chara * kVoiceEvents + kRows[currentRow_].voiceEvent);
    if (!engine::SoundOutputAvailable)
        return;
    const std::string pack = std::string(lib::HdDataFolder()) + "wsv.bin";
    const std::int32_t result = engine::PlayPackVoice(
        &preview_, pack.c_str(), entry, static_cast<std::int32_t>(g_SystemInf.GetVolume(2)), false);
    // Only results 1 and 2 bring up a message; other results pass silently.
    if (result == 1 || result == 2)
        engine::ShowSoundMuteMessage(static_cast<std::uint32_t>(result), pack.c_str(),
                                     static_cast<std::int32_t>(entry), text::Cp932("音声"), false);
}

// Blocks the caller until the playing thread has ended, with no time limit; returns at once when
// nothing plays.
void CTWork_AppendixWss::StopPreview() {
    if (!preview_.IsPlaying())
        return;
    (void)preview_.Stop();
    (void)preview_.WaitThread(lib::kWaitForever);
}

bool CTWork_AppendixWss::IsPreviewPlaying() {
    return preview_.IsPlaying();
}

void CTWork_AppendixWss::FocusDefault(std::uint16_t id) {
    if (!g_SystemInf.GetAutoSelectDefault() || res_->pointerInput)
        return;
    // A remembered button wins over the id passed in, which is only the fallback.
    if (focusMemory_.HasIndex())
        id = focusMemory_.GetIndex();
    GsUIF::CItem* item = nullptr;
    // The ranges are 7 to 10, then 11 up to the characters made, then 19 to 32. An id outside
    // them, or one without an item, is left to items_.
    if (id >= kWssPlayId && id < kWssFirstCharaId)
        item = actionButtons_[id - kWssPlayId].item;
    else if (id >= kWssFirstCharaId && id < kWssFirstCharaId + charaCount_)
        item = charaButtons_[id - kWssFirstCharaId].item;
    else if (id >= kWssFirstEventId && id < kWssFirstEventId + kWssRows)
        item = eventButtons_[id - kWssFirstEventId].item;
    if (item)
        (void)item->SetFocus(false);  // false for an item that cannot take it now
    else
        items_.FocusItem(id);
}

void CTWork_AppendixWss::OnActivate(GsUIF::CItem* item) {
    const std::uint16_t id = item->GetId();
    if (id == kWssPlayId) {
        PlayPreview();
    } else if (id == kWssStopId) {
        // The sound is chosen before stopping, since afterwards IsPreviewPlaying could no longer
        // tell whether there was a voice to stop.
        RequestSound(IsPreviewPlaying() ? 1 : 0);
        StopPreview();
    } else if (id == kWssRegisterId) {
        // Refused without a change of state, so states 8 and 9 are not entered for a row whose
        // system event is -1.
        if (kRows[currentRow_].registryEvent < 0) {
            actionButtons_[2].visual = 1;
            RequestSound(0);
            return;
        }
        focusMemory_.Lock();
        root_->SetEnable(true);
        state_ = 7;
        RequestSound(1);
    } else if (id == kWssExportId) {
        focusMemory_.Lock();
        root_->SetEnable(true);
        state_ = 11;
        RequestSound(1);
    } else if (id >= kWssFirstCharaId && id < kWssFirstCharaId + charaCount_) {
        const std::uint32_t k = id - kWssFirstCharaId;
        if (k == currentChara_) {
            RequestSound(0);
            return;
        }
        focusMemory_.Lock();
        root_->SetEnable(false);
        // The new character is set here, but the event buttons are rebuilt only in state 6 at the
        // next RunState.
        currentChara_ = k;
        state_ = 6;
        RequestSound(1);
    } else if (id >= kWssFirstEventId && id < kWssFirstEventId + kWssRows) {
        (void)SelectRow(id - kWssFirstEventId);
        // Has to follow SelectRow, because PlayPreview takes the row from currentRow_.
        PlayPreview();
    }
}

// Gives the field DrawFrame reads for this button, or null for an item that is not one of this
// screen's own; OnOwnNotify then ignores the item.
std::int32_t* CTWork_AppendixWss::VisualOf(GsUIF::CItem* item) {
    const std::uint16_t id = item->GetId();
    if (id >= kWssPlayId && id < kWssFirstCharaId)
        return &actionButtons_[id - kWssPlayId].visual;
    if (id >= kWssFirstCharaId && id < kWssFirstCharaId + charaCount_)
        return &charaButtons_[id - kWssFirstCharaId].visual;
    if (id >= kWssFirstEventId && id < kWssFirstEventId + kWssRows)
        return &eventButtons_[id - kWssFirstEventId].visual;
    return nullptr;
}

void CTWork_AppendixWss::OnOwnNotify(std::int32_t code, GsUIF::CItem* item) {
    std::int32_t* visual = VisualOf(item);
    if (visual && !TrackButtonState(code, item->GetId(), visual))
        OnActivate(item);
}

// Ends the Lock taken before states 6, 7 and 11. The focus is put back first and the memory
// unlocked after it.
void CTWork_AppendixWss::ReEnable() {
    root_->SetEnable(true);
    FocusDefault(kWssFirstEventId);
    focusMemory_.Unlock();
}

HRESULT CTWork_AppendixWss::RunState(const STitleInput& input, std::uint32_t) {
    // Refreshed on every call because a voice can also end by itself, without the stop button.
    actionButtons_[1].disabled = !IsPreviewPlaying();
    const SWssEventRow& row = kRows[currentRow_];
    const std::int32_t chara = charaButtons_[currentChara_].chara;
    switch (state_) {
        case 0:
            return S_OK;
        case 1:
        case 2:
        case 7:
        case 11:
            return SetState(state_ + 1);
        case 3:
            EnableTask(node_);
            return SetState(4);
        case 4:
            if (AppendixIsFading(node_))
                return S_OK;
            ReEnable();
            return SetState(5);
        case 5: {
            // Cancel is tested before the switch commands, so it wins when both arrive together.
            if ((input.pressed & kCancelMask) != 0) {
                res_->pointerInput = (input.pressed & kRightClick) != 0;
                root_->SetEnable(false);
                nextMode_ = kAppendixModeLeave;
                RequestSound(2);
                return SetState(14);
            }
            if ((input.pressed & (kSwitchLeft | kSwitchRight)) == 0)
                return S_OK;
            // Left wins if both are pressed, and both directions wrap: with eight characters, left
            // from 0 gives (0 + 8 - 1) % 8 = 7.
            currentChara_ = (input.pressed & kSwitchLeft) != 0
                                ? (currentChara_ + charaCount_ - 1) % charaCount_
                                : (currentChara_ + 1) % charaCount_;
            // FocusDefault does nothing while pointerInput is set, so clearing it lets ReEnable in
            // state 6 put the focus back.
            res_->pointerInput = false;
            RequestSound(1);
            focusMemory_.Lock();
            root_->SetEnable(false);
            return SetState(6);
        }
        case 6:
            if (const HRESULT hr = BuildEventButtons(); Failed(hr))
                return ReportFailedCall(SRCLOC, hr);
            ReEnable();
            return SetState(5);
        case 8: {
            // With this setting on, the question is skipped and state 9 passes false for
            // useDefaultFolder.
            if (g_SystemInf.GetWssSaveDestination()) {
                confirmed_ = 1;
                return SetState(9);
            }
            // Asked afresh each time: a question that cannot open never
            // answers with an earlier yes.
            confirmed_ = 0;
            const std::uint32_t style = 0x101 | (g_SystemInf.GetAutoSelectDefault() ? 0x20 : 0);
            const HRESULT hr = engine::CreateQueryDialogInter(
                nullptr, &confirmed_, reinterpret_cast<char*>(&res_->pointerInput),
                text::Cp932("ＷＳＳを設定します。\nよろしいですか？"), text::Cp932("はい"),
                text::Cp932("いいえ"), style, 0);
            if (hr == S_FALSE)
                confirmed_ = 1;  // the settings ask no questions of this kind
            else if (Failed(hr))
                ReportHResultError(SRCLOC, hr);
            // Also reached when the question failed to open: confirmed_ is then 0, state 9 exports
            // nothing and the screen goes back to state 5.
            return SetState(9);
        }
        case 9:
            // The test of confirmed_ comes first, so a refusal writes no file. The message appears
            // only after a successful registration, and failing to show it is reported without
            // undoing anything.
            if (confirmed_ != 0 && ExportAndRegisterVoice(chara, row.voiceEvent, row.registryEvent,
                                                          !g_SystemInf.GetWssSaveDestination())) {
                const HRESULT hr = engine::CreateMessageDialogInter(
                    nullptr, reinterpret_cast<char*>(&res_->pointerInput), text::Cp932("設定完了"),
                    20);
                if (Failed(hr))
                    ReportHResultError(SRCLOC, hr);
            }
            return SetState(10);
        case 10:
        case 13:
            ReEnable();
            return SetState(5);
        case 12:
            ExportVoiceToFolder(chara, row.voiceEvent);
            return SetState(13);
        case 14:
        case 15:
        default:
            return RunLeaveStates(input);
    }
}

HRESULT CTWork_AppendixWss::DrawFrame() {
    const gpu::Rect background = SourceOf(kBackground);
    HRESULT hr = DrawPlainSprite(&g_Graphics, 0, 0, video_.Get(), &background, 255, 0);
    // One batch per kind of button: the cells at the item moved by (dx, dy).
    auto batch = [this](auto&& add) {
        HRESULT r = sprite_.SetBlendMode(0);
        if (Succeeded(r))
            r = sprite_.SetTexture(video_.Get());
        // After the first failure r stays failed and the remaining quads are skipped, so the
        // callers below need no checks of their own.
        auto quad = [this, &r](GsUIF::CItem* item, const SWssCell& cell, std::uint16_t alpha) {
            if (Failed(r) || cell.w <= 0 || cell.h <= 0)
                return;
            const gpu::Rect source = SourceOf(cell);
            r = sprite_.AddQuad(item->GetAbsoluteX() + cell.dx, item->GetAbsoluteY() + cell.dy,
                                &source, alpha);
        };
        add(quad);
        if (Succeeded(r)) {
            r = sprite_.Draw(&g_Graphics, nullptr);
            if (r == S_FALSE)
                r = S_OK;
        }
        (void)sprite_.SetTexture(nullptr);  // unbinding cannot fail
        return r;
    };
    if (Succeeded(hr))
        hr = batch([this](auto& quad) {
            for (std::uint32_t k = 0; k < charaCount_; ++k) {
                const SWssCharaButton& b = charaButtons_[k];
                // The current character is shown as pressed whatever its own state; the mask keeps
                // the index within the four cells.
                const std::int32_t visual = k == currentChara_ ? 2 : b.visual;
                quad(b.item, b.cells[visual & 3], 255);
            }
        });
    if (Succeeded(hr))
        hr = batch([this](auto& quad) {
            // Later quads cover earlier ones: frame, highlight, label, then the mark. This is the
            // largest batch, up to 43 quads: 14 each of frames, highlights and labels, and one
            // mark.
            for (std::uint32_t i = 0; i < kWssRows; ++i) {
                const SWssEventButton& b = eventButtons_[i];
                quad(b.item, kEventFrame, 255);
                if (b.visual == 1 || b.visual == 2)
                    quad(b.item, kEventHighlight, 255);
                quad(b.item, kRows[i].label, 255);
                if (i == currentRow_)
                    quad(b.item, kRowMark, 255);
            }
        });
    if (Succeeded(hr))
        hr = batch([this](auto& quad) {
            for (const SWssActionButton& b : actionButtons_) {
                const std::int32_t visual = b.visual & 3;
                // An unavailable button at rest uses its own cell 3 at full strength; focused or
                // pressed it keeps that state's cell at alpha 128. Stop, focused while nothing
                // plays, is cell 1 at 128.
                if (b.disabled && visual == 0)
                    quad(b.item, b.cells[3], 255);
                else
                    quad(b.item, b.cells[visual], b.disabled && visual != 3 ? 128 : 255);
            }
        });
    if (Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    return items_.Draw(true, 0, 0);
}

HRESULT CreateAppendixWss(CTaskInfo** slot, CTaskInfo* hubNode, CAppendixCommonRes* res,
                          std::uint32_t mode) {
    return MakeWorkTask<CTWork_AppendixWss>(slot, hubNode, 10, 10, res, mode);
}

TaskResult WssMove(CTaskInfo* node) {
    return MoveAppendixScreen<CTWork_AppendixWss>(node, SRCLOC);
}

TaskResult WssDraw(CTaskInfo* node) {
    return DrawAppendixScreen<CTWork_AppendixWss>(
        node, SRCLOC, [](CTWork_AppendixWss& work) { return work.DrawFrame(); });
}

}  // namespace talvenia::game
