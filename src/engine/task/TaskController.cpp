/*
 * Runs a tree of tasks frame by frame: input, move functions, drawing with its captures, then the
 * release of ended tasks and the change of the root. Top-level tasks share a ring headed by the
 * root and sorted by move priority, and tasks that draw are also linked in one flat ring headed by
 * the root's draw link. Ending a task merely marks it; the object is deleted later in the frame,
 * so the passes before that can still walk over it. A new root suspends the old one with its
 * top-level tasks on a stack, and the end of the new root brings them back.
 */
#include "engine/task/TaskController.h"

#include <algorithm>
#include <cinttypes>

#include "engine/task/TaskUtility.h"
#include "lib/report/ReportBox.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"
#include "lib/base/ScreenSize.h"

namespace talvenia::engine {

namespace {

// Exit codes for SetExitError: the first for a task that keeps asking to be repeated, the second
// for a move or draw function that gives an unexpected result.
constexpr std::uint32_t kExitRepeatLimit = 1;
constexpr std::uint32_t kExitTaskFailed = 15;
constexpr std::uint32_t kAreaCount = 100;

// Calls f for every child of node, reading each successor after the child
// was handled; stops at the first false.
template <class F>
bool ForEachChild(CTaskInfo* node, F f) {
    for (CChain* c = node->FirstChild(); c != node->ChildEnd(); c = c->NextInRing()) {
        if (!f(CTaskInfo::FromMoveLink(c)))
            return false;
    }
    return true;
}

// The sort is stable, so residents of equal priority keep their ring order when they are linked
// again.
void SortByMovePriority(std::vector<CTaskInfo*>& tasks) {
    std::stable_sort(tasks.begin(), tasks.end(), [](const CTaskInfo* a, const CTaskInfo* b) {
        return a->GetMovePriority() < b->GetMovePriority();
    });
}

}  // namespace

CTaskController::~CTaskController() {
    Clear();
}

// An earlier tree is thrown away first, even when the arguments are then refused. The members are
// set after both allocations have succeeded, so a failure leaves the controller empty. The input
// and device objects are not owned, and the device must outlive the controller because Clear gives
// the area set back to it.
bool CTaskController::Init(ITaskInput* input, ITaskDevice* device) {
    Clear();
    if (!input || !device) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    auto* root = new (std::nothrow) CTaskInfo;
    if (!root) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    root->SetName("DefaultRootTask");
    CEsMosaicArea* areas =
        device->CreateAreaSet(kAreaCount, kVirtualScreenWidth, kVirtualScreenHeight);
    if (!areas) {
        delete root;
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    (void)root->EnableMove();  // the state changes either way
    root->SetMovePriority(0);
    root->SetReleaseCallback(ForgetWork);
    root_ = root;
    messageTarget_ = root;
    areas_ = areas;
    input_ = input;
    device_ = device;
    return true;
}

// ---- the frame ------------------------------------------------------------

bool CTaskController::RunFrame() {
    // The order matters: tasks ended by the move pass leave the draw ring before drawing and are
    // deleted after it, and the root changes last, when no pass is walking the rings. False means
    // the main loop should not go on: an error, a task that asked to exit, or the end of the last
    // root.
    if (!root_) {
        TaskAppHooks().ReportFatalHr(SRCLOC, HR_NOT_READY);
        return false;
    }
    frameMark_ = false;
    input_->FeedInput();
    if (!MovePass())
        return false;
    // A device that stays lost ends the frame's drawing; the rest of the
    // frame goes on, and the frame step skips frames until it is back.
    HRESULT hr = S_OK;
    // Surface captures get a drawing pass of their own in mode 2, ahead of the normal one in mode
    // 0. The list is emptied before the result is looked at, so a request lasts for one frame even
    // if it failed.
    if (!surfaces_.empty()) {
        hr = DrawAndCapture(2, {}, surfaces_);
        surfaces_.clear();
        if (Failed(hr)) {
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return false;
        }
    }
    if (hr != kDeviceStillLost) {
        hr = DrawAndCapture(0, targets_, {});
        if (Failed(hr)) {
            targets_.clear();
            TaskAppHooks().ReportFatalHr(SRCLOC, hr);
            return false;
        }
    }
    targets_.clear();
    if (device_->IsTemporaryReleasePending()) {
        const HRESULT released = device_->ProcessTemporaryReleases();
        if (Failed(released)) {
            TaskAppHooks().ReportFatalHr(SRCLOC, released);
            return false;
        }
    }
    // Deletes ended tasks but leaves an ended root to RootPop. The pop comes before the push, so a
    // root requested in the same frame is stacked on the restored root and not on the ended one.
    ReleasePass();
    if (!RootPop())
        return false;
    RootPush();
    // Tasks linked in this frame move from the next one on.
    CChain* c = root_;
    do {
        CTaskInfo* t = CTaskInfo::FromMoveLink(c);
        t->SetJustLinked(false);
        struct Mark {
            static bool Clear(CTaskInfo* n) {
                n->SetJustLinked(false);
                return ForEachChild(n, Clear);
            }
        };
        ForEachChild(t, Mark::Clear);
        c = c->NextInRing();
    } while (c != root_);
    return true;
}

// Visits the top-level tasks in ring order, starting with the root. The number is a task's
// position in that walk and is used in the error report for endless repeats.
bool CTaskController::MovePass() {
    std::uint32_t number = 0;
    CChain* c = root_;
    do {
        CTaskInfo* node = CTaskInfo::FromMoveLink(c);
        CChain* remembered = c->NextInRing();
        if (!MoveNode(node, number))
            return false;
        // The root's move function may have linked top-level tasks.
        c = node == root_ ? root_->NextInRing() : remembered;
        ++number;
    } while (c != root_);
    return true;
}

// Calls a node before its children. A node that was just linked or is suspended is not called
// itself, but the walk still goes down to its children.
bool CTaskController::MoveNode(CTaskInfo* node, std::uint32_t number) {
    if (!node->IsJustLinked() && node->IsMoveEnabled() && !node->IsSuspended()) {
        std::uint32_t repeats = 0;
        for (;;) {
            const TaskResult r = node->CallMove();
            if (r == TaskResult::Continue)
                break;
            // Repeat calls the same function again within this frame, unless the call ended or
            // suspended its own node.
            if (r == TaskResult::Repeat) {
                if (!node->IsMoveEnabled() || node->IsSuspended())
                    break;
                // The counter is raised before the comparison, so with a limit of 3 the third
                // Repeat in a row stops the run.
                if (++repeats >= kRepeatLimit) {
                    Report(SRCLOC, ReportLevel::Error,
                           text::Cp932("過剰な繰り返し実行が発生しました。\nCount=%u\nName=\"%s\"\n"
                                       "Continue=%u\n"),
                           number, node->GetName(), repeats);
                    TaskAppHooks().SetExitError(SRCLOC, kExitRepeatLimit);
                    return false;
                }
                continue;
            }
            // Exit is the orderly way out and sets no exit error; a result not handled above
            // counts as a failed task.
            if (r == TaskResult::Exit)
                return false;
            TaskAppHooks().SetExitError(SRCLOC, kExitTaskFailed);
            return false;
        }
    }
    // An ended node takes its whole subtree with it, in this same pass.
    const bool ended = !node->IsMoveEnabled() && node != root_;
    if (ended) {
        node->DrawLink().Unlink();
        node->ClearOwnerSlot();
    }
    return ForEachChild(node, [&](CTaskInfo* child) {
        if (ended && child->IsMoveEnabled())
            (void)child->Disable();  // the state changes either way
        return MoveNode(child, number);
    });
}

bool CTaskController::DrawPass() {
    if (!device_->HasDevice()) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    const HRESULT prepared = device_->PrepareDraw();
    if (Failed(prepared)) {
        ReportHResultError(SRCLOC, prepared);
        return false;
    }
    // With other links in the ring, the walk starts behind the head and stops on reaching it. The
    // root's own draw function is therefore called only when its link is alone.
    CBasicTask* head = &root_->DrawLink();
    CChain* c = head->IsLinked() ? head->NextInRing() : head;
    do {
        CTaskInfo* node = CTaskInfo::FromDrawLink(c);
        CChain* next = c->NextInRing();
        if (node->IsDrawEnabled() && !node->IsSuspended()) {
            // Drawing has no repeat or exit: a result other than Continue fails the whole pass.
            if (!(node->CallDraw() == TaskResult::Continue)) {
                TaskAppHooks().SetExitError(SRCLOC, kExitTaskFailed);
                Report(SRCLOC, ReportLevel::Error, "error");
                return false;
            }
        }
        c = next;
    } while (c != head);
    return true;
}

// Draws the tree once and copies the picture to the given targets, starting over if the device was
// lost meanwhile. The result is S_OK, a failure, or kDeviceStillLost, which the frame treats as a
// reason to skip drawing and not as an error.
HRESULT CTaskController::DrawAndCapture(std::uint32_t mode,
                                        const std::vector<Capture<CVTexture>>& targets,
                                        const std::vector<Capture<CSurface>>& surfaces) {
    const std::uint32_t previous = drawMode_;
    HRESULT hr = SetDrawMode(mode);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Puts the previous draw mode back on each return below, so a capture pass cannot leave its
    // mode behind for later drawing.
    struct RestoreMode {
        std::uint32_t& mode;
        std::uint32_t value;
        ~RestoreMode() { mode = value; }
    } restore{drawMode_, previous};

    for (;;) {
        // Emptied for each attempt, since a redraw after a lost device would otherwise start with
        // the areas of the broken one.
        device_->ClearAreaSet(areas_);
        if (!DrawPass()) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return E_FAIL;
        }
        // A failing copy ends its list; the frame goes on.
        for (const Capture<CVTexture>& t : targets) {
            hr = device_->CaptureToTexture(t.object);
            if (Failed(hr)) {
                ReportHResultError(SRCLOC, hr);
                break;
            }
            if (t.areas)
                device_->CopyAreaSet(t.areas, areas_);
        }
        for (const Capture<CSurface>& s : surfaces) {
            hr = device_->CaptureToSurface(s.object);
            if (Failed(hr)) {
                ReportHResultError(SRCLOC, hr);
                break;
            }
            if (s.areas)
                device_->CopyAreaSet(s.areas, areas_);
        }
        // This overwrites the result of a failed copy, so copy errors are reported but not
        // returned to the frame.
        hr = device_->TestDeviceLost();
        if (Succeeded(hr))
            return S_OK;
        hr = device_->RecoverDevice(true);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        // Poll until the device is back, then draw the frame again. One that
        // is still lost after the polls is left to the next frames, so that
        // the window's events are handled meanwhile.
        for (std::uint32_t polls = 0;;) {
            if (!device_->IsDeviceLost()) {
                device_->ClearResetNotice();
                break;
            }
            // With a kRecoverPolls of 3, three polls try to recover and sleep, and a fourth that
            // still finds the device lost gives up.
            if (++polls > kRecoverPolls) {
                Report(SRCLOC, ReportLevel::Information, "%s",
                       text::Cp932("復旧の試行回数が規定値を超えました。"));
                return kDeviceStillLost;
            }
            hr = device_->RecoverDevice(true);
            if (Failed(hr)) {
                ReportHResultError(SRCLOC, hr);
                break;
            }
            device_->Sleep(kRecoverPollMs);
        }
    }
}

// ---- release --------------------------------------------------------------

void CTaskController::ReleasePass() {
    // An ended root loses its whole subtree here, while the root object itself stays for RootPop.
    ReleaseDescendants(root_, !root_->IsMoveEnabled());
    for (CChain* c = root_->NextInRing(); c != root_;) {
        // The successor is read first because the task may be deleted below.
        CChain* next = c->NextInRing();
        CTaskInfo* t = CTaskInfo::FromMoveLink(c);
        const bool ended = !t->IsMoveEnabled();
        ReleaseDescendants(t, ended);
        if (ended)
            InrTaskRelease(t);
        c = next;
    }
}

// Works from the leaves upwards, so a parent still exists while its children are released. Once a
// node has ended, all is true for everything below it, whatever state the children are in.
void CTaskController::ReleaseDescendants(CTaskInfo* node, bool all) {
    for (CChain* c = node->FirstChild(); c != node->ChildEnd();) {
        CChain* next = c->NextInRing();
        CTaskInfo* child = CTaskInfo::FromMoveLink(c);
        const bool childAll = all || !child->IsMoveEnabled();
        ReleaseDescendants(child, childAll);
        if (childAll)
            InrTaskRelease(child);
        c = next;
    }
}

void CTaskController::ReleaseSubtree(CTaskInfo* node) {
    ReleaseDescendants(node, true);
    InrTaskRelease(node);
}

// The one place where a task is deleted. The message target and the pending root are forgotten
// first, so neither can point to freed memory; root_ and the stack are left to the callers.
void CTaskController::InrTaskRelease(CTaskInfo* node) {
    if (node == messageTarget_)
        messageTarget_ = nullptr;
    if (node == pending_)
        pending_ = nullptr;
    node->Detach();
    node->Release();
    // Release should have freed the work by now. Work that remains is reported with the task's
    // name, and the task is deleted all the same.
    if (ITaskWork* work = node->GetWork()) {
        ReportBox(SRCLOC, nullptr, 0, nullptr,
                  text::Cp932("タスクワークが開放されていないようです。 : Addr=%08" PRIxPTR
                              " Name=\"%s\" Work=%08" PRIxPTR "\n"),
                  reinterpret_cast<std::uintptr_t>(node), node->GetName(),
                  reinterpret_cast<std::uintptr_t>(work));
    }
    delete node;
}

// ---- linking --------------------------------------------------------------

bool CTaskController::LinkTask(CTaskInfo* parent, CTaskInfo* child) {
    if (!child) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (!root_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // Taking the child out of its old place first lets a task that is already linked be moved to
    // another parent.
    child->Detach();
    (void)child->EnableMove();  // the state changes either way
    // The mark holds back the move function until the end of this frame. Drawing does not look at
    // it, so a new task can be drawn before its first move.
    child->SetJustLinked(true);
    if (parent) {
        if (!parent->AddChild(child)) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
    } else {
        root_->InsertSorted(child);
    }
    // The draw function has to be set before linking, because a task without one does not enter
    // the draw ring here.
    if (child->GetDrawFunc())
        root_->DrawLink().InsertSorted(&child->DrawLink());
    return true;
}

// InsertSorted takes the link out and sorts it in again, so the node ends up behind others of the
// same draw priority. A node outside the draw ring is refused.
bool CTaskController::ChangeDrawPriority(CTaskInfo* node, std::uint32_t priority) {
    if (!root_ || !node || !node->IsMoveEnabled() || !node->DrawLink().IsLinked())
        return false;
    node->SetDrawPriority(priority);
    root_->DrawLink().InsertSorted(&node->DrawLink());
    return true;
}

// Just notes the request; RootPush acts on it at the end of the frame. A second request in the
// same frame replaces the first, which is returned to the caller and not released here.
CTaskInfo* CTaskController::RequestRootTask(CTaskInfo* node) {
    CTaskInfo* previous = pending_;
    pending_ = node;
    return previous;
}

// Leaves out the node itself, which is why LinkWithDrawLinks links that one through LinkTask
// first.
void CTaskController::InsertSubtreeDrawLinks(CTaskInfo* node) {
    ForEachChild(node, [this](CTaskInfo* child) {
        if (child->GetDrawFunc())
            root_->DrawLink().InsertSorted(&child->DrawLink());
        InsertSubtreeDrawLinks(child);
        return true;
    });
}

void CTaskController::LinkWithDrawLinks(CTaskInfo* node) {
    LinkTask(nullptr, node);
    InsertSubtreeDrawLinks(node);
}

// Takes every top-level task but the root out of the root ring: residents
// come back sorted by move priority, the others go to suspended in ring order
// (or, without a list, are released with their subtrees).
std::vector<CTaskInfo*> CTaskController::TakeTopLevel(std::vector<CTaskInfo*>* suspended) {
    std::vector<CTaskInfo*> residents;
    for (CChain* c = root_->NextInRing(); c != root_;) {
        CChain* next = c->NextInRing();
        CTaskInfo* t = CTaskInfo::FromMoveLink(c);
        t->Unlink();
        if (t->IsResident())
            residents.push_back(t);
        else if (suspended)
            suspended->push_back(t);
        else
            ReleaseSubtree(t);
        c = next;
    }
    SortByMovePriority(residents);
    return residents;
}

void CTaskController::LinkResidents(std::vector<CTaskInfo*>& residents) {
    // Their subtrees' draw links move to the new draw ring with them.
    for (CTaskInfo* t : residents)
        LinkWithDrawLinks(t);
}

// Undoes one RootPush. A stack of null, A, B, old root is read from the back: the root first, then
// B and A, up to the null that closes the level.
bool CTaskController::RootPop() {
    if (root_->IsMoveEnabled())
        return true;
    // There is no root left to return to, so the frame reports the end of the run.
    if (depth_ == 0)
        return false;
    input_->LowerInputLayer();
    // Without a list to receive them, the ended root's other top-level tasks are deleted;
    // residents outlive it and are linked under the restored root.
    std::vector<CTaskInfo*> residents = TakeTopLevel(nullptr);
    ReleaseSubtree(root_);

    root_ = stack_.back();
    stack_.pop_back();
    root_->Detach();
    InsertSubtreeDrawLinks(root_);

    while (!stack_.empty()) {
        CTaskInfo* t = stack_.back();
        stack_.pop_back();
        if (!t)
            break;
        // A task that was ended while it lay on the stack is deleted now and not linked again.
        if (t->IsMoveEnabled())
            LinkWithDrawLinks(t);
        else
            ReleaseSubtree(t);
    }
    LinkResidents(residents);
    --depth_;
    TaskAppHooks().SkipNextFrameDelta();
    return true;
}

void CTaskController::RootPush() {
    if (!pending_)
        return;
    CTaskInfo* next = pending_;
    pending_ = nullptr;
    // Priority 0 is the lowest possible value, so the root stays at the head of both rings and no
    // task can sort in front of it.
    next->SetMovePriority(0);
    next->SetDrawPriority(0);
    // A requested root that is a top-level task leaves the ring first, so it
    // is not suspended with the others.
    next->Detach();
    // The null marks where this level starts. The suspended tasks follow it and the old root comes
    // last, the order RootPop relies on.
    stack_.push_back(nullptr);
    std::vector<CTaskInfo*> residents = TakeTopLevel(&stack_);
    stack_.push_back(root_);
    root_->Detach();
    root_ = next;
    (void)next->EnableMove();  // the state changes either way
    LinkResidents(residents);
    ++depth_;
    input_->RaiseInputLayer();
    TaskAppHooks().SkipNextFrameDelta();
}

// ---- messages and device walks --------------------------------------------

HRESULT CTaskController::SendRootMessage(std::uintptr_t value) {
    if (!value) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // The target is the root made by Init, and a later RootPush does not change it. It receives
    // messages even while suspended, and they are refused once it has been deleted.
    if (!messageTarget_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return HR_REFUSED;
    }
    TaskReport report{nullptr, 0, value};
    const HRESULT hr = messageTarget_->Notify(TaskMessage::ChildReport, &report);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    return S_OK;
}

// Notifies the deepest tasks first and leaves out the node itself. The first failure stops the
// walk and is handed up through every level.
HRESULT CTaskController::NotifyDescendants(CTaskInfo* node, std::uint32_t code, void* argument) {
    HRESULT failure = S_OK;
    ForEachChild(node, [&](CTaskInfo* child) {
        failure = NotifyDescendants(child, code, argument);
        if (Failed(failure))
            return false;
        failure = child->Notify(code, argument);
        if (Failed(failure)) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
        return true;
    });
    return failure;
}

// Reaches the root ring and then the stacked levels from the oldest on, skipping their null marks.
// A requested root that is not linked yet gets nothing. Without a tree the answer is S_FALSE.
HRESULT CTaskController::Broadcast(std::uint32_t code, void* argument) {
    if (!root_)
        return S_FALSE;
    auto deliver = [&](CTaskInfo* t) {
        const HRESULT hr = NotifyDescendants(t, code, argument);
        if (Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        // Only the descendants' answers stop a broadcast; a top-level or
        // stacked task's own answer is not examined.
        (void)t->Notify(code, argument);
        return S_OK;
    };
    CChain* c = root_;
    do {
        CChain* next = c->NextInRing();
        const HRESULT hr = deliver(CTaskInfo::FromMoveLink(c));
        if (Failed(hr))
            return hr;
        c = next;
    } while (c != root_);
    for (CTaskInfo* t : stack_) {
        if (!t)
            continue;
        const HRESULT hr = deliver(t);
        if (Failed(hr))
            return hr;
    }
    return S_OK;
}

// Goes from parent to child, the opposite of NotifyDescendants, and stops at the first task that
// fails.
bool CTaskController::DeviceSubtree(CTaskInfo* node, bool lost) {
    return ForEachChild(node, [&](CTaskInfo* child) {
        if (!(lost ? child->CallLostDevice() : child->CallResetDevice())) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
        return DeviceSubtree(child, lost);
    });
}

bool CTaskController::DeviceWalk(bool lost) {
    if (!root_)
        return true;
    auto one = [&](CTaskInfo* t) {
        if (lost ? t->CallLostDevice() : t->CallResetDevice())
            return true;
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    };
    CChain* c = root_;
    do {
        CTaskInfo* t = CTaskInfo::FromMoveLink(c);
        if (!one(t) || !DeviceSubtree(t, lost))
            return false;
        c = c->NextInRing();
    } while (c != root_);
    // The root was already called in the ring and is called again after it, and stacked tasks are
    // likewise called before and after their subtrees. Their device functions must cope with two
    // calls in one walk.
    if (!one(root_))
        return false;
    // For a requested root just its own function is called here, not those of its children.
    if (pending_ && !one(pending_))
        return false;
    for (CTaskInfo* t : stack_) {
        if (t && (!one(t) || !DeviceSubtree(t, lost) || !one(t)))
            return false;
    }
    return true;
}

bool CTaskController::OnDeviceLost() {
    return DeviceWalk(true);
}

bool CTaskController::OnDeviceReset() {
    return DeviceWalk(false);
}

// ---- captures and modes ---------------------------------------------------

HRESULT CTaskController::AddCaptureTarget(CVTexture* texture, CEsMosaicArea* areas) {
    if (!texture) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    // A texture is captured once per frame. A second request keeps the first entry, and its areas
    // argument is ignored.
    for (const Capture<CVTexture>& t : targets_) {
        if (t.object == texture)
            return S_OK;
    }
    targets_.push_back({texture, areas});
    return S_OK;
}

HRESULT CTaskController::AddCaptureSurface(CSurface* surface, CEsMosaicArea* areas) {
    if (!surface) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    for (const Capture<CSurface>& s : surfaces_) {
        if (s.object == surface)
            return S_OK;
    }
    surfaces_.push_back({surface, areas});
    return S_OK;
}

// For a texture that goes away before the frame is drawn, as the list holds plain pointers. A null
// or unlisted texture gives S_FALSE.
HRESULT CTaskController::RemoveCaptureTarget(CVTexture* texture) {
    for (auto it = targets_.begin(); it != targets_.end(); ++it) {
        if (texture && it->object == texture) {
            targets_.erase(it);
            return S_OK;
        }
    }
    return S_FALSE;
}

// Accepts 0 to 3; a larger value is refused and the current mode stays.
HRESULT CTaskController::SetDrawMode(std::uint32_t mode) {
    if (mode > 3) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    drawMode_ = mode;
    return S_OK;
}

// May be called repeatedly and on an empty controller. The root goes last because the ring walk
// needs it as its end mark.
void CTaskController::Clear() {
    if (root_) {
        for (CChain* c = root_->NextInRing(); c != root_;) {
            CChain* next = c->NextInRing();
            ReleaseSubtree(CTaskInfo::FromMoveLink(c));
            c = next;
        }
        for (CTaskInfo* t : stack_) {
            if (t)
                ReleaseSubtree(t);
        }
        // A requested root that was also linked in the tree has been deleted above, and
        // InrTaskRelease set pending_ to null then, so it is not deleted twice.
        if (pending_)
            ReleaseSubtree(pending_);
        ReleaseSubtree(root_);
        root_ = nullptr;
    }
    stack_.clear();
    depth_ = 0;
    pending_ = nullptr;
    messageTarget_ = nullptr;
    targets_.clear();
    surfaces_.clear();
    // The area set belongs to the device that made it and has to be returned before that pointer
    // is dropped.
    if (areas_ && device_)
        device_->DestroyAreaSet(areas_);
    areas_ = nullptr;
    input_ = nullptr;
    device_ = nullptr;
}

}  // namespace talvenia::engine
