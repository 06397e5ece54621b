/*
 * Runs CreateDevice with the real CDeviceSteps on a software runtime with one test display, and
 * checks which global objects exist afterwards. One test compares an accepted device type with a
 * refused one and sees that the globals are empty once the steps are gone. The other shrinks the
 * device's video memory between resets to make the virtual screen fail and come back. Both go
 * through process-wide state, so they start with a ScopedReset.
 */
#include "app/DeviceSteps.h"

#include <gtest/gtest.h>

#include "app/ExitError.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/task/TaskUtility.h"
#include "engine/ui/UIFControl.h"
#include "fixtures/ReportCapture.h"
#include "lib/thread/WorkerCalls.h"
#include "fixtures/ScopedReset.h"
#include "app/AppGlobals.h"
#include "engine/save/SaveState.h"
#include "platform/os/Process.h"

namespace talvenia::app {

namespace {

// A window-mode boot choice of the software runtime.
SBootConfig Block(std::uint32_t deviceType) {
    SBootConfig block;
    block.deviceType = deviceType;
    block.screenFormat = 0;
    block.textureFormat = 21;
    block.textureFilter = 1;
    return block;
}

TEST(DeviceStepsTest, CreatesTheDeviceControllerAndWorkerOnTheSoftwareRuntime) {
    const fixtures::ScopedReset reset{ResetAppState, ResetSaveState, ResetTaskState};
    fixtures::ReportCapture capture;
    // Must outlive the steps, which are given its address.
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    struct Case {
        std::uint32_t deviceType;
        HRESULT hr;
        std::uint32_t exitClass;
    };
    // Type 1 gives a device on this runtime; type 2 is refused as not available, with exit class
    // 13.
    for (const Case& c : {Case{1, S_OK, 0}, Case{2, HR_NOT_AVAILABLE, 13}}) {
        SCOPED_TRACE(c.deviceType);
        ClearExitError();
        // Lives for one round of the loop. Its destructor has to clear the task controller and the
        // worker, which is checked after the loop.
        CDeviceSteps steps(&runtime, nullptr, nullptr);
        EXPECT_EQ(CreateDevice(steps, Block(c.deviceType), 22), c.hr);
        EXPECT_EQ(GetExitError().errorClass, c.exitClass);
        if (c.hr == S_OK) {
            EXPECT_NE(steps.Graphics().GetDevicePointer(), nullptr);
            EXPECT_NE(g_VFS.Texture(), nullptr);
            // The globals point at objects reached through the steps, so they must not be used
            // after this round.
            EXPECT_EQ(GetTaskController(), steps.Controller());
            ASSERT_NE(GetRootTask(), nullptr);
            EXPECT_EQ(GetAppWorker(), &steps.Worker());
            EXPECT_NE(talvenia::engine::GsUIF::g_UIControl.GetRootItem(), nullptr);
            EXPECT_TRUE(capture.Contains("AvailableTextureMem : "));
            EXPECT_TRUE(capture.Contains("AdapterIdentifier :\n  Driver="));
        }
    }
    EXPECT_EQ(GetTaskController(), nullptr) << "the steps give everything back";
    EXPECT_EQ(GetAppWorker(), nullptr);
    // The widget root hangs on a global control, not on the steps, so the test removes it itself.
    talvenia::engine::GsUIF::g_UIControl.DestroyAll();
}

// Without its virtual screen the program would draw nothing: a reset that
// cannot make it again fails, and a later one with room brings it back.
TEST(DeviceStepsTest, AResetWithoutRoomForTheVirtualScreenFails) {
    const fixtures::ScopedReset reset{ResetAppState, ResetSaveState, ResetTaskState};
    fixtures::ReportCapture capture;
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    CDeviceSteps steps(&runtime, nullptr, nullptr);
    ASSERT_EQ(CreateDevice(steps, Block(1), 22), S_OK);
    // The same pointer is used across both resets, the failed one included.
    gpu::Device* device = steps.Graphics().GetDevicePointer();
    // With the total set to a known budget, what is no longer available is what is in use. If 30
    // bytes are used and the budget is 150, then 120 are available, used is 150 - 120 = 30, and
    // the next limit is 29.
    const std::uint64_t budget = device->GetAvailableTextureMem() + 100000000ull;
    device->SetVideoMemory(budget);
    const std::uint64_t used = budget - device->GetAvailableTextureMem();
    device->SetVideoMemory(used - 1);  // the screen's own memory less a byte
    EXPECT_TRUE(Failed(steps.Graphics().Reset(0, true)));
    // A failed reset leaves no old texture behind, so a null texture is the state to expect until
    // a later reset succeeds.
    EXPECT_EQ(g_VFS.Texture(), nullptr);
    device->SetVideoMemory(budget);
    EXPECT_EQ(steps.Graphics().Reset(0, true), S_OK);
    EXPECT_NE(g_VFS.Texture(), nullptr);
}

}  // namespace

}  // namespace talvenia::app
