#pragma once
// What the map's window tasks share: the move, draw and item procedures
// that hand over to the work, and the poll and cancel of a picture job.
#include <cstdint>

#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "engine/ui/UIFFormProc.h"
#include "engine/ui/UIFItem.h"
#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"

namespace talvenia::game::slg {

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

inline constexpr std::uint32_t kNoWindowJob = 0xFFFFFFFFu;
// The worker's answer for a queued job: S_OK done (or none), S_FALSE still
// running, else the job's failure; a finished job's id is forgotten.
HRESULT PollWindowJob(std::uint32_t* id);
// Takes a queued job off the worker and forgets its id.
void CancelWindowJob(std::uint32_t* id);

}  // namespace talvenia::game::slg
