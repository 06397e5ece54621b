#pragma once
// What the map's window tasks share: the move, draw and item procedures
// that hand over to the work, and the poll and cancel of a picture job.
#include <cstdint>

#include "engine/task/TaskUtility.h"
#include "engine/task/TaskWork.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFFormProc.h"
#include "engine/ui/UIFItem.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "lib/report/Report.h"
#include "lib/thread/ThreadJob.h"

namespace talvenia::game::slg {

struct SWindowFade;

// Automatic searches for the next and the previous item.
inline constexpr std::uint32_t kWindowLinkNext = 0x20000, kWindowLinkPrevious = 0x20001;

// W has Move(), Draw(), OnItem(item, code) and DefaultFocusItem().
template <class W>
engine::TaskResult MoveWindowWork(engine::CTaskInfo* node) {
    return engine::RunTaskWork<W>(node, SRCLOC, [](W& w) { return w.Move(); });
}

template <class W>
engine::TaskResult DrawWindowWork(engine::CTaskInfo* node) {
    return engine::RunTaskWork<W>(node, SRCLOC, [](W& w) { return w.Draw(); });
}

template <class W>
std::int32_t WindowItemProc(engine::GsUIF::CItem* item, std::uint32_t message, void* payload,
                            void* user) {
    auto* work = static_cast<W*>(user);
    if (message == engine::GsUIF::kMsgNotify && payload != nullptr && work != nullptr) {
        const auto* notify = static_cast<const engine::GsUIF::SNotify*>(payload);
        if (notify->item != nullptr)
            return work->OnItem(notify->item, notify->code);
    }
    if (message == engine::GsUIF::kMsgInitialFocus && payload != nullptr && work != nullptr) {
        static_cast<engine::GsUIF::SInitialFocusPayload*>(payload)->target =
            work->DefaultFocusItem();
        return 0;
    }
    return engine::GsUIF::ItemFormProc(item, message, payload, user);
}

// The window's root "Item" over the screen (a group head at the control's
// current layer) with the work's item procedure; null when refused.
template <class W>
engine::GsUIF::CItem* CreateWindowRoot(engine::GsUIF::CItem* parent, std::uint16_t id, W* work) {
    GsUIFItemDesc desc{};
    desc.id = id;
    desc.flags = engine::GsUIF::kGroupHead;
    desc.width = 800;
    desc.height = 600;
    desc.linkUp = desc.linkLeft = kWindowLinkPrevious;
    desc.linkDown = desc.linkRight = kWindowLinkNext;
    desc.ownerData = work;
    engine::GsUIF::CItem* root =
        engine::GsUIF::g_UIControl.CreateItem(parent, "Item", &desc, nullptr);
    if (root == nullptr)
        return nullptr;
    root->SetProc(&WindowItemProc<W>);
    root->SetUserData(work);
    root->SetLayer(engine::GsUIF::g_UIControl.GetLayer());
    return root;
}

// A new unnamed task in slot with a work of W, its node in *node; null
// (reported, nothing left behind) when either is refused.
template <class W>
W* CreateWindowTask(engine::CTaskInfo** slot, engine::CTaskInfo** node) {
    *node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<W> alloc;
    auto* work =
        *node != nullptr
            ? dynamic_cast<W*>(engine::AttachWork(*node, &engine::ReleaseWorkCallback, alloc))
            : nullptr;
    if (work == nullptr) {
        lib::Report(SRCLOC, lib::ReportLevel::Error, "error");
        engine::ReleaseTask(*node, SRCLOC);
        *node = nullptr;
    }
    return work;
}

// The window's yes/no question ("はい", "キャンセル") under task, in dialog:
// style 0x301, with 0x20 for the keyboard and the automatic default. When
// the settings switch confirmation kind off no dialog is made and *answer
// is 1.
HRESULT AskWindowQuestion(engine::CTaskInfo** dialog, engine::CTaskInfo* task,
                          std::uint32_t drawPriority, std::int32_t* answer, char* mouse,
                          const char* message, std::uint32_t kind);

// One frame of a window's fade: alpha and the bar's slide follow; at once
// with the interface animation off or fast-forward held. True when done.
bool RunWindowFade(SWindowFade* fade, std::uint32_t elapsed, bool in, std::uint8_t* alpha,
                   std::int32_t* slide);

inline constexpr std::uint32_t kNoWindowJob = 0xFFFFFFFFu;
// Queues a window's picture job (boost threshold 1000) under *id; a null
// job is E_OUTOFMEMORY, a refused one E_FAIL, both reported.
HRESULT QueueWindowJob(std::uint32_t* id, lib::IThreadJob* job);
// A picture job's ends: "cancel" (level 0x10000), or the failure reported
// and kept in the job's error slot.
std::uint32_t WindowJobCancelled();
std::uint32_t WindowJobFailed(lib::IThreadJobHandlerInterface* handler, HRESULT hr);
// The worker's answer for a queued job: S_OK done (or none), S_FALSE still
// running, else the job's failure; a finished job's id is forgotten.
HRESULT PollWindowJob(std::uint32_t* id);
// Takes a queued job off the worker and forgets its id.
void CancelWindowJob(std::uint32_t* id);

// The part of a window's picture holder that follows its queued job.
class CWindowJobHolder {
public:
    // 0 loaded (or nothing queued), 1 still loading, else the failure.
    HRESULT GetResult() { return PollWindowJob(&jobId); }
    void CancelLoad() { CancelWindowJob(&jobId); }

    std::uint32_t jobId = kNoWindowJob;
};

}  // namespace talvenia::game::slg
