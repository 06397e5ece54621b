#include "app/DefaultShell.h"

#include <gtest/gtest.h>

#include "app/DeviceSteps.h"
#include "app/ExitError.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/ReportCapture.h"
#include "platform/os/Process.h"

namespace talvenia::app {

namespace {

// A device lost in window mode comes back through the frame step's
// recovery once the device lets itself be reset.
TEST(DefaultShellTest, LostDeviceInWindowModeIsRecovered) {
    fixtures::ReportCapture capture;
    ResetSystemInf();
    ClearExitError();
    SetMainThreadId(os::GetCurrentThreadId());
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    CDeviceSteps steps(&runtime, nullptr, nullptr);
    SBootConfig block;
    block.deviceType = 1;
    block.textureFormat = 21;
    block.textureFilter = 1;
    ASSERT_EQ(CreateDevice(steps, block, 22), S_OK);
    CDefaultShell shell;
    EXPECT_FALSE(shell.TestDeviceLost());

    g_Graphics.GetDevicePointer()->LoseDevice(2);
    ASSERT_TRUE(shell.TestDeviceLost());
    int frames = 0;
    bool stillLost = true;
    while (stillLost && frames < 10) {
        ASSERT_EQ(shell.RecoverDevice(&stillLost), S_OK);
        ++frames;
    }
    EXPECT_FALSE(stillLost) << "frames would be skipped for ever";
    EXPECT_FALSE(shell.TestDeviceLost());
    EXPECT_EQ(GetExitError().errorClass, 0u);
    ResetSystemInf();
}

}  // namespace

}  // namespace talvenia::app
