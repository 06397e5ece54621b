#pragma once
// The screen fade: a task that covers the 800x600 screen with one colour
// whose opacity runs linearly from transparent to opaque (out) or back (in)
// over its time, then holds the final opacity until its owner removes it.
#include <cstdint>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"

namespace talvenia::engine {

class CTWrok_Fade : public ITaskWork {
public:
    const char* GetClassName() const override { return "CTWork_Fade"; }

    // Time 0 becomes 1 ms, above 30000 becomes 30000; installs the fade's
    // functions and priorities and enables the task.
    HRESULT Setup(CTaskInfo* task, std::uint32_t time, std::uint32_t colour, std::uint32_t fadeIn,
                  std::uint32_t mode, std::uint32_t movePriority, std::uint32_t drawPriority);
    // Advances by ms unless paused.
    HRESULT Step(std::uint32_t ms);
    HRESULT Draw() const;

    std::uint8_t GetOpacity() const { return opacity_; }
    std::uint32_t GetTime() const { return time_; }
    std::uint32_t GetElapsed() const { return elapsed_; }
    std::uint32_t GetMode() const { return mode_; }
    void SetPaused(bool paused) { paused_ = paused ? 1 : 0; }

private:
    CTaskInfo* task_ = nullptr;
    std::uint32_t time_ = 0;
    std::uint32_t colour_ = 0;
    std::int32_t startOpacity_ = 0;
    std::int32_t change_ = 0;
    std::uint32_t mode_ = 0;
    std::uint32_t elapsed_ = 0;
    std::uint8_t opacity_ = 0;
    std::uint8_t paused_ = 0;
};

// Modes are blend indexes 0..6; 4 and 5, which have no fill, draw as 0 (with
// a warning here). Mode 7 or above: E_INVALIDARG and nothing created. The
// slot is created or reused; a fade already in it is not looked at.
HRESULT CreateFadeTask(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t time,
                       std::uint32_t colour, std::uint32_t fadeIn, std::uint32_t mode,
                       std::uint32_t movePriority, std::uint32_t drawPriority);
// True while the fade has not reached its time; false for a null task or a
// task that is no fade.
bool IsFadeTaskRunning(CTaskInfo* task);
// S_FALSE for a null task.
HRESULT SetFadePaused(CTaskInfo* task, std::uint32_t paused);

}  // namespace talvenia::engine
