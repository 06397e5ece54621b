#pragma once
// What every task of the strategy map shares: one work base with a counter
// and the hidden-by-device-loss flag, one way of being created, linked and
// released (a child tells its parent it has gone with code 4096), and the
// mouse tracker of the main task that tells a click from a drag.
#include <cstdint>

#include "engine/animation/AccelMotion.h"
#include "engine/task/TaskInfo.h"
#include "engine/task/TaskUtility.h"
#include "engine/task/TaskWork.h"
#include "lib/base/HResult.h"

namespace talvenia::lib {
class CInputPlus;
}  // namespace talvenia::lib

namespace talvenia::game::slg {

using engine::CTaskInfo;
using engine::TaskResult;

// The code of a child's last report: it is being released.
constexpr std::uint32_t kSlgChildGone = 4096;

class CWork_SlgCommon : public engine::ITaskWork {
public:
    CWork_SlgCommon();
    const char* GetClassName() const override { return "CWork_SlgCommon"; }

    void StartOwnedCounter(int steps, int from, std::uint16_t to);
    // 1 while steps remain.
    int StepOwnedCounter(int n);
    void FinishOwnedCounter();
    std::int16_t GetOwnedCounterShort() const;
    bool IsOwnedCounterRunning() const;

    // The device hooks' work: a task drawn at the loss is hidden and shown
    // again after the restoration; one hidden before stays hidden.
    void HideForDeviceLoss(CTaskInfo* node);
    void ShowAfterDeviceRestore(CTaskInfo* node);

    std::uint32_t m_bHiddenByLoss = 0;
    engine::CLinearCounter m_counter;
};

// The works that draw or control places and units.
class CWork_SlgCommonPlace : public CWork_SlgCommon {};

// The drag and double-click tracker of the main task, fed once a frame.
class CWork_SlgMouse {
public:
    // The platform has no metrics of its own: the usual desktop values.
    static constexpr std::int32_t kDragWidth = 4;
    static constexpr std::int32_t kDragHeight = 4;
    static constexpr std::uint32_t kDoubleClickMs = 500;
    static constexpr std::uint32_t kDoubleClickMaxMs = 1000;
    static constexpr std::int32_t kDoubleClickWidth = 4;
    static constexpr std::int32_t kDoubleClickHeight = 4;

    void Init(std::uint32_t doubleClickMs = kDoubleClickMs);
    void Clear();
    // Buttons are bits 0 (left) and 1 (right) of the input's words; now in
    // milliseconds.
    void Update(const lib::CInputPlus& input, std::uint32_t now);
    // The same from the frame's words: buttons gone down, held, released.
    void Update(std::int32_t x, std::int32_t y, std::uint32_t down, std::uint32_t held,
                std::uint32_t released, std::uint32_t now);
    // Zeros while no drag runs; previous may be null.
    void GetDrag(std::int32_t* dx, std::int32_t* dy, std::int32_t* previousDx = nullptr,
                 std::int32_t* previousDy = nullptr) const;
    bool IsDragStarted() const { return m_bDragStarted != 0; }
    bool IsLeftDoubleClick() const { return m_bLeftDouble != 0; }
    bool IsRightDoubleClick() const { return m_bRightDouble != 0; }
    std::uint32_t DoubleClickTime() const { return m_nDoubleClickMs; }

private:
    bool InDoubleClickRect(std::int32_t x, std::int32_t y) const;

    std::int32_t m_nDragX = kDragWidth, m_nDragY = kDragHeight;
    std::int32_t m_nPressX = 0, m_nPressY = 0;
    std::int32_t m_nDeltaX = 0, m_nDeltaY = 0;
    std::int32_t m_nPrevDeltaX = 0, m_nPrevDeltaY = 0;
    std::uint32_t m_nPressed = 0;
    std::uint32_t m_bLeftDrag = 0, m_bRightDrag = 0;
    std::uint32_t m_bDragStarted = 0;
    std::uint32_t m_nDoubleClickMs = kDoubleClickMs;
    std::int32_t m_nDoubleWidth = kDoubleClickWidth, m_nDoubleHeight = kDoubleClickHeight;
    std::int32_t m_nLastX = 0, m_nLastY = 0;
    std::uint32_t m_nLeftReleaseTime = 0, m_nRightReleaseTime = 0;
    std::uint32_t m_bLeftDouble = 0, m_bRightDouble = 0;
};

// How a factory sets up its node.
struct SSlgTaskSpec {
    engine::TaskNotifyFunc notify = nullptr;
    std::uint32_t movePriority = 0;
    engine::TaskFunc move = nullptr;
    std::uint32_t drawPriority = 0;
    engine::TaskFunc draw = nullptr;  // null: a draw that does nothing
};

// Release callback of every SLG child: the work deleted, code 4096 to the
// parent, the node disabled.
TaskResult SlgTaskRelease(CTaskInfo* node);
// The last move function of an SLG task: drawing off, released once.
TaskResult SlgTaskClose(CTaskInfo* node);
// Not drawn from now on, even later in this frame (its pictures may be
// released at once), and ended at its next move; S_OK for a null node.
HRESULT SlgEndTaskNow(CTaskInfo* node);
engine::TaskDeviceFunc SlgChildDeviceLostHook();
engine::TaskDeviceFunc SlgChildDeviceRestoredHook();

// The one creation of an SLG task: a null parent is E_INVALIDARG ("引数が
// 不正 "); a filled slot makes nothing and answers S_FALSE with its work; a
// node or work that cannot be made is "error", E_FAIL. The node is linked
// under parent with drawing off and the device hooks of the children.
template <class T>
HRESULT MakeSlgTask(CTaskInfo** slot, CTaskInfo* parent, const SSlgTaskSpec& spec, T** out);

HRESULT ReportBadParent(const CSourceLocation& where);
HRESULT SetUpSlgNode(CTaskInfo* node, CTaskInfo* parent, const SSlgTaskSpec& spec);

template <class T>
HRESULT MakeSlgTask(CTaskInfo** slot, CTaskInfo* parent, const SSlgTaskSpec& spec, T** out) {
    if (parent == nullptr || slot == nullptr)
        return ReportBadParent(SRCLOC);
    if (*slot != nullptr) {
        if (out != nullptr)
            *out = dynamic_cast<T*>((*slot)->GetWork());
        return S_FALSE;
    }
    CTaskInfo* node = engine::CreateTask(slot, "");
    engine::CTaskWorkAlloc<T> alloc;
    auto* work = node != nullptr
                     ? dynamic_cast<T*>(engine::AttachWork(node, &SlgTaskRelease, alloc))
                     : nullptr;
    if (node == nullptr || work == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        engine::ReleaseTask(node, SRCLOC);
        return E_FAIL;
    }
    if (const HRESULT hr = SetUpSlgNode(node, parent, spec); Failed(hr))
        return hr;
    if (out != nullptr)
        *out = work;
    return S_OK;
}

}  // namespace talvenia::game::slg
