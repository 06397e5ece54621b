/*
 * Exercises task nodes on their own, without a controller: sorted rings, the hand-over between
 * steps, messages to a node and its parent, tree links, release, and typed access to a node's
 * work. Nodes are mostly locals wired by hand, and ScriptNotify and the journal record what
 * reaches them. Tests that link nodes take them apart again before the nodes go out of scope, so
 * that none is destroyed while another still points to it.
 */
#include "engine/task/TaskInfo.h"

#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::engine {

namespace {

using namespace tasktest;

// The three steps behave alike; the hand-over test only compares their addresses.
TaskResult StepA(CTaskInfo*) {
    return TaskResult::Continue;
}
TaskResult StepB(CTaskInfo*) {
    return TaskResult::Continue;
}
TaskResult StepC(CTaskInfo*) {
    return TaskResult::Continue;
}

// Walks the ring from the node after head until it is back at head. The head's own priority is
// left out, and a head that is linked to nothing gives an empty list. The cast relies on the ring
// holding only CBasicTask nodes.
std::vector<std::uint32_t> Priorities(CBasicTask& head) {
    std::vector<std::uint32_t> out;
    for (CChain* c = head.NextInRing(); c != &head; c = c->NextInRing())
        out.push_back(static_cast<CBasicTask*>(c)->priority);
    return out;
}

// A work class unrelated to ScriptWork, used to make the typed access meet the wrong class.
class OtherWork : public ITaskWork {
public:
    const char* GetClassName() const override { return "OtherWork"; }
};

TEST(TaskInfoTest, SortedInsertionKeepsTiesInInsertionOrder) {
    CBasicTask head, a, b, c, low;
    a.priority = 5;
    b.priority = 3;
    c.priority = 5;
    // Priorities 5, 3 and 5 go in as a, b, c and stand as b, a, c: the lower number first, and c
    // behind its equal a.
    head.InsertSorted(&a);
    head.InsertSorted(&b);
    head.InsertSorted(&c);
    EXPECT_EQ(head.NextInRing(), &b);
    EXPECT_EQ(b.NextInRing(), &a);
    EXPECT_EQ(a.NextInRing(), &c);

    // Below the head's own priority: behind everything.
    head.priority = 10;
    low.priority = 2;
    head.InsertSorted(&low);
    EXPECT_EQ(Priorities(head), (std::vector<std::uint32_t>{3, 5, 5, 2}));
    // Inserting again re-sorts instead of linking twice.
    head.priority = 0;
    // With the head at 0 the exception no longer applies, and low moves from the end to the front.
    head.InsertSorted(&low);
    EXPECT_EQ(Priorities(head), (std::vector<std::uint32_t>{2, 3, 5, 5}));
    for (CBasicTask* n : {&a, &b, &c, &low})
        n->Unlink();
}

TEST(TaskInfoTest, SetMoveFuncHandsOverToTheQueuedStep) {
    struct Case {
        TaskFunc func, next;
        TaskFunc wantFunc, wantNext;
    };
    CTaskInfo node;
    // The rows run in turn on one node, each starting from what the row before left. A null func
    // takes the queued step: row two passes null and StepC, so the waiting StepB becomes current
    // and StepC waits. When nothing is queued, the current function becomes null.
    const Case steps[] = {
        {StepA, StepB, StepA, StepB},
        {nullptr, StepC, StepB, StepC},
        {nullptr, nullptr, StepC, nullptr},
        {nullptr, nullptr, nullptr, nullptr},
    };
    for (const Case& c : steps) {
        node.SetMoveFunc(c.func, c.next);
        // Move and draw keep separate pairs of functions but follow the same rule, so both are fed
        // the same rows.
        node.SetDrawFunc(c.func, c.next);
        EXPECT_EQ(node.GetMoveFunc(), c.wantFunc);
        EXPECT_EQ(node.GetNextMoveFunc(), c.wantNext);
        EXPECT_EQ(node.GetDrawFunc(), c.wantFunc);
        EXPECT_EQ(node.GetNextDrawFunc(), c.wantNext);
    }
}

TEST(TaskInfoTest, StateChangesSendTheirMessagesToSelfAndParent) {
    struct Case {
        const char* what;
        HRESULT (CTaskInfo::*change)();
        std::uint32_t selfCode;
        std::uintptr_t selfArgument;
        std::uint32_t parentCode;
        std::uint32_t flagsAfter;
    };
    // The child stands at 0x14, resident and suspended, before each change. Move adds 1 and draw
    // adds 2, so Enable gives 0x17 and EnableMove 0x15. Disable clears everything, the resident
    // mark included.
    const Case cases[] = {
        {"Enable", &CTaskInfo::Enable, 2, 1, 5, 0x17},
        {"EnableMove", &CTaskInfo::EnableMove, 1, 1, 4, 0x15},
        {"DisableDraw", &CTaskInfo::DisableDraw, 2, 0, 5, 0x14},
        {"Disable", &CTaskInfo::Disable, 1, 0, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTaskInfo parent, child;
        parent.SetName("parent");
        child.SetName("child");
        parent.SetNotifyFunc(ScriptNotify);
        child.SetNotifyFunc(ScriptNotify);
        ASSERT_TRUE(parent.AddChild(&child));
        child.SetResident();
        child.Suspend();
        Messages().clear();
        ASSERT_EQ((child.*c.change)(), S_OK);
        // Each call sends one message to the node and then one to its parent. Enable uses the draw
        // codes 2 and 5 and Disable the move codes 1 and 4, although both concern moving and
        // drawing.
        ASSERT_EQ(Messages().size(), 2u);
        EXPECT_EQ(Messages()[0].to, "child");
        EXPECT_EQ(Messages()[0].code, c.selfCode);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(Messages()[0].argument), c.selfArgument);
        EXPECT_EQ(Messages()[1].to, "parent");
        EXPECT_EQ(Messages()[1].code, c.parentCode);
        EXPECT_EQ(Messages()[1].argument, &child);
        EXPECT_EQ(child.Flags(), c.flagsAfter);
        child.Unlink();
    }
    // After Disable, Enable sets only move and draw.
    CTaskInfo node;
    node.SetResident();
    ASSERT_EQ(node.Disable(), S_OK);
    ASSERT_EQ(node.Enable(), S_OK);
    EXPECT_EQ(node.Flags(), 3u);
}

TEST(TaskInfoTest, ChildReportsReachTheParent) {
    CTaskInfo parent, child;
    parent.SetName("parent");
    parent.SetNotifyFunc(ScriptNotify);
    parent.SetWork(nullptr);
    EXPECT_EQ(child.NotifyParent(TaskMessage::ChildReport, nullptr), S_OK);  // no parent
    ASSERT_TRUE(parent.AddChild(&child));
    Messages().clear();
    TaskReport report{&child, 3, 42};
    EXPECT_EQ(child.NotifyParent(TaskMessage::ChildReport, &report), S_OK);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].report.sender, &child);
    EXPECT_EQ(Messages()[0].report.kind, 3u);
    EXPECT_EQ(Messages()[0].report.value, 42u);
    // The parent's answer goes back to the sender.
    parent.SetNotifyFunc([](CTaskInfo*, std::uint32_t, void*) { return E_ABORT; });
    EXPECT_EQ(child.NotifyParent(TaskMessage::ChildReport, &report), E_ABORT);
    child.Unlink();
}

TEST(TaskInfoTest, AddChildRefusesLoopsAndSecondParents) {
    CTaskInfo grand, parent, child, other;
    // Builds grand above parent, with child and other as siblings under parent.
    ASSERT_TRUE(grand.AddChild(&parent));
    ASSERT_TRUE(parent.AddChild(&child));
    ASSERT_TRUE(parent.AddChild(&other));
    EXPECT_EQ(parent.FirstChild(), &child);  // link order
    struct Case {
        const char* what;
        CTaskInfo* node;
        CTaskInfo* newChild;
    };
    // Taking itself or grand as a child would close a loop under child, and a walk through the
    // tree would not end. child and other already hang under parent, so grand cannot take them
    // directly.
    const Case refused[] = {
        {"null", &child, nullptr},           {"itself", &child, &child},
        {"own grandparent", &child, &grand}, {"already has a parent", &grand, &child},
        {"descendant", &grand, &other},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(c.node->AddChild(c.newChild)) << c.what;
    }
    // The refused calls must leave the existing links as they were.
    EXPECT_EQ(child.GetParent(), &parent);
    EXPECT_EQ(grand.GetParent(), nullptr);
    // true searches the whole subtree and false only the direct children; child is two levels
    // below grand, so false misses it.
    EXPECT_TRUE(grand.HasDescendant(&child, true));
    EXPECT_FALSE(grand.HasDescendant(&child, false));
    EXPECT_TRUE(child.HasAncestor(&grand));
    EXPECT_FALSE(child.HasAncestor(&child));
    for (CTaskInfo* n : {&parent, &child, &other})
        n->Unlink();
}

TEST(TaskInfoTest, MissingFunctionsAreReported) {
    fixtures::ReportCapture capture;
    RecordingHooks hooks;
    CTaskInfo node;
    node.SetName("lonely");
    node.SetMovePriority(7);
    node.SetDrawPriority(9);
    EXPECT_EQ(node.CallMove(), TaskResult::Error);
    EXPECT_EQ(node.CallDraw(), TaskResult::Error);
    EXPECT_EQ(hooks.fatal, (std::vector<HRESULT>{E_FAIL, E_FAIL}));
    EXPECT_TRUE(capture.Contains("null ptr : Name=\"lonely\", MvPrio=7, DrPrio=9"));
    capture.Clear();
    node.Release();  // no callback: reported only
    EXPECT_TRUE(capture.Contains("null ptr : Name=\"lonely\""));
    CBasicTask link;
    // A plain link has no name to report, so its priority identifies it, written as eight hex
    // digits: 0x12 becomes 0x00000012.
    link.priority = 0x12;
    EXPECT_EQ(link.Call(nullptr), TaskResult::Error);
    EXPECT_TRUE(capture.Contains("null ptr : prio=0x00000012"));
}

TEST(TaskInfoTest, ReleaseTellsTheParentThenRunsTheCallbackOnce) {
    CTaskInfo parent;
    // On the heap, so that the test can destroy it while slot is still there to be read. Release
    // does not free the node itself.
    auto* child = new CTaskInfo;
    parent.SetName("parent");
    parent.SetNotifyFunc(ScriptNotify);
    child->SetName("child");
    CTaskInfo* slot = child;
    child->SetOwnerSlot(&slot);
    ASSERT_TRUE(parent.AddChild(child));
    Journal().clear();
    Messages().clear();
    child->SetReleaseCallback([](CTaskInfo* t) {
        Journal().push_back(std::string("callback ") + t->GetName());
        return TaskResult::Continue;
    });
    child->Release();
    // Two calls leave one callback line but two messages in the parent's record.
    child->Release();
    EXPECT_EQ(Journal(), std::vector<std::string>{"callback child"});
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0].code, TaskMessage::ChildReleased);
    EXPECT_EQ(Messages()[0].argument, child);
    child->Detach();
    delete child;
    EXPECT_EQ(slot, nullptr);  // the destructor clears the owner slot
}

TEST(TaskInfoTest, GetTaskWorkChecksTheWorkClass) {
    fixtures::ReportCapture capture;
    CTaskInfo node;
    ScriptWork* script = nullptr;
    // any starts out non-null, so finding null in it later proves that the call wrote to it.
    OtherWork sentinel;
    ITaskWork* any = &sentinel;
    // A node without work is an error when a concrete class is asked for, but a valid null answer
    // when asked for as plain ITaskWork.
    EXPECT_EQ(GetTaskWork(&node, &script), HR_NOT_READY);
    EXPECT_EQ(GetTaskWork(&node, &any), S_OK);
    EXPECT_EQ(any, nullptr);
    EXPECT_EQ(GetTaskWork<ScriptWork>(nullptr, &script), E_INVALIDARG);
    // The class is spelled out because a null pointer gives the template nothing to deduce it
    // from.
    EXPECT_EQ(GetTaskWork<ScriptWork>(&node, nullptr), E_INVALIDARG);

    OtherWork other;
    node.SetWork(&other);
    EXPECT_EQ(GetTaskWork(&node, &script), HR_BAD_TASK_WORK);
    EXPECT_TRUE(capture.Contains("bad cast : from \"OtherWork\""));
    OtherWork* typed = nullptr;
    EXPECT_EQ(GetTaskWork(&node, &typed), S_OK);
    EXPECT_EQ(typed, &other);
}

TEST(TaskInfoTest, AttachWorkKeepsAnExistingWork) {
    fixtures::ReportCapture capture;
    CTaskInfo node;
    CTaskWorkAlloc<OtherWork> otherAlloc;
    CTaskWorkAlloc<ScriptWork> scriptAlloc;
    ITaskWork* first = AttachWork(&node, ReleaseWorkCallback, otherAlloc);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(node.GetReleaseCallback(), &ReleaseWorkCallback);
    // The node already has a work, so neither a ScriptWork nor NullRelease goes in. The caller
    // gets the existing OtherWork back and cannot assume the result is of the class it asked for.
    EXPECT_EQ(AttachWork(&node, NullRelease, scriptAlloc), first);
    EXPECT_EQ(node.GetReleaseCallback(), &ReleaseWorkCallback);
    EXPECT_EQ(AttachWork(nullptr, ReleaseWorkCallback, otherAlloc), nullptr);
    EXPECT_FALSE(otherAlloc.IsValid(nullptr));
    EXPECT_TRUE(capture.Contains("error : hr=0x80004003"));
    // Runs ReleaseWorkCallback, which also takes the work off the node. The node itself is a local
    // and stays usable.
    node.Release();
    EXPECT_EQ(node.GetWork(), nullptr);
}

}  // namespace

}  // namespace talvenia::engine
