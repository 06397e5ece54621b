/*
 * Runs CreateDevice against a recording fake, so that the order of the start steps, the request
 * built for the device and the handling of a failed step are checked without a real window or
 * graphics device. The fake adds a text to one list as its steps run and can be told to fail a
 * named one. The tests compare that list with the expected one, then look at the captured request,
 * the fitted screen and the globals that CreateDevice writes, g_SystemInf and the exit error.
 * Those globals outlive a test, so the fixture resets them and sets the input values anew.
 */
#include "app/DeviceCreation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ExitError.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/save/SystemInf.h"
#include "engine/save/SystemInfFile.h"
#include "engine/save/SaveState.h"
#include "app/AppGlobals.h"
#include "fixtures/ScopedReset.h"
#include "fixtures/ReportCapture.h"

namespace talvenia::app {

namespace {

class CFakeDeviceSteps : public IDeviceSteps {
public:
    std::vector<std::string> calls;
    std::string failAt;  // the step that fails
    // Returned just by the step whose name equals failAt; the others give S_OK.
    HRESULT failHr = E_FAIL;
    SDeviceRequest request;
    SScreenFit fit;
    // The last value, 22, differs from the 23 that the tests pass to CreateDevice, so the window
    // test can tell which of the two reached the request.
    SBootDisplayMode adapterMode{1920, 1080, 60, 22};

    // The name is recorded before the result is chosen, so a step that fails is still the last
    // entry of the list; FailuresStopAtOnce relies on that.
    HRESULT Step(const std::string& name) {
        calls.push_back(name);
        return name == failAt ? failHr : S_OK;
    }
    void SetWindowStyles(const SWindowStyles& s) override {
        // The comparison is a bool, which to_string turns into "1" or "0": the entry reads
        // "SetWindowStyles 1" if all three style words match and "SetWindowStyles 0" if one
        // differs.
        calls.push_back("SetWindowStyles " + std::to_string(s.windowStyle == 0x02CB0000 &&
                                                            s.fullStyle == 0x82000000 &&
                                                            s.fullExStyle == 0x8));
    }
    void ApplyWindowMode(std::uint32_t mode, std::uint32_t w, std::uint32_t h) override {
        calls.push_back("ApplyWindowMode " + std::to_string(mode) + " " + std::to_string(w) + "x" +
                        std::to_string(h));
    }
    void ShowMainWindow(std::int32_t x, std::int32_t y) override {
        calls.push_back("ShowMainWindow " + std::to_string(x) + "," + std::to_string(y));
    }
    HRESULT InitInput(bool pad) override { return Step(pad ? "InitInput pad" : "InitInput"); }
    HRESULT GetAdapterDisplayMode(SBootDisplayMode* mode) override {
        *mode = adapterMode;
        return Step("GetAdapterDisplayMode");
    }
    void LogAdapterIdentifier() override { calls.push_back("LogAdapterIdentifier"); }
    // The two sizes are left out of the record; a test sees just which mode was prepared.
    void PrepareReset(bool full, std::int32_t, std::int32_t) override {
        calls.push_back(full ? "PrepareReset full" : "PrepareReset window");
    }
    HRESULT CreateGraphics(const SBootConfig&, const SDeviceRequest& r) override {
        // Copied before the result is chosen, so the request can be inspected after the call has
        // returned.
        request = r;
        return Step("CreateGraphics");
    }
    void FitScreen(std::int32_t w, std::int32_t h) override {
        // The real fitting function runs here, so the numbers in the letterbox test come from the
        // program's own arithmetic and not from the fake.
        FitVirtualScreen(&fit, w, h);
        calls.push_back("FitScreen " + std::to_string(w) + "x" + std::to_string(h));
    }
    HRESULT CreateVirtualScreen() override { return Step("CreateVirtualScreen"); }
    void LogTextureMemoryAndDialogMode() override { calls.push_back("LogTextureMemory"); }
    // A bool carries no HRESULT, so failHr is lost here: even E_OUTOFMEMORY comes back from
    // CreateDevice as E_FAIL.
    bool CreateWidgetRoot() override { return Succeeded(Step("CreateWidgetRoot")); }
    // Zero stands for failure, the reverse of an HRESULT, and the cause is lost as for the widget
    // root.
    std::uint32_t StartWorker() override { return Failed(Step("StartWorker")) ? 1 : 0; }
    HRESULT CreateTaskController() override { return Step("CreateTaskController"); }
    void ResetAutoSave() override { calls.push_back("ResetAutoSave"); }
    HRESULT InitSound() override { return Step("InitSound"); }
    HRESULT StartWindowTimer() override { return Step("StartWindowTimer"); }
};

class DeviceCreationTest : public ::testing::Test {
protected:
    // Declared before the other members, so it is destroyed after them.
    const fixtures::ScopedReset reset_{ResetAppState, ResetSaveState};
    void SetUp() override {
        // The position comes back in the expected "ShowMainWindow 40,50".
        g_SystemInf.SetWindowPosition(40, 50);
        g_SystemInf.SetUseGamePad(false);
        // Deliberately not 800x600: window mode must ignore this size for the window, while full
        // screen must use it.
        block.width = 1280;
        block.height = 1024;
        block.adapterId = 0;
        block.deviceType = 1;
        block.textureFormat = 21;
    }
    fixtures::ReportCapture capture;
    CFakeDeviceSteps steps;
    SBootConfig block;
};

TEST_F(DeviceCreationTest, WindowModeStepsInOrder) {
    // A screen format of 0 selects window mode; the full-screen test uses 22.
    block.screenFormat = 0;
    ASSERT_EQ(CreateDevice(steps, block, 23), S_OK);
    // Compared as a whole, so a step that is missing, added or moved fails the test. A new step in
    // CreateDevice needs an entry here, and the indexes in the full-screen test may shift.
    const std::vector<std::string> expected = {
        "SetWindowStyles 1",     "ApplyWindowMode 0 800x600",
        "ShowMainWindow 40,50",  "InitInput",
        "GetAdapterDisplayMode", "LogAdapterIdentifier",
        "PrepareReset window",   "CreateGraphics",
        "FitScreen 800x600",     "CreateVirtualScreen",
        "LogTextureMemory",      "CreateWidgetRoot",
        "StartWorker",           "CreateTaskController",
        "ResetAutoSave",         "InitSound",
        "StartWindowTimer",
    };
    EXPECT_EQ(steps.calls, expected);
    EXPECT_TRUE(g_SystemInf.IsWindowed());
    EXPECT_TRUE(steps.request.windowed);
    EXPECT_EQ(steps.request.backBufferFormat, 0u);
    EXPECT_EQ(steps.request.displayFormat, 22u) << "the adapter's mode replaces the display format";
    EXPECT_EQ(steps.fit.x, 0);
    EXPECT_EQ(steps.fit.y, 0);
    EXPECT_EQ(steps.fit.width, 800) << "no letterbox in window mode";
    EXPECT_EQ(steps.fit.height, 600);
    EXPECT_TRUE(capture.Contains("BootMode : adapter=0, type=1, screen=0, texture=21"));
    EXPECT_EQ(g_SystemInf.m_Boot.m_nScreenWidth, 1280u) << "the choice is written back";
}

TEST_F(DeviceCreationTest, FullScreenLetterboxesAndSkipsTheAdapterMode) {
    block.screenFormat = 22;
    block.vsync = 1;
    // These two switches must arrive in the request as vsync and hardwareVertexProcessing.
    block.hardwareTnL = 1;
    g_SystemInf.SetUseGamePad(true);
    ASSERT_EQ(CreateDevice(steps, block, 23), S_OK);
    EXPECT_EQ(steps.calls[1], "ApplyWindowMode 1 1280x1024");
    EXPECT_EQ(steps.calls[3], "InitInput pad");
    // In window mode index 4 holds GetAdapterDisplayMode. Finding the next step there shows that
    // the mode was not asked for, which is why displayFormat below stays at the 23 passed in.
    EXPECT_EQ(steps.calls[4], "LogAdapterIdentifier");
    EXPECT_EQ(steps.calls[5], "PrepareReset full");
    EXPECT_FALSE(g_SystemInf.IsWindowed());
    EXPECT_FALSE(steps.request.windowed);
    EXPECT_TRUE(steps.request.vsync);
    EXPECT_TRUE(steps.request.hardwareVertexProcessing);
    EXPECT_EQ(steps.request.backBufferFormat, 22u);
    EXPECT_EQ(steps.request.displayFormat, 23u);
    EXPECT_EQ(steps.fit.x, 0);
    EXPECT_EQ(steps.fit.y, 32) << "bars above and below";
    EXPECT_EQ(steps.fit.width, 1280);
    EXPECT_EQ(steps.fit.height, 960);
}

TEST_F(DeviceCreationTest, FailuresStopAtOnce) {
    struct Case {
        const char* step;
        HRESULT hr;
        // Kept apart from hr because the widget root and the worker cannot pass their code on.
        HRESULT returned;
        std::uint32_t exitClass;  // 0: none recorded
    };
    // Just the CreateGraphics rows record an exit error, and its class depends on the code: 13 for
    // HR_NOT_AVAILABLE, 12 for E_OUTOFMEMORY.
    const Case cases[] = {
        {"InitInput", E_FAIL, E_FAIL, 0},
        {"GetAdapterDisplayMode", E_FAIL, E_FAIL, 0},
        {"CreateGraphics", HR_NOT_AVAILABLE, HR_NOT_AVAILABLE, 13},
        {"CreateGraphics", E_OUTOFMEMORY, E_OUTOFMEMORY, 12},
        {"CreateVirtualScreen", E_FAIL, E_FAIL, 0},
        {"CreateWidgetRoot", E_OUTOFMEMORY, E_FAIL, 0},
        {"StartWorker", E_OUTOFMEMORY, E_FAIL, 0},
        {"CreateTaskController", E_OUTOFMEMORY, E_OUTOFMEMORY, 0},
        {"InitSound", E_FAIL, E_FAIL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.exitClass));
        // The exit error is global: without this the CreateVirtualScreen row would still find the
        // 12 of the row before it.
        ClearExitError();
        CFakeDeviceSteps s;
        s.failAt = c.step;
        s.failHr = c.hr;
        // The GetAdapterDisplayMode row needs window mode, since full screen never calls that
        // step.
        EXPECT_EQ(CreateDevice(s, block, 22), c.returned);
        EXPECT_EQ(s.calls.back(), c.step) << "nothing runs after a failure";
        EXPECT_EQ(GetExitError().errorClass, c.exitClass);
        if (c.exitClass != 0) {
            EXPECT_EQ(GetExitError().kind, 3u);
            EXPECT_EQ(GetExitError().code, static_cast<std::uint32_t>(c.hr));
        }
    }
}

}  // namespace

}  // namespace talvenia::app
