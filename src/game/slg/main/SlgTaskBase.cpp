/*
 * Gives map tasks a common life cycle and turns raw mouse state into clicks and drags. A node is
 * fitted with its callbacks and linked under its parent; on release it deletes its work, reports
 * to the parent and ends. Ending on request goes through a last move function, so the work
 * outlives the call that asks for it. The mouse tracker keeps state between frames: a press sets
 * the anchor, later frames measure from it, and release times and positions outlast a reset so
 * that two clicks can be paired.
 */
#include "game/slg/main/SlgTaskBase.h"

#include <algorithm>

#include "game/slg/main/SlgRenderHooks.h"
#include "lib/input/Input.h"
#include "lib/report/Report.h"
#include "platform/text/Cp932.h"

namespace talvenia::game::slg {

namespace {

constexpr std::uint32_t kLeft = 1u << 0;
constexpr std::uint32_t kRight = 1u << 1;
constexpr std::uint32_t kButtons = kLeft | kRight;

bool ChildDeviceLost(CTaskInfo* node) {
    return SlgRenderUtilities().SuspendHook(node);
}

bool ChildDeviceRestored(CTaskInfo* node) {
    return SlgRenderUtilities().RestoreHook(node);
}

}  // namespace

CWork_SlgCommon::CWork_SlgCommon() {
    m_counter.Start(0, 0, 0);
    m_counter.Finish();
}

// The end value is reinterpreted as signed 16 bits, so 65535 goes in as -1.
void CWork_SlgCommon::StartOwnedCounter(int steps, int from, std::uint16_t to) {
    m_counter.Start(steps, from, static_cast<std::int16_t>(to));
}

int CWork_SlgCommon::StepOwnedCounter(int n) {
    return m_counter.Step(n);
}

void CWork_SlgCommon::FinishOwnedCounter() {
    m_counter.Finish();
}

std::int16_t CWork_SlgCommon::GetOwnedCounterShort() const {
    return static_cast<std::int16_t>(m_counter.GetValue());
}

bool CWork_SlgCommon::IsOwnedCounterRunning() const {
    return m_counter.IsRunning();
}

// The flag is set only for a node that was being drawn, so the restore step leaves nodes hidden
// for other reasons alone.
void CWork_SlgCommon::HideForDeviceLoss(CTaskInfo* node) {
    if (node == nullptr || !node->IsDrawEnabled())
        return;
    m_bHiddenByLoss = 1;
    (void)node->DisableDraw();  // a live node: cannot fail
}

void CWork_SlgCommon::ShowAfterDeviceRestore(CTaskInfo* node) {
    if (node == nullptr || m_bHiddenByLoss == 0)
        return;
    (void)node->Enable();
    m_bHiddenByLoss = 0;
}

// ---- the mouse tracker -----------------------------------------------------------

void CWork_SlgMouse::Init(std::uint32_t doubleClickMs) {
    m_nDragX = kDragWidth;
    m_nDragY = kDragHeight;
    // Longer intervals are capped: 1500 becomes 1000 ms.
    m_nDoubleClickMs = std::min(doubleClickMs, kDoubleClickMaxMs);
    m_nDoubleWidth = kDoubleClickWidth;
    m_nDoubleHeight = kDoubleClickHeight;
    m_nLeftReleaseTime = m_nRightReleaseTime = 0;
    m_nLastX = m_nLastY = 0;
    Clear();
}

// Leaves the last release times and position alone; every press calls this, and a double click is
// judged against the release before it.
void CWork_SlgMouse::Clear() {
    m_nPressX = m_nPressY = 0;
    m_nDeltaX = m_nDeltaY = 0;
    m_nPrevDeltaX = m_nPrevDeltaY = 0;
    m_nPressed = 0;
    m_bLeftDrag = m_bRightDrag = 0;
    m_bDragStarted = 0;
    m_bLeftDouble = m_bRightDouble = 0;
}

bool CWork_SlgMouse::InDoubleClickRect(std::int32_t x, std::int32_t y) const {
    const auto inside = [](std::int32_t v, std::int32_t last, std::int32_t size) {
        // One unsigned compare tests both bounds, since a negative offset wraps to a huge value.
        // With size 4 and last 100, 98 to 101 pass.
        return static_cast<std::uint32_t>(v + (size >> 1) - last) <
               static_cast<std::uint32_t>(size);
    };
    return inside(x, m_nLastX, m_nDoubleWidth) && inside(y, m_nLastY, m_nDoubleHeight);
}

void CWork_SlgMouse::Update(const lib::CInputPlus& input, std::uint32_t now) {
    Update(input.MouseX(), input.MouseY(), input.KeyTriggered(kButtons), input.KeyPressed(kButtons),
           input.TestMouseButtons(kButtons), now);
}

void CWork_SlgMouse::Update(std::int32_t x, std::int32_t y, std::uint32_t down, std::uint32_t held,
                            std::uint32_t released, std::uint32_t now) {
    down &= kButtons;
    held &= kButtons;
    released &= kButtons;
    m_nPrevDeltaX = m_nDeltaX;
    m_nPrevDeltaY = m_nDeltaY;
    if (down != 0) {
        Clear();
        m_nPressX = x;
        m_nPressY = y;
        m_nPressed = down;
        return;
    }
    // The release frame still counts as pressed, so its double click and final drag distance can
    // be read; the next frame without the button clears them.
    if (((held | released) & m_nPressed) == 0) {
        Clear();
    } else if (m_bLeftDrag != 0 || m_bRightDrag != 0) {
        m_nDeltaX = x - m_nPressX;
        m_nDeltaY = y - m_nPressY;
    } else if (std::abs(x - m_nPressX) > m_nDragX || std::abs(y - m_nPressY) > m_nDragY) {
        if ((m_nPressed & kLeft) != 0)
            m_bLeftDrag = 1;
        else
            m_bRightDrag = 1;
        // The anchor moves to where the drag began, so distances start at 0: pressed at 100, 105
        // starts the drag and 108 then gives 3.
        m_nPressX = x;
        m_nPressY = y;
        m_bDragStarted = 1;
    }
    if ((released & kButtons) != 0) {
        // Left wins when both buttons go up in one frame.
        const bool left = (released & kLeft) != 0;
        std::uint32_t& releaseTime = left ? m_nLeftReleaseTime : m_nRightReleaseTime;
        if (m_nDoubleClickMs >= now - releaseTime && InDoubleClickRect(x, y))
            (left ? m_bLeftDouble : m_bRightDouble) = 1;
        // Stored after the test, which needs the previous release. With 500 ms, releases at 1000
        // and 1400 on one spot pair up.
        releaseTime = now;
        m_nLastX = x;
        m_nLastY = y;
    }
    // Unsigned subtraction keeps the elapsed time right when the millisecond clock wraps.
    if (now - m_nLeftReleaseTime > m_nDoubleClickMs)
        m_bLeftDouble = 0;
    if (now - m_nRightReleaseTime > m_nDoubleClickMs)
        m_bRightDouble = 0;
}

void CWork_SlgMouse::GetDrag(std::int32_t* dx, std::int32_t* dy, std::int32_t* previousDx,
                             std::int32_t* previousDy) const {
    const bool dragging = m_bLeftDrag != 0 || m_bRightDrag != 0;
    if (dx != nullptr)
        *dx = dragging ? m_nDeltaX : 0;
    if (dy != nullptr)
        *dy = dragging ? m_nDeltaY : 0;
    if (previousDx != nullptr)
        *previousDx = dragging ? m_nPrevDeltaX : 0;
    if (previousDy != nullptr)
        *previousDy = dragging ? m_nPrevDeltaY : 0;
}

// ---- creation and release ------------------------------------------------------------

HRESULT ReportBadParent(const CSourceLocation& where) {
    return lib::ReportHr(E_INVALIDARG, where, ReportLevel::Error, "%s", text::Cp932("引数が不正 "));
}

// Drawing is disabled after Enable, which the restore hook uses to show a node again; the reverse
// order could leave it visible. Linking comes last, when all callbacks are in place.
HRESULT SetUpSlgNode(CTaskInfo* node, CTaskInfo* parent, const SSlgTaskSpec& spec) {
    node->SetNotifyFunc(spec.notify);
    node->SetLostDeviceFunc(&ChildDeviceLost);
    node->SetResetDeviceFunc(&ChildDeviceRestored);
    node->SetMovePriority(spec.movePriority);
    node->SetMoveFunc(spec.move != nullptr ? spec.move : &engine::NullMove, nullptr);
    (void)node->Enable();
    (void)node->DisableDraw();
    node->SetDrawPriority(spec.drawPriority);
    node->SetDrawFunc(spec.draw != nullptr ? spec.draw : &engine::NullDraw, nullptr);
    engine::LinkTask(parent, node);
    return S_OK;
}

engine::TaskDeviceFunc SlgChildDeviceLostHook() {
    return &ChildDeviceLost;
}

engine::TaskDeviceFunc SlgChildDeviceRestoredHook() {
    return &ChildDeviceRestored;
}

TaskResult SlgTaskRelease(CTaskInfo* node) {
    if (engine::ITaskWork* work = node->GetWork()) {
        delete static_cast<CDebugHierarchy*>(work);
        // Cleared before the parent is told, so its handler cannot reach the deleted work through
        // the node, which ends only after the report.
        node->SetWork(nullptr);
    }
    engine::TaskReport report{node, kSlgChildGone, 0};
    (void)node->NotifyParent(engine::TaskMessage::ChildReport, &report);
    engine::EndTask(node);
    return TaskResult::Continue;
}

TaskResult SlgTaskClose(CTaskInfo* node) {
    engine::DisableTaskDraw(node);
    engine::FinishTask(node);
    return TaskResult::Continue;
}

// Only swaps the move function; the work is not deleted here.
HRESULT SlgEndTaskNow(CTaskInfo* node) {
    if (node == nullptr)
        return S_OK;
    engine::DisableTaskDraw(node);
    node->SetMoveFunc(&SlgTaskClose, nullptr);
    return S_OK;
}

}  // namespace talvenia::game::slg
