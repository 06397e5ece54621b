/*
 * Lets the player pick one row of a scrolling list with mouse or keys, and runs the popup around
 * it as a task from loading to fade-out. While idle, ReadInput resets the button looks, turns the
 * frame's input into one hit (area, index, decided) and gives it to Act, which hovers, selects,
 * scrolls or ends the pick. The popup work keeps its progress in a state method pointer that Move
 * calls. Once the pick reports done, StateClose writes the result while the pictures are still
 * loaded, and StateFadeOut releases them and ends the task.
 */
#include "game/screens/PickListPopup.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/scenario/SkipState.h"
#include "engine/task/TaskUtility.h"
#include "game/screens/ExclScreenWork.h"
#include "lib/input/Input.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

namespace {

using namespace screen_keys;

// Clamping comes first because converting a float outside 0-255 to a byte is undefined. The result
// is cut, not rounded: 0.5 gives 127.
std::uint8_t Alpha(float v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

}  // namespace

// Assigning a fresh object also clears the scroll position, the done flag and the cursor sound, so
// a reused input starts clean. A count of 20 shows 8 rows, a count of 3 shows 3.
void CPickListInput::Start(std::int32_t count) {
    *this = CPickListInput{};
    count_ = std::max(count, 0);
    visible_ = std::min(count_, kRows);
    ResetStates();
}

// The confirm look follows the selection as it stood before this frame's action. A row selected
// now therefore enables the confirm button at the next call, not at once.
void CPickListInput::ResetStates() {
    arrows_[kArrowUp] = arrows_[kArrowDown] = kNormal;
    buttons_[kConfirm] = selected_ < 0 ? kDisabled : kNormal;
    buttons_[kClose] = kNormal;
    hovered_ = -1;
}

// Leaves confirmed_ alone, so a popup ended this way reports no entry. With a row selected it
// takes two cancels to leave: one drops the selection, the next sets done_.
void CPickListInput::Cancel() {
    if (selected_ < 0)
        done_ = true;
    else
        selected_ = -1;
    RequestScreenSe(kScreenSeRefuse);
}

CPickListInput::SHit CPickListInput::ReadMouse(const RowHit& rowOver, const Buttons& arrows,
                                               const Buttons& buttons, bool wheel) {
    const lib::CInputPlus& in = lib::GlobalInput();
    const std::int32_t notches = wheel ? engine::SkipStateHost().GetWheelNotches() : 0;
    const bool turned = Scrollable() && notches != 0;
    // A wheel turn is passed on as a decided arrow hit, so Act applies the same limits and sounds
    // as for a click. It moves one entry however many notches were turned.
    const SHit scroll{kAreaArrows, notches < 0 ? kArrowDown : kArrowUp, true};
    for (std::int32_t i = 0; i < visible_; ++i)
        if (rowOver(i))
            return turned ? scroll : SHit{kAreaRows, i, in.KeyTriggered(kLeftClick) != 0};
    if (Scrollable())
        for (std::int32_t a = 0; a < 2; ++a)
            if (arrows[a].IsMouseOver())
                return turned ? scroll : SHit{kAreaArrows, a, in.TestButtonMask(kLeftClick) != 0};
    // A disabled confirm button is skipped here, so the mouse over it counts as being over
    // nothing.
    for (std::int32_t b = 0; b < 2; ++b)
        if (buttons_[b] != kDisabled && buttons[b].IsMouseOver())
            return {kAreaButtons, b, in.KeyTriggered(kLeftClick) != 0};
    tracker_.Reset();
    return {};
}

bool CPickListInput::ReadInput(const RowHit& rowOver, const Buttons& arrows, const Buttons& buttons,
                               bool wheel) {
    ResetStates();
    const lib::CInputPlus& in = lib::GlobalInput();
    // Cancel uses up the frame: no hover or click is read, and the states stay as ResetStates left
    // them.
    if (in.TestButtonMask(kCancel | kRightClick)) {
        Cancel();
        return false;
    }
    // The keys return their focus even when no command came in. That is needed because ResetStates
    // has just cleared the hover, and Act has to set it again each frame.
    const SHit hit = KelIsMouseMode()
                         ? ReadMouse(rowOver, arrows, buttons, wheel)
                         : ReadKeys(in.TestButtonMask(kUp | kDown | kLeft | kRight | kDecide));
    // Index -1 means no hit, as when the mouse is over nothing or the key focus has not moved
    // since Start. A decide pressed then on a filled list does nothing.
    return hit.index >= 0 && Act(hit);
}

void CPickListInput::DrawButtons(gpu::Device* device, Buttons& arrows, Buttons& buttons) const {
    for (std::int32_t b = 0; b < 2; ++b) {
        buttons[b].SetState(buttons_[b]);
        (void)buttons[b].Render(device);
    }
    if (Scrollable())
        for (std::int32_t a = 0; a < 2; ++a) {
            arrows[a].SetState(arrows_[a]);
            (void)arrows[a].Render(device);
        }
}

void CPickListInput::FocusButtons() {
    area_ = kAreaButtons;
    index_ = ConfirmEnabled() ? kConfirm : kClose;
}

// On an empty list this gives index -1; the check at the end of ReadKeys then sends the focus back
// to the buttons.
void CPickListInput::FocusLastRow() {
    area_ = kAreaRows;
    index_ = visible_ - 1;
}

// Takes one step per call, with decide before the directions and up before down. From the starting
// index -1, either up or down lands on row 0 of a filled list.
CPickListInput::SHit CPickListInput::ReadKeys(std::uint32_t commands) {
    bool decided = false;
    switch (area_) {
        case kAreaRows:
            if (commands & kDecide)
                decided = true;
            else if (commands & kUp)
                index_ = std::max(index_ - 1, 0);
            else if (commands & kDown) {
                // Down from the last row leaves the rows instead of scrolling. With 12 entries row
                // 7 leads to the up arrow; with 5 entries row 4 leads straight to the buttons.
                if (index_ + 1 < visible_)
                    ++index_;
                else if (Scrollable())
                    area_ = kAreaArrows, index_ = kArrowUp;
                else
                    FocusButtons();
            }
            break;
        case kAreaArrows:
            if (commands & kDecide)
                decided = true;
            else if (commands & kUp)
                FocusLastRow();
            else if (commands & kDown)
                FocusButtons();
            else if ((commands & kRight) && index_ == kArrowUp)
                index_ = kArrowDown;
            else if ((commands & kLeft) && index_ == kArrowDown)
                index_ = kArrowUp;
            break;
        default:
            if (commands & kDecide)
                decided = true;
            else if (commands & kUp) {
                if (Scrollable())
                    area_ = kAreaArrows, index_ = kArrowUp;
                else
                    FocusLastRow();
            } else if ((commands & kRight) && index_ == kConfirm && CloseEnabled())
                index_ = kClose;
            else if ((commands & kLeft) && index_ == kClose && ConfirmEnabled())
                index_ = kConfirm;
            break;
    }
    // A row the page does not show (any row of an empty list) is no row:
    // the keys go on to the buttons instead of picking a missing entry.
    if (area_ == kAreaRows && (index_ >= visible_ || (visible_ == 0 && commands != 0)))
        FocusButtons();
    // The focus may have moved to the buttons after decided was set. On an empty list, a decide in
    // the row area therefore reaches the close button.
    return {area_, index_, decided};
}

// Keeps first_ between 0 and count_ - 8. With 10 entries the last start is 2, so another step down
// stays at 2; with 5 entries the outer max holds it at 0.
void CPickListInput::Scroll(std::int32_t d) {
    if (d >= 1)
        first_ = std::max(std::min(first_ + 1, count_ - kRows), 0);
    else if (d < 0)
        first_ = std::max(first_ - 1, 0);
    visible_ = std::min(count_ - first_, kRows);
}

bool CPickListInput::Act(const SHit& hit) {
    const std::int32_t i = hit.index;
    switch (hit.area) {
        case kAreaRows:
            if (i < 0 || i >= visible_)
                return false;
            if (!hit.decided) {
                hovered_ = i;
                tracker_.Hover(kAreaRows, i);
            } else {
                // The second decide on the same row confirms it. Clearing selected_ leaves the
                // confirmed mark in its place; deciding on a different row only moves the
                // selection.
                if (i == selected_) {
                    confirmed_ = selected_;
                    selected_ = -1;
                    done_ = true;
                } else {
                    selected_ = i;
                }
                RequestScreenSe(kScreenSeAccept);
            }
            return false;
        case kAreaArrows:
            if (i < 0 || i > 1 || !Scrollable())
                return false;
            if (!hit.decided) {
                arrows_[i] = kHovered;
                tracker_.Hover(kAreaArrows, i);
                return false;
            }
            // At either end the step is refused before anything changes, so the selection survives
            // a useless click.
            if ((i == kArrowDown && first_ >= count_ - kRows) || (i == kArrowUp && first_ == 0)) {
                RequestScreenSe(kScreenSeRefuse);
                return false;
            }
            arrows_[i] = kPressed;
            Scroll(i == kArrowDown ? 1 : -1);
            RequestScreenSe(kScreenSeAccept);
            // These are positions on the page, not entries. With row 2 selected at first_ 0, one
            // step down would make the same mark stand for entry 3 instead of 2, so a scroll drops
            // them.
            hovered_ = selected_ = confirmed_ = -1;
            return true;
        case kAreaButtons:
            // A disabled button takes nothing: confirming needs a selection.
            if (i < 0 || i > 1 || buttons_[i] == kDisabled)
                return false;
            if (!hit.decided) {
                buttons_[i] = kHovered;
                tracker_.Hover(kAreaButtons, i);
                return false;
            }
            buttons_[i] = kPressed;
            done_ = true;
            // The close button also sets done_ but leaves confirmed_ at -1, so ConfirmedEntry
            // gives -1 even if a row was still selected.
            if (i == kConfirm) {
                confirmed_ = selected_;
                selected_ = -1;
                RequestScreenSe(kScreenSeAccept);
            }
            return false;
        default:
            return false;
    }
}

// The pointer becomes null after the fade-out, which makes later calls do nothing.
HRESULT CPickListPopupWork::Move(engine::CTaskInfo* node) {
    return state_ ? (this->*state_)(node) : S_OK;
}

HRESULT CPickListPopupWork::StateLoad(engine::CTaskInfo*) {
    if (const HRESULT hr = Load(); Failed(hr))
        return hr;
    state_ = &CPickListPopupWork::StateWaitLoad;
    return S_OK;
}

HRESULT CPickListPopupWork::StateWaitLoad(engine::CTaskInfo*) {
    if (!Loaded())
        return S_OK;
    if (const HRESULT hr = SetUp(); Failed(hr))
        return hr;
    fade_.StartMs(kPickFadeMs, 0.0f, 1.0f, 0);
    // SetUp has to come first, since it builds the rows this alpha is passed to. Showing the popup
    // only after alpha 0 is set avoids a frame at full opacity.
    SetAllAlpha(0);
    shown_ = true;
    state_ = &CPickListPopupWork::StateFadeIn;
    return S_OK;
}

// Uses x_ and y_, so Start must have set them. The marks get no position here because Draw moves
// them to their rows, and starting the pick forgets an earlier choice.
void CPickListPopupWork::PlaceParts(engine::CVTexture* back, engine::CVTexture* parts,
                                    const SPickListArt& art, std::int32_t count) {
    back_.SetTexture(back);
    back_.SetSourceRectFromRect(art.back);
    back_.SetPos(x_, y_);
    SetButtonImage(&buttons_[CPickListInput::kConfirm], parts, art.confirm);
    SetButtonImage(&buttons_[CPickListInput::kClose], parts, art.close);
    SetButtonImage(&arrows_[CPickListInput::kArrowUp], parts, art.up);
    SetButtonImage(&arrows_[CPickListInput::kArrowDown], parts, art.down);
    buttons_[CPickListInput::kConfirm].SetPos(x_ + art.confirmX, y_ + art.buttonY);
    buttons_[CPickListInput::kClose].SetPos(x_ + art.closeX, y_ + art.buttonY);
    arrows_[CPickListInput::kArrowUp].SetPos(x_ + art.upX, y_ + art.arrowY);
    arrows_[CPickListInput::kArrowDown].SetPos(x_ + art.downX, y_ + art.arrowY);
    for (int m = 0; m < 3; ++m) {
        marks_[m].SetTexture(parts);
        marks_[m].SetSourceRectFromRect(art.marks[m]);
    }
    pick_.Start(count);
}

void CPickListPopupWork::SetAllAlpha(std::uint8_t alpha) {
    alpha_ = alpha;
    // Alpha goes in the top byte over white: 128 gives 0x80FFFFFF.
    const std::uint32_t colour = std::uint32_t{alpha} << 24 | 0xFFFFFFu;
    back_.SetColour(colour);
    for (engine::CKelTLSquareRender& q : marks_)
        q.SetColour(colour);
    for (int b = 0; b < 2; ++b) {
        buttons_[b].SetColour(colour);
        arrows_[b].SetColour(colour);
    }
    SetRowsAlpha(alpha);
}

int CPickListPopupWork::Fade() {
    const int running = StepScreenMotion(&fade_, lib::TheFrameTimer().GetFrameDelta());
    SetAllAlpha(Alpha(fade_.GetValue()));
    return running;
}

HRESULT CPickListPopupWork::StateFadeIn(engine::CTaskInfo*) {
    if (!Fade())
        state_ = &CPickListPopupWork::StateIdle;
    return S_OK;
}

HRESULT CPickListPopupWork::StateIdle(engine::CTaskInfo*) {
    // Done is checked before input, so nothing read after the ending action can alter the choice.
    if (pick_.Done()) {
        state_ = &CPickListPopupWork::StateClose;
        return S_OK;
    }
    const bool scrolled = pick_.ReadInput([this](std::int32_t row) { return RowOver(row); },
                                          arrows_, buttons_, TakesWheel());
    return scrolled ? ShowRows() : S_OK;
}

HRESULT CPickListPopupWork::StateClose(engine::CTaskInfo*) {
    WriteResult();
    fade_.StartMs(kPickFadeMs, 1.0f, 0.0f, 0);
    state_ = &CPickListPopupWork::StateFadeOut;
    return S_OK;
}

HRESULT CPickListPopupWork::StateFadeOut(engine::CTaskInfo* node) {
    if (Fade())
        return S_OK;
    // Hidden before the release, so that Draw returns early and does not use released pictures.
    shown_ = false;
    ReleaseResources();
    state_ = nullptr;
    engine::EndTask(node);
    return S_OK;
}

void CPickListPopupWork::Draw() {
    if (!shown_)
        return;
    gpu::Device* device = engine::g_Graphics.GetDevicePointer();
    (void)back_.Render(device);
    pick_.DrawButtons(device, arrows_, buttons_);
    const std::int32_t rows[3] = {pick_.Hovered(), pick_.Selected(), pick_.Confirmed()};
    // Drawn from confirmed to hovered, so the hovered mark lies on top when rows coincide.
    // DrawRows follows and puts the row contents over the marks.
    for (const int m : {2, 1, 0})
        if (rows[m] >= 0 && rows[m] < pick_.Visible()) {
            marks_[m].SetPos(RowX(), RowY(rows[m]));
            (void)marks_[m].Render(device);
        }
    DrawRows(device);
}

}  // namespace talvenia::game
