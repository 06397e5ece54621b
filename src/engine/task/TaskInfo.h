#pragma once
// A node of the task tree. Its own base link is the move link (its place in
// the parent's child ring, or in the root ring for a top-level node); a second
// link sits in the root's draw ring. The node does not own its work: the
// release callback frees it. A linked node is never deleted directly; the
// controller unlinks and releases it at the end of the frame it ended in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/task/BasicTask.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"

namespace talvenia::engine {

using TaskNotifyFunc = HRESULT (*)(CTaskInfo* task, std::uint32_t code, void* argument);
using TaskDeviceFunc = bool (*)(CTaskInfo* task);

// Task message codes.
struct TaskMessage {
    static constexpr std::uint32_t MoveState = 1;       // to itself: 0 or 1
    static constexpr std::uint32_t DrawState = 2;       // to itself: 0 or 1
    static constexpr std::uint32_t ChildReleased = 3;   // to the parent: the child
    static constexpr std::uint32_t ChildMoveState = 4;  // to the parent: the child
    static constexpr std::uint32_t ChildDrawState = 5;  // to the parent: the child
    static constexpr std::uint32_t WindowDestroying = 6;
    static constexpr std::uint32_t SettingsApplied = 7;
    static constexpr std::uint32_t ChildReport = 13;  // a TaskReport
};

// The argument of message 13: a child's report to its parent.
struct TaskReport {
    CTaskInfo* sender;
    std::uint32_t kind;
    std::uintptr_t value;  // wide enough for the save context pointer
};

class CTaskInfo : public CBasicTask, public virtual CDebugHierarchy {
public:
    enum Flag : std::uint32_t {
        kMoveEnabled = 1u << 0,
        kDrawEnabled = 1u << 1,
        kSuspended = 1u << 2,
        kResident = 1u << 4,
        kJustLinked = 1u << 31,
    };

    CTaskInfo();
    ~CTaskInfo() override;

    void SetName(const char* name);
    const char* GetName() const { return name_ ? name_->c_str() : ""; }

    void SetMovePriority(std::uint32_t p) { priority = p; }
    std::uint32_t GetMovePriority() const { return priority; }
    void SetDrawPriority(std::uint32_t p) { drawLink_.priority = p; }
    std::uint32_t GetDrawPriority() const { return drawLink_.priority; }

    // The function becomes func, or the queued next function when func is
    // null; then next is queued. A step hands over with (null, following).
    void SetMoveFunc(TaskFunc func, TaskFunc next);
    void SetDrawFunc(TaskFunc func, TaskFunc next);
    TaskFunc GetMoveFunc() const { return function; }
    TaskFunc GetNextMoveFunc() const { return nextFunction; }
    TaskFunc GetDrawFunc() const { return drawLink_.function; }
    TaskFunc GetNextDrawFunc() const { return drawLink_.nextFunction; }

    // Null installs the defaults (0, true, true).
    void SetNotifyFunc(TaskNotifyFunc func);
    void SetLostDeviceFunc(TaskDeviceFunc func);
    void SetResetDeviceFunc(TaskDeviceFunc func);
    void SetReleaseCallback(TaskFunc func) { release_ = func; }
    TaskFunc GetReleaseCallback() const { return release_; }

    ITaskWork* GetWork() const { return work_; }
    void SetWork(ITaskWork* work) {
        work_ = work;
        workBegin_ = 0;
        workSize_ = 0;
    }
    // The bytes the work object spans; a release that destroys the work
    // forgets the owner slots of descendants that lay inside it.
    void SetWorkExtent(const void* begin, std::size_t size) {
        workBegin_ = reinterpret_cast<std::uintptr_t>(begin);
        workSize_ = size;
    }

    std::uint32_t Flags() const { return flags_; }
    bool IsMoveEnabled() const { return flags_ & kMoveEnabled; }
    bool IsDrawEnabled() const { return flags_ & kDrawEnabled; }
    bool IsSuspended() const { return flags_ & kSuspended; }
    bool IsResident() const { return flags_ & kResident; }
    bool IsJustLinked() const { return flags_ & kJustLinked; }
    // SetFlagBit2 and ClearFlagBit2: while bit 2 is set the node neither
    // moves nor draws; its children go on.
    void Suspend() { flags_ |= kSuspended; }
    void Resume() { flags_ &= ~kSuspended; }
    void SetResident() { flags_ |= kResident; }
    void SetJustLinked(bool on);

    // Each returns the parent's answer to the state message (0 without one).
    HRESULT Enable();
    HRESULT EnableMove();
    HRESULT DisableDraw();
    // Clears every flag, resident and suspended included.
    HRESULT Disable();

    HRESULT Notify(std::uint32_t code, void* argument);
    HRESULT NotifyParent(std::uint32_t code, void* argument);
    bool CallLostDevice() { return lostDevice_(this); }
    bool CallResetDevice() { return resetDevice_(this); }

    TaskResult CallMove();
    TaskResult CallDraw();
    // Message 3 to the parent, then the release callback (run once).
    void Release();

    void SetOwnerSlot(CTaskInfo** slot) { ownerSlot_ = slot; }
    CTaskInfo** GetOwnerSlot() const { return ownerSlot_; }
    void ClearOwnerSlot();
    // Forgets, without writing through them, the owner slots of every live
    // node that lie in [begin, begin + size): memory that is gone.
    static void ForgetSlotsWithin(std::uintptr_t begin, std::size_t size);
    void SetSlotIndex(std::int32_t index) { slotIndex_ = index; }
    std::int32_t GetSlotIndex() const { return slotIndex_; }

    CTaskInfo* GetParent() const { return parent_; }
    // Appends child to the child ring. Refused for null, a child that has a
    // parent, the node itself, a descendant or an ancestor.
    bool AddChild(CTaskInfo* child);
    bool HasDescendant(const CTaskInfo* node, bool deep) const;
    bool HasAncestor(const CTaskInfo* node) const;
    // Child-ring access: children run from FirstChild() to ChildEnd().
    CChain* FirstChild() { return children_.NextInRing(); }
    CChain* ChildEnd() { return &children_; }
    static CTaskInfo* FromMoveLink(CChain* link) {
        return static_cast<CTaskInfo*>(static_cast<CBasicTask*>(link));
    }
    static CTaskInfo* FromDrawLink(CChain* link) {
        return reinterpret_cast<CTaskInfo*>(link->Value());
    }

    CBasicTask& DrawLink() { return drawLink_; }
    // Takes both links out of their rings and forgets the parent; the
    // subtree stays attached.
    void Detach();

    static void ReportNullTask(const CSourceLocation& where, const CTaskInfo* node);

private:
    std::unique_ptr<std::string> name_;
    CBasicTask drawLink_;
    TaskFunc release_ = nullptr;
    CTaskInfo* parent_ = nullptr;
    CChain children_;
    std::uint32_t flags_ = 0;
    ITaskWork* work_ = nullptr;
    std::uintptr_t workBegin_ = 0;
    std::size_t workSize_ = 0;
    TaskDeviceFunc lostDevice_;
    TaskDeviceFunc resetDevice_;
    TaskNotifyFunc notify_;
    CTaskInfo** ownerSlot_ = nullptr;
    std::int32_t slotIndex_ = -1;
    // Every live node, so the slots a destroyed work held can be forgotten
    // wherever in the tree (or outside it) their nodes are.
    CTaskInfo* livePrev_ = nullptr;
    CTaskInfo* liveNext_ = nullptr;
};

}  // namespace talvenia::engine
