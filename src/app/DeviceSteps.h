#pragma once
// Device creation over the real subsystems: the program's graphics device
// object on the software runtime, the main window placed and shown for the
// mode, the presenter, input, the virtual screen, the thread worker, the
// task controller with the widget tree's input, the widget root, sound and
// the window timer. The automatic save belongs to its own subsystem and
// succeeds here without work until linked in.
#include <memory>

#include "app/DeviceCreation.h"
#include "app/SideWork.h"
#include "app/TaskDevice.h"
#include "app/WidgetInput.h"
#include "engine/graphics/Graphics.h"
#include "engine/task/TaskController.h"
#include "lib/thread/ThreadWorker.h"
#include "platform/gpu/Runtime.h"
#include "platform/windowhandle/WindowHandle.h"

namespace talvenia::app {

class CAppInput;

class CDeviceSteps : public IDeviceSteps {
public:
    // window: the main window (null in tests: nothing is placed or shown);
    // sink: where worker completions go; input: null leaves input alone.
    CDeviceSteps(gpu::Runtime* runtime, platform::WindowHandle window, IJobCompletionSink* sink,
                 CAppInput* input = nullptr);
    ~CDeviceSteps() override;

    void SetWindowStyles(const SWindowStyles& styles) override;
    void ApplyWindowMode(std::uint32_t mode, std::uint32_t width, std::uint32_t height) override;
    void ShowMainWindow(std::int32_t x, std::int32_t y) override;
    HRESULT InitInput(bool useGamePad) override;
    HRESULT GetAdapterDisplayMode(SBootDisplayMode* mode) override;
    void LogAdapterIdentifier() override;
    void PrepareReset(bool fullScreen, std::int32_t x, std::int32_t y) override;
    HRESULT CreateGraphics(const SBootConfig& block, const SDeviceRequest& request) override;
    void FitScreen(std::int32_t width, std::int32_t height) override;
    HRESULT CreateVirtualScreen() override;
    void LogTextureMemoryAndDialogMode() override;
    bool CreateWidgetRoot() override;
    std::uint32_t StartWorker() override;
    HRESULT CreateTaskController() override;
    void ResetAutoSave() override {}
    // Sound on the output chosen for the run (the null device when
    // headless); the system sounds decode on a thread of their own from here
    // until FinishStaticSounds, the silent stream waits for
    // StartAfterFirstFrame. A machine without sound still starts.
    HRESULT InitSound() override;
    HRESULT StartWindowTimer() override;

    // Waits for the system sounds InitSound started; a failed load is
    // reported once, by the first call. Nothing may play or release them
    // before.
    HRESULT FinishStaticSounds();
    // What the first frame needs nothing of, started once it is presented:
    // the game pads and the silent stream. Later calls do nothing.
    void StartAfterFirstFrame();

    void DeleteTaskController();

    CGraphics& Graphics() { return graphics_; }
    CTaskController* Controller() { return controller_.get(); }
    CThreadWorker& Worker() { return worker_; }

private:
    gpu::Runtime* runtime_;
    platform::WindowHandle window_;
    gpu::WindowId windowId_;
    IJobCompletionSink* sink_;
    CAppInput* input_;
    CGraphics& graphics_;
    CTaskDevice taskDevice_{&graphics_};
    CWidgetInput widgets_;
    std::unique_ptr<CTaskController> controller_;
    CThreadWorker worker_;
    std::uint32_t adapter_ = 0;
    bool timerStarted_ = false;
    bool soundStarted_ = false;
    bool staticSoundsFailed_ = false;  // written by staticSounds_ until it ends
    CSideWork staticSounds_;
    int noWindow_ = 0;  // the device window's id in tests
};

}  // namespace talvenia::app
