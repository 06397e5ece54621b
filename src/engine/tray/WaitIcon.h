#pragma once
// The wait icon of the message window: a task that animates one strip of
// frames cut from a window-skin image and draws it at the position the story
// part gives. Which icon, where and when are the story part's choice.
// Main thread only.
#include <cstdint>

#include "engine/advwindow/SkinDatabase.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CVTexture;

namespace AdvWindow {
class CSkinVTextureList;
}  // namespace AdvWindow

class CTWork_WaitIcon : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_WaitIcon"; }

    HRESULT Init(CTaskInfo* node);
    // Takes the record and its skin image; re-applying the same icon (only
    // the frame time may differ) keeps the running animation.
    HRESULT SetIconParams(const AdvWindow::SSkinWaitIcon* record,
                          AdvWindow::CSkinVTextureList* skin);
    void SetPosition(std::int32_t x, std::int32_t y) {
        x_ = x;
        y_ = y;
    }
    // At most one frame step a call; the rest of the time carries over.
    void Animate(std::uint32_t ms);
    HRESULT Draw();

    std::uint32_t GetFrame() const { return frame_; }
    const AdvWindow::SSkinWaitIcon& Rec() const { return record_; }
    std::int32_t X() const { return x_; }
    std::int32_t Y() const { return y_; }
    std::uint32_t GetElapsed() const { return elapsed_; }

private:
    AdvWindow::SSkinWaitIcon record_{};
    std::uint32_t elapsed_ = 0;
    std::uint32_t frame_ = 0;
    std::int32_t x_ = 0, y_ = 0;
    CVTexture* texture_ = nullptr;
    std::uint16_t alpha_ = 256;  // clamped: opaque
    CTaskInfo* node_ = nullptr;
};

// priorities: {move, draw}.
HRESULT CreateWaitIcon(CTaskInfo** slot, CTaskInfo* parent, const std::uint32_t* priorities);
HRESULT SetWaitIcon(CTaskInfo* node, const AdvWindow::SSkinWaitIcon* record,
                    AdvWindow::CSkinVTextureList* skin, std::int32_t x, std::int32_t y);
HRESULT MoveWaitIcon(CTaskInfo* node, std::int32_t x, std::int32_t y);

TaskResult WaitIconMove(CTaskInfo* task);
TaskResult WaitIconDraw(CTaskInfo* task);

}  // namespace talvenia::engine
