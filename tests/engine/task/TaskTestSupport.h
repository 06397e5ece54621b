#pragma once
// Fakes for the task tests: a scripted device, a counting widget tree, a
// recording exit record, and works whose move, draw and notify behaviour a
// test gives as lambdas.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace tasktest {

// Stand-ins for the objects the controller only passes along.
struct FakeAreas {
    int clears = 0;
    int copies = 0;
};

class FakeDevice : public ITaskDevice {
public:
    bool present = true;
    HRESULT prepare = S_OK;
    // Device loss: TestDeviceLost fails while lostTests > 0 (counted down per
    // test); IsDeviceLost is true for lostPolls further polls.
    int lostTests = 0;
    int lostPolls = 0;
    HRESULT recover = S_OK;
    HRESULT captureResult = S_OK;
    bool releasePending = false;
    HRESULT releaseResult = S_OK;

    int prepares = 0, recovers = 0, resetNotices = 0, releases = 0;
    std::vector<std::uint32_t> sleeps;
    std::vector<const void*> captured;
    FakeAreas frameAreas;
    int areaSetsAlive = 0;

    bool HasDevice() override { return present; }
    HRESULT PrepareDraw() override {
        ++prepares;
        return prepare;
    }
    HRESULT CaptureToTexture(CVTexture* t) override {
        captured.push_back(t);
        return copyScreen ? copyScreen(t) : captureResult;
    }
    // Set where a real device is drawn: the capture copies its screen.
    std::function<HRESULT(CVTexture*)> copyScreen;
    HRESULT CaptureToSurface(CSurface* s) override {
        captured.push_back(s);
        return captureResult;
    }
    HRESULT TestDeviceLost() override {
        if (lostTests > 0) {
            --lostTests;
            return HR_DEVICE_LOST;
        }
        return S_OK;
    }
    HRESULT RecoverDevice(bool) override {
        ++recovers;
        return recover;
    }
    bool IsDeviceLost() override {
        if (lostPolls > 0) {
            --lostPolls;
            return true;
        }
        return false;
    }
    void ClearResetNotice() override { ++resetNotices; }
    bool IsTemporaryReleasePending() override { return releasePending; }
    HRESULT ProcessTemporaryReleases() override {
        ++releases;
        releasePending = false;
        return releaseResult;
    }
    void Sleep(std::uint32_t ms) override { sleeps.push_back(ms); }
    CEsMosaicArea* CreateAreaSet(std::uint32_t, std::int32_t, std::int32_t) override {
        ++areaSetsAlive;
        return reinterpret_cast<CEsMosaicArea*>(&frameAreas);
    }
    void DestroyAreaSet(CEsMosaicArea*) override { --areaSetsAlive; }
    // Only sets known to be FakeAreas (the one handed out above and those a
    // test adopts) are written through: a screen's own set is a real
    // CEsMosaicArea and is only counted.
    FakeAreas* Known(CEsMosaicArea* a) {
        for (FakeAreas* f : adopted)
            if (a == reinterpret_cast<CEsMosaicArea*>(f))
                return f;
        return a == reinterpret_cast<CEsMosaicArea*>(&frameAreas) ? &frameAreas : nullptr;
    }
    void ClearAreaSet(CEsMosaicArea* a) override {
        if (FakeAreas* f = Known(a))
            ++f->clears;
        else
            ++foreignClears;
    }
    void CopyAreaSet(CEsMosaicArea* to, const CEsMosaicArea*) override {
        if (FakeAreas* f = Known(to))
            ++f->copies;
        else
            ++foreignCopies;
    }
    std::vector<FakeAreas*> adopted;
    int foreignClears = 0;
    int foreignCopies = 0;
};

class FakeInput : public ITaskInput {
public:
    int feeds = 0;
    int layer = 0;
    void FeedInput() override { ++feeds; }
    void RaiseInputLayer() override { ++layer; }
    void LowerInputLayer() override { --layer; }
};

class RecordingHooks : public ITaskAppHooks {
public:
    std::vector<HRESULT> fatal;
    std::vector<std::uint32_t> exitClasses;
    int skips = 0;
    RecordingHooks() { SetTaskAppHooks(this); }
    ~RecordingHooks() override { SetTaskAppHooks(nullptr); }
    void ReportFatalHr(const CSourceLocation&, HRESULT hr) override { fatal.push_back(hr); }
    void SetExitError(const CSourceLocation&, std::uint32_t c) override {
        exitClasses.push_back(c);
    }
    void SkipNextFrameDelta() override { ++skips; }
};

// What the tasks of a test did, in order.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

struct Message {
    std::string to;
    std::uint32_t code;
    void* argument;
    TaskReport report;  // a copy of the record of message 13
};
inline std::vector<Message>& Messages() {
    static std::vector<Message> messages;
    return messages;
}

// A work whose behaviour is given by the test.
class ScriptWork : public ITaskWork {
public:
    const char* GetClassName() const override { return "ScriptWork"; }
    ~ScriptWork() override { Journal().push_back("free " + name); }
    std::string name;
    std::function<TaskResult(CTaskInfo*)> move;
    std::function<TaskResult(CTaskInfo*)> draw;
    std::function<HRESULT(CTaskInfo*, std::uint32_t, void*)> notify;
    int moves = 0;
    int draws = 0;
};

inline ScriptWork* Work(CTaskInfo* t) {
    ScriptWork* w = nullptr;
    return Succeeded(GetTaskWork(t, &w)) ? w : nullptr;
}

inline TaskResult ScriptMove(CTaskInfo* t) {
    ScriptWork* w = Work(t);
    ++w->moves;
    Journal().push_back("move " + w->name);
    return w->move ? w->move(t) : TaskResult::Continue;
}

inline TaskResult ScriptDraw(CTaskInfo* t) {
    ScriptWork* w = Work(t);
    ++w->draws;
    Journal().push_back("draw " + w->name);
    return w->draw ? w->draw(t) : TaskResult::Continue;
}

inline HRESULT ScriptNotify(CTaskInfo* t, std::uint32_t code, void* argument) {
    TaskReport report{};
    if (code == TaskMessage::ChildReport)
        report = *static_cast<const TaskReport*>(argument);
    Messages().push_back({t->GetName(), code, argument, report});
    ScriptWork* w = dynamic_cast<ScriptWork*>(t->GetWork());
    return w && w->notify ? w->notify(t, code, argument) : S_OK;
}

inline TaskResult JournalRelease(CTaskInfo* t) {
    Journal().push_back(std::string("release ") + t->GetName());
    return ReleaseWorkCallback(t);
}

// Builds a task in the program's creation sequence; not linked yet.
inline CTaskInfo* MakeTask(CTaskInfo** slot, const std::string& name, std::uint32_t movePriority,
                           bool draws = false, std::uint32_t drawPriority = 0) {
    CTaskInfo* t = CreateTask(slot, name.c_str());
    CTaskWorkAlloc<ScriptWork> alloc;
    auto* w = static_cast<ScriptWork*>(AttachWork(t, JournalRelease, alloc));
    w->name = name;
    t->SetNotifyFunc(ScriptNotify);
    t->SetMovePriority(movePriority);
    t->SetMoveFunc(ScriptMove, nullptr);
    EXPECT_EQ(t->Enable(), S_OK);
    if (draws) {
        t->SetDrawPriority(drawPriority);
        t->SetDrawFunc(ScriptDraw, nullptr);
    }
    return t;
}

// A controller installed as the program's one, with fakes around it.
class ControllerFixture {
public:
    ControllerFixture() {
        Journal().clear();
        Messages().clear();
        SetMainThreadId(os::GetCurrentThreadId());
        controller.Init(&input, &device);
        SetTaskController(&controller);
        GetRootTask()->SetMoveFunc(NullMove, nullptr);
    }
    ~ControllerFixture() {
        controller.Clear();
        SetTaskController(nullptr);
    }

    // Creates and links a task; slot may be null.
    CTaskInfo* Add(CTaskInfo* parent, const std::string& name, std::uint32_t movePriority = 0,
                   bool draws = false, std::uint32_t drawPriority = 0, CTaskInfo** slot = nullptr) {
        CTaskInfo* local = nullptr;
        CTaskInfo* t = MakeTask(slot ? slot : &local, name, movePriority, draws, drawPriority);
        if (!slot)
            t->SetOwnerSlot(nullptr);
        LinkTask(parent, t);
        return t;
    }

    // Journal lines that start with prefix.
    static std::vector<std::string> Lines(const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : Journal()) {
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l.substr(prefix.size()));
        }
        return out;
    }

    RecordingHooks hooks;
    FakeDevice device;
    FakeInput input;
    CTaskController controller;
};

}  // namespace tasktest

}  // namespace talvenia::engine
