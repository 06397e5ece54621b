#pragma once
// The program's device made by the device steps on a headless test display,
// with fresh settings and exit record, as the shell's tests use it.
#include "app/DeviceCreation.h"
#include "app/DeviceSteps.h"
#include "app/ExitError.h"
#include "engine/save/SystemInfFile.h"
#include "engine/task/TaskUtility.h"
#include "platform/gpu/Runtime.h"
#include "platform/os/Process.h"

namespace talvenia::app {

namespace apptest {

struct ShellDevice {
    // S_OK when the device exists with its system sounds loaded, as the
    // wait screen's step leaves it: nothing a test changes afterwards (the
    // data folder, the sound output) is read by the sounds' loading any more.
    HRESULT Create() {
        ResetSystemInf();
        ClearExitError();
        SetMainThreadId(os::GetCurrentThreadId());
        SBootConfig block;
        block.deviceType = 1;
        block.textureFormat = 21;
        block.textureFilter = 1;
        const HRESULT hr = CreateDevice(steps, block, 22);
        return Failed(hr) ? hr : steps.FinishStaticSounds();
    }
    gpu::Runtime runtime{{gpu::MakeTestDisplay("Main")}};
    CDeviceSteps steps{&runtime, nullptr, nullptr};
};

}  // namespace apptest

}  // namespace talvenia::app
