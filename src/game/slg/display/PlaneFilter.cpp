/*
 * Fades the strategy map to a colour and back, either with one full-screen quad or with a wave of
 * squares. The node is made idle; the two start functions look it up later, write colour,
 * direction and alphas into its work object and install the move and draw functions that carry the
 * fade. The move function steps the shared counter with the frame time and, once that has run out,
 * leaves the node either drawing nothing or holding a steady quad. The draw functions only read
 * the work object, so they depend on a start function having filled it.
 */
#include "game/slg/display/PlaneFilter.h"

#include <algorithm>

#include "engine/render3d/PlaneCtrl.h"
#include "engine/task/TaskFailure.h"
#include "engine/task/TaskServices.h"
#include "game/slg/main/SlgMain.h"
#include "game/slg/main/SlgScene.h"
#include "lib/base/ScreenSize.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game::slg {

namespace {

// The grid of 20 by 15 squares, each 40 px, covers 800 x 600. The square in row i and column j
// belongs to diagonal i + j, which runs from 0 to 33.
constexpr int kSquare = 40;
constexpr int kColumns = 20;
constexpr int kRows = 15;
// Each diagonal starts 32 progress units after the one before it and needs 255 to finish, so about
// eight of them are moving at once.
constexpr int kDiagonalStep = 32;

// Gives null both for a null node and for a node whose work is of another type, so callers need
// one test only.
CWork_SLGPlaneFilter* FilterWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_SLGPlaneFilter*>(node->GetWork()) : nullptr;
}

// The items between the scene brackets.
TaskResult DrawItems(CWork_SLGPlaneFilter& work, const engine::SLGDrawItem* items,
                     std::uint32_t count, bool centred) {
    if (const HRESULT hr = engine::SLGBeginScene(&work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    // An empty list counts as success: a covering wave at progress 0 has no visible square yet.
    const HRESULT drawn = count == 0 ? S_OK
                          : centred  ? engine::DrawSLGItemsA(count, items, 0)
                                     : engine::DrawSLGItemsB(count, items, 0);
    // The scene is ended even after a failed draw, so that begin and end stay paired; the draw's
    // own error is then reported first.
    const HRESULT ended = engine::SLGEndScene(&work);
    if (Failed(drawn))
        return FatalTask(SRCLOC, drawn, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

TaskResult DrawScreen(CTaskInfo* node, std::uint8_t alpha) {
    CWork_SLGPlaneFilter* work = FilterWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    engine::SLGDrawItem item;
    item.source = {0, 0, kVirtualScreenWidth, kVirtualScreenHeight};
    // The opacity travels in item.alpha, so the top byte of the stored colour is dropped.
    item.rgb = work->m_colour & 0xFFFFFF;
    item.alpha = alpha;
    return DrawItems(*work, &item, 1, false);
}

TaskResult TDrPlaneFilter_Fade(CTaskInfo* node) {
    const CWork_SLGPlaneFilter* work = FilterWork(node);
    return DrawScreen(node, work != nullptr ? static_cast<std::uint8_t>(
                                                  std::clamp(work->m_counter.GetValue(), 0, 255))
                                            : 0);
}

TaskResult TDrPlaneFilter_Hold(CTaskInfo* node) {
    const CWork_SLGPlaneFilter* work = FilterWork(node);
    return DrawScreen(node, work != nullptr ? work->m_alphaB : 0);
}

TaskResult TDrPlaneFilter_Squares(CTaskInfo* node) {
    CWork_SLGPlaneFilter* work = FilterWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    // The alpha of a full square: a clearing wave starts from m_alphaA, a covering one ends at
    // m_alphaB.
    const std::uint8_t m = work->m_direction == 1 ? work->m_alphaA : work->m_alphaB;
    float values[kSquareDiagonals];
    SquareDiagonalValues(work->m_counter.GetValue(), work->m_direction, values);
    engine::SLGDrawItem items[kColumns * kRows];
    std::uint32_t count = 0;
    for (int i = 0; i < kRows; ++i) {
        for (int j = 0; j < kColumns; ++j) {
            const float v = values[i + j];
            // Squares of no size are left out, so count may stay below the 300 entries of the
            // array.
            if (!(v > 0))
                continue;
            engine::SLGDrawItem& item = items[count++];
            // The position is the middle of the square, for example x = 780 for column 19, so that
            // it scales about its centre.
            item.x = static_cast<float>(kSquare * j + (kSquare >> 1));
            item.y = static_cast<float>(kSquare * i + (kSquare >> 1));
            item.source = {0, 0, kSquare, kSquare};
            item.scaleX = item.scaleY = v;
            item.rgb = work->m_colour & 0xFFFFFF;
            // Squares fade while they scale: v = 0.5 with m = 200 gives alpha 100.
            item.alpha = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v * m) & 0xFF);
        }
    }
    return DrawItems(*work, items, count, true);
}

// Moves both kinds of fade, since for either one only the counter's end matters here.
TaskResult TMvPlaneFilter_Fade(CTaskInfo* node) {
    CWork_SLGPlaneFilter* work = FilterWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->m_counter.Step(static_cast<int>(lib::TheFrameTimer().GetFrameDelta())) != 0)
        return TaskResult::Continue;
    node->SetMoveFunc(&engine::NullMove, nullptr);
    if (work->m_direction == 1) {
        work->m_mode = kFilterOff;
        node->SetDrawFunc(&engine::NullDraw, nullptr);
    } else {
        // A finished cover stays on screen as one quad with alpha m_alphaB, which also replaces
        // the 300 squares of a wave.
        work->m_mode = kFilterHold;
        node->SetDrawFunc(&TDrPlaneFilter_Hold, nullptr);
    }
    return TaskResult::Continue;
}

CWork_SLGPlaneFilter* CurrentFilter(CTaskInfo** node) {
    *node = GetChildTask(slot::kPlaneFilter);
    return FilterWork(*node);
}

}  // namespace

void SquareDiagonalValues(int progress, std::uint32_t direction,
                          float (&values)[kSquareDiagonals]) {
    // The wave runs over the 34 diagonals only, however far the progress.
    int last = -1;
    // Covering at progress 100 gives diagonals 0 to 3 the values 100, 68, 36 and 4 over 255. Then
    // 100 - 128 is below zero, so diagonal 3 is the front and the loop stops.
    for (int k = 0; k < kSquareDiagonals; ++k) {
        const float g = static_cast<float>(std::min(progress - kDiagonalStep * k, 255)) / 255.0f;
        values[k] = direction == 0 ? g : 1.0f - g;
        if (progress - kDiagonalStep * (k + 1) < 0) {
            last = k;
            break;
        }
    }
    // Without a front the progress has reached at least 1088 (34 * 32), and the loop above has
    // already filled each value.
    if (last < 0)
        return;
    // Beyond the wave front: not yet covered, or not yet cleared.
    for (int k = last; k < kSquareDiagonals; ++k) {
        // Clearing resets the front diagonal too: at progress 100 diagonal 3 becomes 1, not 1 -
        // 4/255.
        if (direction != 0)
            values[k] = 1.0f;
        else if (k > last)
            values[k] = 0.0f;
    }
}

HRESULT TMakePlaneFilter(CTaskInfo* parent, CTaskInfo** slot) {
    CWork_SLGPlaneFilter* work = nullptr;
    // Neither a move nor a draw function is given, so the filter shows nothing until a fade
    // installs them.
    const HRESULT hr = MakeSlgTask(slot, parent,
                                   SSlgTaskSpec{nullptr, kPlaneFilterMovePriority, nullptr,
                                                kPlaneFilterMovePriority + 10, nullptr},
                                   &work);
    if (Failed(hr))
        return hr;
    // Other success codes skip the hooks and the enabling, yet the caller still gets S_OK.
    if (hr == S_OK) {
        (*slot)->SetLostDeviceFunc(&engine::SLGTaskSuspendHook);
        (*slot)->SetResetDeviceFunc(&engine::SLGTaskRestoreHook);
        engine::EnableTask(*slot);
    }
    return S_OK;
}

HRESULT mcrSLGFilterFade(std::uint32_t ms, std::uint32_t direction, std::uint32_t colour,
                         std::uint8_t alpha) {
    CTaskInfo* node = nullptr;
    CWork_SLGPlaneFilter* work = CurrentFilter(&node);
    if (work == nullptr)
        return E_FAIL;
    // A fade the same way goes on from where the running one stands.
    const auto d = static_cast<std::uint8_t>(
        direction == work->m_direction ? std::clamp(work->m_counter.GetValue(), 0, 255) : 0);
    // Written only now, because d above depends on the direction of the previous fade.
    work->m_direction = direction;
    work->m_colour = colour;
    // A cover to 200 requested while another cover stands at 120 runs from 120 to 200; after a
    // clearing it would start from 0.
    work->m_alphaA = direction != 0 ? alpha : d;
    work->m_alphaB = direction != 0 ? d : alpha;
    work->m_counter.Start(static_cast<int>(ms), work->m_alphaA, work->m_alphaB);
    work->m_mode = kFilterFading;
    node->SetMoveFunc(&TMvPlaneFilter_Fade, nullptr);
    node->SetDrawFunc(&TDrPlaneFilter_Fade, nullptr);
    return S_OK;
}

HRESULT mcrSLGFilterScaleSquare(std::uint32_t ms, std::uint32_t direction, std::uint32_t colour,
                                std::uint8_t alpha) {
    CTaskInfo* node = nullptr;
    CWork_SLGPlaneFilter* work = CurrentFilter(&node);
    if (work == nullptr)
        return E_FAIL;
    work->m_colour = colour;
    work->m_alphaA = direction != 0 ? alpha : 0;
    work->m_alphaB = direction != 0 ? 0 : alpha;
    // The wave is not started again for the direction already set; only colour and alphas change.
    // A new filter has direction 1, so a clearing request on it starts nothing.
    if (direction == work->m_direction)
        return S_OK;
    work->m_direction = direction;
    // The progress rises from 0 in both directions; SquareDiagonalValues turns it round for
    // clearing.
    work->m_counter.Start(static_cast<int>(ms), 0, kSquareFadeEnd);
    work->m_mode = kFilterSquares;
    node->SetMoveFunc(&TMvPlaneFilter_Fade, nullptr);
    node->SetDrawFunc(&TDrPlaneFilter_Squares, nullptr);
    return S_OK;
}

// Returns the alpha a fade ends with, not the one now on screen: during a cover to 200 it is 200
// from the first frame.
std::uint8_t GetPlaneFilterAlpha(CTaskInfo* node) {
    const CWork_SLGPlaneFilter* work = FilterWork(node);
    return work != nullptr ? work->m_alphaB : 0;
}

std::uint32_t GetPlaneFilterColour(CTaskInfo* node) {
    const CWork_SLGPlaneFilter* work = FilterWork(node);
    return work != nullptr ? work->m_colour : 0;
}

std::uint32_t GetPlaneFilterDirection(CTaskInfo* node) {
    const CWork_SLGPlaneFilter* work = FilterWork(node);
    return work != nullptr ? work->m_direction : 0;
}

bool IsPlaneFilterSettled(CTaskInfo* node) {
    const CWork_SLGPlaneFilter* work = FilterWork(node);
    return work != nullptr && (work->m_mode == kFilterOff || work->m_mode == kFilterHold);
}

bool FinishPlaneFilter(CTaskInfo* node) {
    CWork_SLGPlaneFilter* work = FilterWork(node);
    if (work == nullptr)
        return false;
    // Only the counter is touched. Mode and draw function change when TMvPlaneFilter_Fade next
    // runs, so a running fade does not count as settled right after this call.
    work->m_counter.Finish();
    return true;
}

}  // namespace talvenia::game::slg
