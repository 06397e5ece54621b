#pragma once
// What the three extras screens share: the node and the hub's shared
// picture, the shared buttons under the screen's root item, the state with
// its limit, the mode to ask for on leaving and the remembered focus; and
// the task functions that feed a screen its frame.
#include <cstdint>

#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFItem.h"
#include "game/extras/AppendixCommonItems.h"
#include "game/title/TitlePartWork.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

// next at or beyond count: reported ("error"), E_INVALIDARG, *state kept.
HRESULT SetCheckedState(std::uint32_t* state, std::uint32_t next, std::uint32_t count);

class CAppendixScreen : public ITaskWork {
public:
    ~CAppendixScreen() override;

    // count or more: E_INVALIDARG, the state unchanged.
    HRESULT SetState(std::uint32_t state) { return SetCheckedState(&state_, state, stateCount_); }
    std::uint32_t GetState() const { return state_; }
    std::uint32_t GetNextMode() const { return nextMode_; }
    GsUIF::CItem* GetRootItem() const { return root_; }
    CAppendixCommonItems& Items() { return items_; }

    // The root item's messages: the shared buttons first (a mode result
    // leaves through the leave state, a page result goes to OnPageResult),
    // the focus-entry query (FirstItem takes the focus), the notifications
    // of the screen's own items (OnOwnNotify), the rest to the "Item" form.
    std::int32_t ItemMessage(GsUIF::CItem* item, std::uint32_t message, void* payload);

protected:
    CAppendixScreen(std::uint32_t stateCount, std::uint32_t leaveState)
        : stateCount_(stateCount), leaveState_(leaveState) {}

    virtual void OnPageResult(std::uint32_t) {}
    virtual GsUIF::CItem* FirstItem() const = 0;
    virtual void OnOwnNotify(std::int32_t code, GsUIF::CItem* item) = 0;

    // The node's functions (a null notify answers S_OK), the node and res
    // kept, the root item with AppendixScreenItemProc and the shared buttons
    // of mode. Null arguments: E_INVALIDARG.
    HRESULT InitScreen(CTaskInfo* node, CAppendixCommonRes* res, std::uint32_t mode, TaskFunc move,
                       TaskFunc draw, TaskNotifyFunc notify = nullptr);
    // The look and the remembered focus of one of the screen's own buttons
    // by its notification; false for the activations (9, 10), which are
    // the screen's to handle.
    bool TrackButtonState(std::int32_t code, std::uint16_t id, std::int32_t* visual);
    void DestroyOwnItem(GsUIF::CItem** item);
    void RequestSound(std::int32_t index) const;
    // The two states from the leave state on: input off and, unless
    // fast-forward is held, the hub's fade; then the next mode asked for
    // and the screen idle (state 0).
    HRESULT RunLeaveStates(const STitleInput& input);

    CTaskInfo* node_ = nullptr;
    CAppendixCommonRes* res_ = nullptr;
    CAppendixCommonItems items_;
    GsUIF::CControl* control_ = nullptr;
    GsUIF::CItem* root_ = nullptr;
    std::uint32_t nextMode_ = kAppendixModeLeave;
    std::uint32_t state_ = 0;
    GsUIF::CItemFocus focusMemory_;

private:
    std::uint32_t stateCount_;
    std::uint32_t leaveState_;
};

// The root item procedure of every extras screen (its user data the screen).
std::int32_t AppendixScreenItemProc(GsUIF::CItem* item, std::uint32_t message, void* payload,
                                    void* user);

// A screen's move: T::RunState(input, elapsed ms) with this frame's input;
// a failure is fatal.
template <class T>
TaskResult MoveAppendixScreen(CTaskInfo* node, const CSourceLocation& where) {
    return RunTaskWork<T>(node, where, [](T& work) {
        STitleInput input;
        ReadTitleInput(&input);
        return work.RunState(input, TheFrameTimer().GetFrameDelta());
    });
}

// A screen's draw: draw(T&) inside the scene.
template <class T, class Draw>
TaskResult DrawAppendixScreen(CTaskInfo* node, const CSourceLocation& where, Draw draw) {
    return RunTaskWork<T>(node, where,
                          [&draw](T& work) { return DrawInScene([&] { return draw(work); }); });
}

}  // namespace talvenia::game
