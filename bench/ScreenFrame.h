#pragma once
// A status-and-party screen held open at rest on the software device, drawn
// by the real task controller's frame step over the sample status art, and
// the pair of benchmarks that time it beside pixman compositing the same
// layers (SRC, then OVER) as recorded from one frame of it (RecordedFrame.h).
// Nothing is presented. A bench fills the screen request (and keeps what
// its characters live in), opens it and says when it is at rest.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Ratios.h"
#include "RecordedFrame.h"
#include "app/TaskDevice.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/font/FontTable.h"
#include "engine/graphics/Graphics.h"
#include "engine/save/SystemInf.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "fixtures/Bytes.h"
#include "fixtures/StatusArt.h"
#include "fixtures/TempDir.h"
#include "game/data/CharaInfo.h"
#include "game/screens/ExclScreenCall.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::game::screenbench {

inline constexpr std::uint32_t kFrameMs = 16;

inline std::uint32_t g_now = 0;
inline std::uint32_t Clock() {
    return g_now;
}
inline bool NoSe(std::int32_t) {
    return true;
}

// The screen takes no input here.
class NoInput : public engine::ITaskInput {
public:
    void FeedInput() override {}
    void RaiseInputLayer() override {}
    void LowerInputLayer() override {}
};

class ScreenFrame {
public:
    ScreenFrame() {
        gpu::PresentParams p;
        // The program's device: 32-bit back buffer with a 16-bit depth buffer.
        p.backBufferFormat = gpu::fmt::X8R8G8B8;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = gpu::fmt::D16;
        p.flags = gpu::kPresentFlagLockableBackBuffer;
        if (Failed(engine::g_Graphics.Create(
                &runtime_, 0, gpu::DeviceType::Hal, &window_,
                gpu::createflag::SoftwareVertexProcessing | gpu::createflag::Multithreaded, &p,
                gpu::fmt::X8R8G8B8, gpu::fmt::A8R8G8B8, 0, 800, 600, 800, 600, false)))
            return;
        auto recorder = std::make_unique<app::benchrun::RecordingRasteriser>();
        recorder_ = recorder.get();
        engine::g_Graphics.GetDevicePointer()->SetRasteriser(std::move(recorder));
        folder_ = dir_.path().string() + "/";
        lib::SetHdDataFolder(folder_.c_str());
        fixtures::WriteFileBytes(folder_ + "SG000.vosk", fixtures::StatusArchive());
        lib::ResetFrameTimerState();
        lib::TheFrameTimer().SetClock(&Clock);
        if (!controller_.Init(&input_, &device_))
            return;
        engine::SetTaskController(&controller_);
        controller_.GetRootTask()->SetMoveFunc(&engine::NullMove, nullptr);
        for (int i = 0; i < 4; ++i)
            if (Failed(engine::TheFontTable().Register(&engine::BuiltInFontRows()[i], nullptr)))
                return;
        if (worker_.Start(nullptr, 0) != lib::WorkerResult::Done)
            return;
        lib::SetAppWorker(&worker_);
        engine::g_SystemInf.SetUiAnimation(true);
        ResetScreensState();
        SetScreenSeHook(&NoSe);
        engine::g_ScreenFit = {0, 0, 800, 600, 1.0, 1.0};
        set_ = true;
    }
    ~ScreenFrame() {
        Close();
        ResetScreensState();
        SetScreenSeHook(nullptr);
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        engine::ReleaseFonts();
        lib::ResetFrameTimerState();
        lib::SetHdDataFolder("");
        engine::g_Graphics.Release();
    }
    ScreenFrame(const ScreenFrame&) = delete;
    ScreenFrame& operator=(const ScreenFrame&) = delete;

    // Opens the screens on the request and runs them until atRest holds (the
    // screen open, loaded and every entrance motion over), then 100 frames.
    void Open(CExclScreenCall* request, const std::function<bool()>& atRest) {
        if (!set_ || Failed(TMakeExclScreen(&manager_, request, controller_.GetRootTask())))
            return;
        for (int i = 0; i < 400 && !atRest(); ++i)
            if (!Frame())
                return;
        for (int i = 0; i < 100; ++i)
            (void)Frame();
        ready_ = atRest();
    }
    // Ends every task; before the characters the screens read go.
    void Close() {
        controller_.Clear();
        engine::SetTaskController(nullptr);
    }

    // One frame of the main loop: the screens' move and draw (the device's
    // clear and the screen's layers; nothing is presented).
    bool Frame() {
        (void)worker_.WaitJob(lib::CThreadWorker::kAllJobs);
        lib::TheFrameTimer().Update();
        const bool go = controller_.RunFrame();
        g_now += kFrameMs;
        lib::TheFrameTimer().MarkFrameEnd();
        return go;
    }
    // The draws of one frame, kept for the pixman replay.
    app::benchrun::RecordingRasteriser* Record() {
        recorder_->draws.clear();
        recorder_->recording = true;
        const bool ran = Frame();
        recorder_->recording = false;
        return ran && !recorder_->draws.empty() ? recorder_ : nullptr;
    }
    bool Ready() const { return ready_; }

    CExclScreenManager* Manager() const {
        return manager_ ? dynamic_cast<CExclScreenManager*>(manager_->GetWork()) : nullptr;
    }
    // The open screen's work, when it is of that class.
    template <class Work>
    Work* ScreenWork() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node) ? dynamic_cast<Work*>(node->GetWork()) : nullptr;
    }

private:
    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Bench")}};
    int window_ = 0;
    fixtures::TempDir dir_;
    std::string folder_;
    lib::CThreadWorker worker_;
    NoInput input_;
    app::CTaskDevice device_{&engine::g_Graphics};
    engine::CTaskController controller_;
    engine::CTaskInfo* manager_ = nullptr;
    app::benchrun::RecordingRasteriser* recorder_ = nullptr;
    bool set_ = false;
    bool ready_ = false;
};

// The figures the screen benches' sample character shows.
inline void SetSampleFigures(CCharaInfo& chara) {
    chara.SetLevel(42);
    chara.SetMaxHpBase(100);
    chara.SetHp(80);
    chara.SetAttack(999);
    chara.SetDefence(500);
    chara.SetIntellect(250);
    chara.SetResistance(120);
    chara.SetIp(42);
    chara.SetMana(1234);
}

inline ScreenFrame* g_frame = nullptr;
inline app::benchrun::RecordingRasteriser* g_recorded = nullptr;

// Our frame, then pixman's replay of the recorded one.
inline void ProjectFrame(benchmark::State& state, const char* what) {
    if (g_frame == nullptr || !g_frame->Ready()) {
        state.SkipWithError(what);
        return;
    }
    for (auto _ : state)
        if (!g_frame->Frame())
            state.SkipWithError("the screen ended");
}
inline void PixmanFrame(benchmark::State& state) {
    app::benchrun::ReplayWithPixman(state, g_recorded, app::benchrun::Replay::NoPresent);
}

// Records the opened screen's frame and runs the pair; 1 when it did not open.
inline int RunScreenBench(ScreenFrame& frame, int argc, char** argv, const char* ours) {
    g_frame = &frame;
    if (!frame.Ready() || (g_recorded = frame.Record()) == nullptr)
        return 1;
    return bench::RunPaired(argc, argv, {ours});
}

}  // namespace talvenia::game::screenbench

// The paired benchmarks and main of a screen bench, whose talvenia::game::Screen
// opens its screen into the member `frame`; `what` is the error when it did not.
#define TALVENIA_SCREEN_FRAME_BENCH(Name, what)                                      \
    namespace talvenia::game {                                                       \
    namespace {                                                                      \
    void Name##_Project(benchmark::State& state) {                                   \
        screenbench::ProjectFrame(state, what);                                      \
    }                                                                                \
    BENCHMARK(Name##_Project)->Unit(benchmark::kMicrosecond);                        \
    void Name##_Pixman(benchmark::State& state) {                                    \
        screenbench::PixmanFrame(state);                                             \
    }                                                                                \
    BENCHMARK(Name##_Pixman)->Unit(benchmark::kMicrosecond);                         \
    }                                                                                \
    }                                                                                \
    int main(int argc, char** argv) {                                                \
        talvenia::game::Screen screen;                                               \
        return talvenia::game::screenbench::RunScreenBench(screen.frame, argc, argv, \
                                                           #Name "_Project");        \
    }
