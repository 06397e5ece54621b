/*
 * Keeps a task node's callbacks, flags, owner slot and place in the tree in step. The setters fill
 * the function pointers that CallMove, CallDraw and Release run later; a flag change goes to the
 * node's own notify function first, then to its parent's. Release runs the callback that frees the
 * work, then drops the owner slots that lay inside it. For that, the constructor and destructor
 * keep each node in one process-wide list under a lock; the rest of a node's state has no lock.
 */
#include "engine/task/TaskInfo.h"

#include <mutex>

#include "engine/task/TaskServices.h"
#include "lib/report/Report.h"

namespace talvenia::engine {

namespace {

HRESULT DefaultNotify(CTaskInfo*, std::uint32_t, void*) {
    return S_OK;
}
bool DefaultDeviceFunc(CTaskInfo*) {
    return true;
}
void* StateArgument(std::uintptr_t on) {
    return reinterpret_cast<void*>(on);
}

// Head of the list threaded through livePrev_ and liveNext_. Hold LiveNodesLock while reading or
// changing it or those links.
CTaskInfo*& LiveNodes() {
    static CTaskInfo* first = nullptr;
    return first;
}
std::mutex& LiveNodesLock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

bool ITaskWorkAlloc::IsValid(ITaskWork* work) {
    if (work)
        return true;
    Report(SRCLOC, ReportLevel::Error, "error : hr=0x%08x", static_cast<unsigned>(E_POINTER));
    return false;
}

// The draw link is a member, not a base, so it carries the node's address as its value;
// FromDrawLink gets from a draw ring entry back to the node that way.
CTaskInfo::CTaskInfo()
    : drawLink_(reinterpret_cast<std::uintptr_t>(this)),
      lostDevice_(DefaultDeviceFunc),
      resetDevice_(DefaultDeviceFunc),
      notify_(DefaultNotify) {
    const std::lock_guard lock(LiveNodesLock());
    liveNext_ = LiveNodes();
    if (liveNext_)
        liveNext_->livePrev_ = this;
    LiveNodes() = this;
}

CTaskInfo::~CTaskInfo() {
    ClearOwnerSlot();
    const std::lock_guard lock(LiveNodesLock());
    if (livePrev_)
        livePrev_->liveNext_ = liveNext_;
    else
        LiveNodes() = liveNext_;
    if (liveNext_)
        liveNext_->livePrev_ = livePrev_;
}

void CTaskInfo::SetName(const char* name) {
    if (name) {
        if (!name_)
            name_ = std::make_unique<std::string>();
        *name_ = name;
    } else {
        name_.reset();
    }
    SetDebugName(GetName());
}

void CTaskInfo::SetMoveFunc(TaskFunc func, TaskFunc next) {
    // Reads the queued function before the next line overwrites it. With A running and B queued,
    // (null, C) makes B current and queues C; (null, null) twice makes B current, then leaves no
    // function, which CallMove treats as fatal.
    function = func ? func : nextFunction;
    nextFunction = next;
}

void CTaskInfo::SetDrawFunc(TaskFunc func, TaskFunc next) {
    drawLink_.function = func ? func : drawLink_.nextFunction;
    drawLink_.nextFunction = next;
}

void CTaskInfo::SetNotifyFunc(TaskNotifyFunc func) {
    notify_ = func ? func : DefaultNotify;
}

void CTaskInfo::SetLostDeviceFunc(TaskDeviceFunc func) {
    lostDevice_ = func ? func : DefaultDeviceFunc;
}

void CTaskInfo::SetResetDeviceFunc(TaskDeviceFunc func) {
    resetDevice_ = func ? func : DefaultDeviceFunc;
}

void CTaskInfo::SetJustLinked(bool on) {
    if (on)
        flags_ |= kJustLinked;
    else
        flags_ &= ~kJustLinked;
}

HRESULT CTaskInfo::Enable() {
    // The flags change before the messages go out, so a callback already sees the new state. Both
    // flags rise here, but only the draw messages are sent.
    flags_ |= kMoveEnabled | kDrawEnabled;
    // The node's own answer to a state message is not examined: only the
    // parent's is handed back.
    (void)Notify(TaskMessage::DrawState, StateArgument(1));
    return NotifyParent(TaskMessage::ChildDrawState, this);
}

HRESULT CTaskInfo::EnableMove() {
    flags_ |= kMoveEnabled;
    (void)Notify(TaskMessage::MoveState, StateArgument(1));  // not examined, as above
    return NotifyParent(TaskMessage::ChildMoveState, this);
}

HRESULT CTaskInfo::DisableDraw() {
    flags_ &= ~kDrawEnabled;
    (void)Notify(TaskMessage::DrawState, StateArgument(0));  // not examined, as above
    return NotifyParent(TaskMessage::ChildDrawState, this);
}

HRESULT CTaskInfo::Disable() {
    // The draw flag falls too, but only the move messages are sent.
    flags_ = 0;
    (void)Notify(TaskMessage::MoveState, StateArgument(0));  // not examined, as above
    return NotifyParent(TaskMessage::ChildMoveState, this);
}

HRESULT CTaskInfo::Notify(std::uint32_t code, void* argument) {
    return notify_(this, code, argument);
}

HRESULT CTaskInfo::NotifyParent(std::uint32_t code, void* argument) {
    return parent_ ? parent_->Notify(code, argument) : S_OK;
}

TaskResult CTaskInfo::CallMove() {
    if (function)
        return Call(this);
    ReportNullTask(SRCLOC, this);
    TaskAppHooks().ReportFatalHr(SRCLOC, E_FAIL);
    return TaskResult::Error;
}

TaskResult CTaskInfo::CallDraw() {
    if (drawLink_.function)
        return drawLink_.Call(this);
    ReportNullTask(SRCLOC, this);
    TaskAppHooks().ReportFatalHr(SRCLOC, E_FAIL);
    return TaskResult::Error;
}

void CTaskInfo::Release() {
    if (parent_)
        (void)NotifyParent(TaskMessage::ChildReleased, this);  // a release cannot be refused
    // The parent has been told by now, so a second Release without a new callback repeats that
    // message before it stops here.
    if (!release_) {
        ReportNullTask(SRCLOC, this);
        return;
    }
    // Cleared before the call, so a callback may install a successor.
    const TaskFunc callback = release_;
    release_ = nullptr;
    // SetWork resets the extent to 0, so the range is copied before the callback can call it.
    const ITaskWork* work = work_;
    const std::uintptr_t begin = workBegin_;
    const std::size_t size = workSize_;
    callback(this);
    // Children's slots often live in the parent's work: once the work is
    // destroyed, clearing them when the children end would write freed memory.
    if (size != 0 && work_ != work)
        ForgetSlotsWithin(begin, size);
}

void CTaskInfo::ForgetSlotsWithin(std::uintptr_t begin, std::size_t size) {
    const std::lock_guard lock(LiveNodesLock());
    for (CTaskInfo* n = LiveNodes(); n != nullptr; n = n->liveNext_) {
        const auto slot = reinterpret_cast<std::uintptr_t>(n->ownerSlot_);
        // The subtraction is unsigned, so one comparison checks both ends. With begin 0x1000 and
        // size 0x40, slot 0x1038 gives 0x38 and is inside, 0x1040 gives 0x40 and is outside, and
        // 0x0FF8 wraps to a huge value and is outside.
        if (n->ownerSlot_ && slot - begin < size)
            n->ownerSlot_ = nullptr;
    }
}

void CTaskInfo::ClearOwnerSlot() {
    if (ownerSlot_) {
        *ownerSlot_ = nullptr;
        ownerSlot_ = nullptr;
    }
}

bool CTaskInfo::AddChild(CTaskInfo* child) {
    // Taking an ancestor as a child would close the parent chain into a loop, and the recursive
    // walks below would not end.
    if (!child || child->parent_ || child == this || HasDescendant(child, true) ||
        HasAncestor(child))
        return false;
    children_.InsertRingNode(child, true);
    child->parent_ = this;
    return true;
}

bool CTaskInfo::HasDescendant(const CTaskInfo* node, bool deep) const {
    for (const CChain* c = children_.NextInRing(); c != &children_; c = c->NextInRing()) {
        const CTaskInfo* child = FromMoveLink(const_cast<CChain*>(c));
        if (child == node || (deep && child->HasDescendant(node, true)))
            return true;
    }
    return false;
}

bool CTaskInfo::HasAncestor(const CTaskInfo* node) const {
    if (!parent_ || node == this)
        return false;
    if (parent_ == node)
        return true;
    return parent_->HasAncestor(node);
}

void CTaskInfo::Detach() {
    // Takes out this node's draw link only; the descendants' draw links stay in the ring they are
    // in.
    drawLink_.Unlink();
    Unlink();
    parent_ = nullptr;
}

void CTaskInfo::ReportNullTask(const CSourceLocation& where, const CTaskInfo* node) {
    Report(where, ReportLevel::Error, "null ptr : Name=\"%s\", MvPrio=%u, DrPrio=%u",
           node->GetName(), node->GetMovePriority(), node->GetDrawPriority());
}

}  // namespace talvenia::engine
