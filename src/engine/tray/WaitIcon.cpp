/*
 * Runs a task node whose work object steps through the cells of a skin image in the move callback
 * and blits the current cell in the draw callback. CreateWaitIcon builds and links the node, but
 * nothing is drawn until SetWaitIcon has supplied a record and resolved its texture. MoveWaitIcon
 * then changes only the position. Both callbacks share the frame index and the record, so the
 * index has to stay below the record's frame count.
 */
#include "engine/tray/WaitIcon.h"

#include "engine/advwindow/SkinImages.h"
#include "engine/draw2d/QuadDraw.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Texture.h"
#include "engine/task/TaskServices.h"
#include "engine/task/TaskUtility.h"
#include "lib/report/Report.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine {

HRESULT CTWork_WaitIcon::Init(CTaskInfo* node) {
    if (node == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    node_ = node;
    return S_OK;
}

HRESULT CTWork_WaitIcon::SetIconParams(const AdvWindow::SSkinWaitIcon* record,
                                       AdvWindow::CSkinVTextureList* skin) {
    if (record == nullptr || skin == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The texture is looked up before any member changes, so a failed lookup leaves the previous
    // icon running as it was.
    CVTexture* texture = nullptr;
    const HRESULT hr = skin->GetTexture(static_cast<std::uint32_t>(record->image.index), &texture);
    if (Failed(hr))
        return hr;
    const AdvWindow::SSkinImage& a = record_.image;
    const AdvWindow::SSkinImage& b = record->image;
    // The interval is left out of this comparison on purpose of continuity: a record differing
    // only there is still copied below, and the new timing applies from the current frame. A
    // different frame count does restart at frame 0, which keeps frame_ in range.
    const bool changed = a.index != b.index || record_.nextCell.x != record->nextCell.x ||
                         record_.nextCell.y != record->nextCell.y || a.width != b.width ||
                         a.height != b.height || a.x != b.x || a.y != b.y ||
                         record_.frameCount != record->frameCount || texture_ != texture;
    record_ = *record;
    texture_ = texture;
    if (changed) {
        elapsed_ = 0;
        frame_ = 0;
    }
    return S_OK;
}

// Time does not accumulate while the node's drawing is disabled, so the animation resumes where it
// stopped. The zero test also protects the modulo below. With an interval of 100, a call of 250 ms
// moves one frame and leaves 150; a following call of 16 ms moves another and leaves 66.
void CTWork_WaitIcon::Animate(std::uint32_t ms) {
    if (node_ == nullptr || !node_->IsDrawEnabled() || record_.frameCount == 0)
        return;
    elapsed_ += ms;
    if (elapsed_ >= record_.interval) {
        frame_ = (frame_ + 1) % record_.frameCount;
        elapsed_ -= record_.interval;
    }
}

HRESULT CTWork_WaitIcon::Draw() {
    g_Graphics.ApplyDefaultStateBlock();
    g_Graphics.ResetViewport();
    // Without a begun scene this frame is skipped and counts as success; EndScene must not be
    // reached.
    if (Failed(g_Graphics.BeginScene()))
        return S_OK;
    HRESULT hr = S_OK;
    if (record_.frameCount != 0 && texture_ != nullptr) {
        const auto i = static_cast<std::int32_t>(frame_);
        // nextCell is the offset from one cell to the next, so a strip can run along either axis.
        // With x 10, nextCell.x 32 and width 32, frame 3 covers 106 to 138.
        const std::int32_t u = record_.image.x + i * record_.nextCell.x;
        const std::int32_t v = record_.image.y + i * record_.nextCell.y;
        const gpu::Rect source{u, v, u + record_.image.width, v + record_.image.height};
        hr = draw2d::DrawSprite(&g_Graphics, nullptr, x_, y_, texture_, &source, 0.0f, 0.0f, 1.0f,
                                1.0f, 0.0f, 0xFFFFFF, alpha_, 0);
        if (Failed(hr))
            ReportHResultError(SRCLOC, hr);
    }
    // Runs even after a failed sprite draw, to keep the scene calls paired. Its own failure is
    // only reported; the result stays that of the draw.
    if (const HRESULT ended = g_Graphics.EndScene(); Failed(ended))
        ReportHResultError(SRCLOC, ended);
    return hr;
}

TaskResult WaitIconMove(CTaskInfo* task) {
    return RunTaskWork<CTWork_WaitIcon>(task, SRCLOC, [](CTWork_WaitIcon& w) {
        w.Animate(TheFrameTimer().GetFrameDelta());
        return S_OK;
    });
}

TaskResult WaitIconDraw(CTaskInfo* task) {
    return RunTaskWork<CTWork_WaitIcon>(task, SRCLOC, [](CTWork_WaitIcon& w) {
        (void)w.Draw();  // a failed draw is reported inside
        return S_OK;
    });
}

HRESULT CreateWaitIcon(CTaskInfo** slot, CTaskInfo* parent, const std::uint32_t* priorities) {
    if (priorities == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    CTaskInfo* node = CreateTask(slot, "");
    CTaskWorkAlloc<CTWork_WaitIcon> alloc;
    auto* work = node
                     ? dynamic_cast<CTWork_WaitIcon*>(AttachWork(node, &ReleaseWorkCallback, alloc))
                     : nullptr;
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    node->SetMovePriority(priorities[0]);
    node->SetDrawPriority(priorities[1]);
    node->SetMoveFunc(&WaitIconMove, nullptr);
    node->SetDrawFunc(&WaitIconDraw, nullptr);
    // Linking comes after the work is attached, so a failure above can release the node outright,
    // while one below disables it.
    LinkTask(parent, node);
    if (const HRESULT hr = work->Init(node); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        DisableTask(node);
        return hr;
    }
    return S_OK;
}

HRESULT SetWaitIcon(CTaskInfo* node, const AdvWindow::SSkinWaitIcon* record,
                    AdvWindow::CSkinVTextureList* skin, std::int32_t x, std::int32_t y) {
    CTWork_WaitIcon* work = nullptr;
    HRESULT hr = GetTaskWork(node, &work);
    if (Succeeded(hr))
        hr = work->SetIconParams(record, skin);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Reached only once the icon was accepted, so a failure keeps the old position too.
    work->SetPosition(x, y);
    return S_OK;
}

HRESULT MoveWaitIcon(CTaskInfo* node, std::int32_t x, std::int32_t y) {
    CTWork_WaitIcon* work = nullptr;
    if (const HRESULT hr = GetTaskWork(node, &work); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    work->SetPosition(x, y);
    return S_OK;
}

}  // namespace talvenia::engine
