#pragma once
// Owns the task tree and runs it, one frame per RunFrame: input to the
// widgets, the move pass in tree order, the draw pass in draw-priority order
// (drawn again after a device loss), captures, the release of ended tasks
// (children first) and the switch of root tasks. Main thread only; the task
// utility functions check the thread before they reach it.
//
// The root ring holds the root and the top-level tasks in move-priority
// order; each node's child ring its children in link order; the draw ring,
// headed by the root's draw link, every linked task with a draw function.
#include <cstdint>
#include <vector>

#include "engine/task/TaskInfo.h"
#include "engine/task/TaskServices.h"

namespace talvenia::engine {

class CTaskController {
public:
    static constexpr std::uint32_t kRepeatLimit = 3000;
    static constexpr std::uint32_t kRecoverPolls = 100;
    static constexpr std::uint32_t kRecoverPollMs = 500;
    // What a draw gives back when the device is still lost after the polls.
    static constexpr HRESULT kDeviceStillLost = S_FALSE;

    CTaskController() = default;
    virtual ~CTaskController();
    CTaskController(const CTaskController&) = delete;
    CTaskController& operator=(const CTaskController&) = delete;

    // Releases everything, then creates the default root task
    // "DefaultRootTask" (move enabled, priority 0) and the frame's area set.
    bool Init(ITaskInput* input, ITaskDevice* device);
    // One frame; false when the program is to end. A device lost in the
    // draw is restored and the frame drawn again; one still lost after 100
    // polls 500 ms apart ends the frame's drawing (the frame goes on, true).
    bool RunFrame();
    void Clear();

    // Links child under parent (null: as a top-level task). The child is
    // moved from the next frame on; it is drawn from this one.
    [[nodiscard]] bool LinkTask(CTaskInfo* parent, CTaskInfo* child);
    [[nodiscard]] bool ChangeDrawPriority(CTaskInfo* node, std::uint32_t priority);
    HRESULT SendRootMessage(std::uintptr_t value);
    // 1 without a root, 0 on success, otherwise the first failure.
    HRESULT Broadcast(std::uint32_t code, void* argument);
    bool OnDeviceLost();
    bool OnDeviceReset();
    void InrTaskRelease(CTaskInfo* node);

    HRESULT AddCaptureTarget(CVTexture* texture, CEsMosaicArea* areas);
    HRESULT AddCaptureSurface(CSurface* surface, CEsMosaicArea* areas);
    HRESULT RemoveCaptureTarget(CVTexture* texture);
    HRESULT SetDrawMode(std::uint32_t mode);

    CTaskInfo* GetRootTask() const { return root_; }
    CTaskInfo* GetPendingRootTask() const { return pending_; }
    // Makes node the root pushed at the end of the frame; returns the
    // previous pending root.
    CTaskInfo* RequestRootTask(CTaskInfo* node);
    CTaskInfo* GetMessageTarget() const { return messageTarget_; }
    std::uint32_t GetRootStackDepth() const { return depth_; }
    std::uint32_t GetDrawMode() const { return drawMode_; }
    CEsMosaicArea* GetAreaSet() const { return areas_; }
    void MarkFrame(bool on) { frameMark_ = on; }
    bool GetFrameMark() const { return frameMark_; }

private:
    template <class T>
    struct Capture {
        T* object;
        CEsMosaicArea* areas;
    };

    bool MovePass();
    bool MoveNode(CTaskInfo* node, std::uint32_t number);
    bool DrawPass();
    HRESULT DrawAndCapture(std::uint32_t mode, const std::vector<Capture<CVTexture>>& targets,
                           const std::vector<Capture<CSurface>>& surfaces);
    void ReleasePass();
    void ReleaseDescendants(CTaskInfo* node, bool all);
    void ReleaseSubtree(CTaskInfo* node);
    bool RootPop();
    void RootPush();
    void LinkWithDrawLinks(CTaskInfo* node);
    void InsertSubtreeDrawLinks(CTaskInfo* node);
    std::vector<CTaskInfo*> TakeTopLevel(std::vector<CTaskInfo*>* suspended);
    void LinkResidents(std::vector<CTaskInfo*>& residents);
    HRESULT NotifyDescendants(CTaskInfo* node, std::uint32_t code, void* argument);
    bool DeviceWalk(bool lost);
    bool DeviceSubtree(CTaskInfo* node, bool lost);

    CTaskInfo* root_ = nullptr;
    std::vector<CTaskInfo*> stack_;
    std::uint32_t depth_ = 0;
    CTaskInfo* pending_ = nullptr;
    CTaskInfo* messageTarget_ = nullptr;
    ITaskInput* input_ = nullptr;
    ITaskDevice* device_ = nullptr;
    bool frameMark_ = false;
    std::uint32_t drawMode_ = 0;
    CEsMosaicArea* areas_ = nullptr;
    std::vector<Capture<CVTexture>> targets_;
    std::vector<Capture<CSurface>> surfaces_;
};

}  // namespace talvenia::engine
