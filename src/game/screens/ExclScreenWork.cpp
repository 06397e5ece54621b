/*
 * Tells the screens what status a task node's work holds and whether the player is on mouse or
 * keys. The input mode is one flag shared by the whole process, and a frame without input keeps
 * its last value.
 */
#include "game/screens/ExclScreenWork.h"

#include "engine/scenario/SkipState.h"
#include "game/screens/ScreenHelpers.h"
#include "lib/input/Input.h"

namespace talvenia::game {

namespace {

bool g_mouseMode = true;

// Left, right, decide, cancel, up, down, switch left, switch right.
constexpr std::uint32_t kKeyCommands = 0x20 | 0x40 | 0x80 | 0x100 | 0x8 | 0x10 | 0x400 | 0x800;
constexpr std::uint32_t kMouseButtons = 0x1 | 0x2;

}  // namespace

std::int32_t KelGetWorkStatusOfTask(engine::CTaskInfo* node) {
    auto* work = node ? dynamic_cast<CExclScreenWork*>(node->GetWork()) : nullptr;
    return work ? work->GetWorkStatus() : kExclWorkPartyEnded;
}

bool KelIsMouseMode() {
    const lib::CInputPlus& in = lib::GlobalInput();
    if (in.MouseMoved() || engine::SkipStateHost().GetWheelNotches() != 0)
        g_mouseMode = true;
    // The tests run in order and the last hit wins: a key beats mouse movement in the same frame,
    // and a mouse button beats both.
    if (in.TestButtonMask(kKeyCommands))
        g_mouseMode = false;
    if (in.TestButtonMask(kMouseButtons))
        g_mouseMode = true;
    return g_mouseMode;
}

void ResetScreensState() {
    g_mouseMode = true;
    SetScreenSeHook(nullptr);
}

}  // namespace talvenia::game
