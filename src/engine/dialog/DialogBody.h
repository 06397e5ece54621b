#pragma once
// What the query and the message dialog share beyond their pictures: the
// body's eight states (idle, start, opening, opened, waiting, close start,
// closing, closed) with the 150 ms animation and the input layer, the task
// functions, and the two wrappers (a child task, and a new root over a
// capture of the screen) that create the body and consume the
// confirmation once it has gone.
#include <cstdint>

#include "engine/dialog/DialogParts.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::engine {

namespace GsUIF {
class CItem;
}  // namespace GsUIF

class CDialogBody : public ITaskWork {
public:
    static constexpr std::uint32_t kStateCount = 8;
    // Status bit: the input layer is pushed.
    static constexpr std::uint32_t kOpened = 0x2;

    ~CDialogBody() override;
    HRESULT SetState(std::uint32_t index);
    HRESULT Step(std::uint32_t dt);
    // Inside a scene with the default states; a failing BeginScene is
    // reported and the frame's drawing skipped.
    HRESULT Draw();

    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetStatus() const { return status_; }
    const dialogparts::SFade& GetFade() const { return fade_; }
    GsUIF::CItem* GetPanel() const { return panel_; }

protected:
    // The input layer popped and the items destroyed; the dialogs call it
    // from their destructors, while what the items' notices reach still lives.
    void ReleaseItems();
    HRESULT PushLayer();
    void PopLayer();
    // The end of the opening (after the panel was enabled) and each frame
    // of waiting.
    virtual void OnOpened() {}
    virtual HRESULT OnWaiting() = 0;
    // HR_NOT_READY before the frames and texts are set.
    virtual HRESULT DrawContents() = 0;

    CTaskInfo* node_ = nullptr;
    std::uint32_t state_ = 0;
    std::uint32_t status_ = 0;
    dialogparts::SFade fade_;
    GsUIF::CItem* panel_ = nullptr;

private:
    using StateFunc = HRESULT (CDialogBody::*)(std::uint32_t dt);
    static const StateFunc kStates[kStateCount];
    HRESULT StateIdle(std::uint32_t dt);
    HRESULT StateStart(std::uint32_t dt);
    HRESULT StateOpening(std::uint32_t dt);
    HRESULT StateOpened(std::uint32_t dt);
    HRESULT StateWaiting(std::uint32_t dt);
    HRESULT StateCloseStart(std::uint32_t dt);
    HRESULT StateClosing(std::uint32_t dt);
    HRESULT StateClosed(std::uint32_t dt);
};

TaskResult DialogBodyMove(CTaskInfo* task);
TaskResult DialogBodyDraw(CTaskInfo* task);

// A body T under parent into slot, set up from p (T::Setup(node, p)); a
// failed set-up disables the node and is returned.
template <class T, class P>
HRESULT CreateDialogBody(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t movePriority,
                         std::uint32_t drawPriority, const P& p) {
    CTaskInfo* node = nullptr;
    T* work = dialogparts::CreateTaskWithWork<T>(slot, ReleaseWorkCallback, &node);
    if (work == nullptr)
        return E_FAIL;
    node->SetMovePriority(movePriority);
    node->SetDrawPriority(drawPriority);
    node->SetMoveFunc(DialogBodyMove, nullptr);
    node->SetDrawFunc(DialogBodyDraw, nullptr);
    LinkTask(parent, node);
    if (const HRESULT hr = work->Setup(node, p); Failed(hr)) {
        (void)node->Disable();  // the parent's answer does not matter
        return ReportFailedCall(SRCLOC, hr);
    }
    return S_OK;
}

// The child-task wrapper: the body in its first frame, then, once the body
// has gone, the confirmation consumed and the wrapper ended.
class CDialogEsWrapper : public ITaskWork {
public:
    ~CDialogEsWrapper() override;
    virtual HRESULT CreateBody(CTaskInfo* task) = 0;
    bool started = false;
    CTaskInfo* body = nullptr;
    std::int32_t checkState = 0;
    std::uint32_t confirmKind = 0;
};
TaskResult DialogEsMove(CTaskInfo* task);
// The node of a new wrapper with its priorities, enabled, under parent.
void StartDialogEs(CTaskInfo* node, CTaskInfo* parent, std::uint32_t movePriority,
                   std::uint32_t drawPriority);

// The root wrapper, one step a frame: the captured screen shown, the body
// made, one frame's wait, then once the body has gone the confirmation
// consumed, and one frame later the wrapper ended.
class CDialogInterWrapper : public ITaskWork {
public:
    ~CDialogInterWrapper() override;
    virtual HRESULT CreateBody(CTaskInfo* task) = 0;
    virtual void OnBodyGone() {}
    CTaskInfo* body = nullptr;
    CTaskInfo* background = nullptr;
    std::int32_t checkState = 0;
    std::uint32_t confirmKind = 0;
    dialogparts::CScreenCapture capture;
    std::uint32_t step = 0;
};
TaskResult DialogInterMove(CTaskInfo* task);
// The unlinked node of w becomes the pending root with the capture asked
// for; the node is released on failure.
HRESULT StartDialogInter(CTaskInfo* node, CDialogInterWrapper* w);

}  // namespace talvenia::engine
