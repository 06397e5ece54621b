/*
 * Slides a panel with three counters and the play time in from above the screen, holds it there,
 * and slides it out before its task closes. The make call creates the task or reuses the one in
 * the slot, and the installed move function is the phase: start, slide, rest, or slide out and
 * close. Moving and drawing meet in m_slide, whose value is added to the y of each piece and
 * number. m_remaining counts the same slide down in milliseconds, which lets a slide be turned
 * round halfway.
 */
#include "game/slg/display/StatePanel.h"

#include <algorithm>

#include "engine/graphics/Graphics.h"
#include "engine/render3d/PlaneCtrl.h"
#include "engine/render3d/RenderUtilities.h"
#include "engine/save/LocalSave.h"
#include "engine/task/TaskFailure.h"
#include "game/slg/display/DisplayTask.h"
#include "game/slg/main/SlgScene.h"
#include "game/world/model/SlgCtrl.h"
#include "game/world/model/SlgModel.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint64_t kHourMs = 3600000;
constexpr int kNumberTop = 9;

struct SPanelPiece {
    gpu::Rect source;
    std::int32_t x, y;
};
// Positions are those of the fully lowered panel; DrawPanel adds the slide offset to y. The first
// three pieces are the background, side by side in steps of 255 px, and must stay ahead of the
// four that lie on top of them.
constexpr SPanelPiece kPieces[] = {
    {{0, 0, 255, 55}, 0, -1},       {{0, 56, 255, 111}, 255, -1},  {{0, 112, 255, 167}, 510, -1},
    {{24, 224, 72, 248}, 10, 7},    {{72, 224, 120, 248}, 168, 7}, {{120, 224, 200, 248}, 326, 7},
    {{200, 224, 256, 248}, 510, 7},
};
constexpr int kCounterRight[3] = {139, 299, 485};
constexpr int kTimeRight = 640;

// Null for a null node as well as for a node with another kind of work, so callers need one check.
CWork_StatePanel* PanelWork(CTaskInfo* node) {
    return node != nullptr ? dynamic_cast<CWork_StatePanel*>(node->GetWork()) : nullptr;
}

// Glyphs sit in one row of 8 px cells, so glyph 3 spans x 168 to 176. The width handed over is 7,
// one less than the cell.
engine::SDigitTable MakePanelDigits() {
    std::int32_t rects[engine::kDigitGlyphs][4] = {};
    std::int32_t widths[engine::kDigitGlyphs] = {};
    for (int k = 0; k < engine::kDigitGlyphs; ++k) {
        rects[k][0] = 144 + 8 * k;
        rects[k][1] = 168;
        rects[k][2] = 152 + 8 * k;
        rects[k][3] = 185;
        widths[k] = 7;
    }
    engine::SDigitTable table;
    (void)table.Init(rects, widths);
    return table;
}

TaskResult TMvStatePanel_Slide(CTaskInfo* node) {
    CWork_StatePanel* work = PanelWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    // Once the slide has ended the task stays alive with an empty move function, and the panel
    // goes on being drawn at its last offset.
    if (work->StepSlide(static_cast<int>(DisplayFrameMs())) == 0)
        node->SetMoveFunc(&engine::NullMove, nullptr);
    return TaskResult::Continue;
}

TaskResult TMvStatePanel_SlideOut(CTaskInfo* node) {
    CWork_StatePanel* work = PanelWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    if (work->StepSlide(static_cast<int>(DisplayFrameMs())) != 0)
        return TaskResult::Continue;
    return SlgTaskClose(node);
}

// First move of a new task. Until it runs, the work's constructor keeps the panel at kPanelHidden,
// so an earlier draw shows nothing of it.
TaskResult TMvStatePanel_Start(CTaskInfo* node) {
    CWork_StatePanel* work = PanelWork(node);
    if (work == nullptr)
        return TaskResult::Error;
    work->m_shown = 1;
    work->StartSlide(kPanelSlideSteps, kPanelHidden, 0);
    node->SetMoveFunc(&TMvStatePanel_Slide, nullptr);
    return TaskResult::Continue;
}

TaskResult TDrStatePanel(CTaskInfo* node) {
    CWork_StatePanel* work = PanelWork(node);
    if (work == nullptr)
        return TaskResult::Continue;
    if (const HRESULT hr = engine::SLGBeginScene(work); Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    (void)engine::SLGSetLinerFiler(g_Graphics.GetDevicePointer(), false, false);
    const HRESULT hr = DrawPanel(*work);
    // The scene is closed even when drawing failed, and the drawing error is then the one reported
    // first.
    const HRESULT ended = engine::SLGEndScene(work);
    if (Failed(hr))
        return FatalTask(SRCLOC, hr, nullptr, NameLine::Yes);
    if (Failed(ended))
        return FatalTask(SRCLOC, ended, nullptr, NameLine::Yes);
    return TaskResult::Continue;
}

}  // namespace

void CWork_StatePanel::StartSlide(int steps, int from, int to) {
    m_slide.Start(steps, from, to);
    // Kept beside the counter because a reversal needs the time left, which is taken from here and
    // not from m_slide.
    m_remaining = std::max(steps, 0);
}

int CWork_StatePanel::StepSlide(int n) {
    // A negative n counts as 0 here, so the time left cannot grow; it also stops at 0 when a long
    // frame overshoots the end.
    m_remaining = std::max(m_remaining - std::max(n, 0), 0);
    return m_slide.Step(n);
}

// 3725000 ms gives 1:02:05. The limit is tested on the 64-bit hours, before the cast to int could
// cut them; 9999 hours exactly still shows its real minutes and seconds.
SPlayTime SplitPlayTime(std::uint64_t ms) {
    SPlayTime t;
    const std::uint64_t hours = ms / kHourMs;
    if (hours > 9999)
        return {9999, 59, 59};
    t.hours = static_cast<int>(hours);
    t.minutes = static_cast<int>(ms / 60000 % 60);
    t.seconds = static_cast<int>(ms / 1000 % 60);
    return t;
}

void StatePanelCounters(std::int64_t (&out)[3]) {
    int values[3] = {};
    SLGCtrl().GetManaValues(&values[0], &values[1], &values[2]);
    out[0] = std::max(values[0], 0);
    out[1] = values[1];
    out[2] = values[2];
}

// Built at the first call and kept, so the reference stays valid for later frames.
const engine::SDigitTable& StatePanelDigits() {
    static const engine::SDigitTable table = MakePanelDigits();
    return table;
}

HRESULT DrawPanel(CWork_StatePanel& work) {
    CVTexture* texture = GetCommonTexture(kStatePanelTexture);
    if (texture == nullptr) {
        Report(E_FAIL, SRCLOC, ReportLevel::Error, "%s",
               text::Cp932("GetVTexture( EIMAGE_PANEL ) に失敗。テクスチャが読み込まれていない"));
        return E_FAIL;
    }
    const std::int32_t o = work.Offset();
    engine::SLGDrawItem items[std::size(kPieces)];
    for (std::size_t i = 0; i < std::size(kPieces); ++i) {
        items[i].texture = texture;
        items[i].x = static_cast<float>(kPieces[i].x);
        items[i].y = static_cast<float>(kPieces[i].y + o);
        items[i].source = kPieces[i].source;
    }
    HRESULT hr = engine::DrawSLGItemsB(static_cast<std::uint32_t>(std::size(items)), items, 0);
    CPlaneDigits digits(texture);
    std::int64_t counters[3];
    StatePanelCounters(counters);
    // The first failure ends the loop and also skips the play time below, so hr keeps the original
    // error.
    for (int i = 0; i < 3 && Succeeded(hr); ++i)
        hr = engine::DrawDigitsGrouped(&digits, StatePanelDigits(), texture->GetD3DTexturePtr(),
                                       kCounterRight[i], kNumberTop + o, counters[i], 255);
    if (Succeeded(hr)) {
        const SPlayTime t = SplitPlayTime(engine::g_LocalSaveHeader.m_qwPlayTime);
        hr = engine::DrawDigitsTime(&digits, StatePanelDigits(), texture->GetD3DTexturePtr(),
                                    kTimeRight, kNumberTop + o, t.hours, t.minutes, t.seconds);
    }
    // The sprite drawer is shared, so its colour goes back to opaque white on the failure path
    // too.
    engine::GetSLGSpriteDrawer().SetQuadDiffuseAll(0xFFFFFFFF);
    if (Failed(hr))
        Report(SRCLOC, ReportLevel::Error, "%s", text::Cp932("DrawPanel() に失敗"));
    return hr;
}

HRESULT TMvMakeStatePanel(CTaskInfo* parent, CTaskInfo** slot) {
    CWork_StatePanel* work = nullptr;
    const HRESULT made =
        MakeSlgTask(slot, parent,
                    SSlgTaskSpec{nullptr, kStatePanelMovePriority, &TMvStatePanel_Start,
                                 kStatePanelMovePriority + 10, &TDrStatePanel},
                    &work);
    if (Failed(made) || work == nullptr)
        return Failed(made) ? made : E_FAIL;
    // S_OK means a new task was made; another success code means the slot already held one, whose
    // slide is looked at below.
    if (made == S_OK) {
        engine::EnableTask(*slot);
        return S_OK;
    }
    // Asked again while it slides out: back down from where it is.
    if (work->m_shown == 0) {
        // Going back takes as long as the way already covered: with 100 of 400 ms left the offset
        // is -42, and the return to 0 gets 300 ms.
        work->StartSlide(kPanelSlideSteps - work->m_remaining, work->m_slide.GetValue(), 0);
        (*slot)->SetMoveFunc(&TMvStatePanel_Slide, nullptr);
    }
    return S_OK;
}

HRESULT TCtrlChild_StatePanel_Kill(CTaskInfo* node, bool slideOut) {
    CWork_StatePanel* work = PanelWork(node);
    if (work == nullptr)
        return S_OK;
    // Without the slide the task is ended directly, whatever phase it is in.
    if (!slideOut)
        return SlgEndTaskNow(node);
    if (work->m_slide.IsRunning()) {
        if (work->m_shown == 1)
            work->StartSlide(kPanelSlideSteps - work->m_remaining, work->m_slide.GetValue(),
                             kPanelHidden);
    } else {
        // At rest the panel is fully lowered, so this is a whole slide from 0 to kPanelHidden.
        work->m_shown = 0;
        work->StartSlide(kPanelSlideSteps, 0, kPanelHidden);
    }
    // The task has to outlive this call: the new move function steps the slide and closes the task
    // when it is over.
    node->SetMoveFunc(&TMvStatePanel_SlideOut, nullptr);
    return S_OK;
}

}  // namespace talvenia::game::slg
