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
#include "platform/os/Process.h"

namespace {

TEST(DeviceStepsTest, CreatesTheDeviceControllerAndWorkerOnTheSoftwareRuntime) {
    fixtures::ReportCapture capture;
    ResetSystemInf();
    ClearExitError();
    SetMainThreadId(os::GetCurrentThreadId());
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    struct Case {
        std::uint32_t deviceType;
        HRESULT hr;
        std::uint32_t exitClass;
    };
    for (const Case& c : {Case{1, S_OK, 0}, Case{2, kDeviceNotAvailable, 13}}) {
        SCOPED_TRACE(c.deviceType);
        ClearExitError();
        CDeviceSteps steps(&runtime, nullptr, nullptr);
        SBootConfig block;
        block.deviceType = c.deviceType;
        block.screenFormat = 0;
        block.textureFormat = 21;
        block.textureFilter = 1;
        EXPECT_EQ(CreateDevice(steps, block, 22), c.hr);
        EXPECT_EQ(GetExitError().errorClass, c.exitClass);
        if (c.hr == S_OK) {
            EXPECT_NE(steps.Graphics().GetDevicePointer(), nullptr);
            EXPECT_NE(g_VFS.Texture(), nullptr);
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
    talvenia::engine::GsUIF::g_UIControl.DestroyAll();
    ResetSystemInf();
    ClearExitError();
}

}  // namespace
