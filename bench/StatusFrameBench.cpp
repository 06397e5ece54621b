// The status screen of one sample character held open at rest on the
// software device: the background, the left panel's tabs, portrait icon,
// gauges and values, the upper part and the portrait, drawn by the real task
// controller's frame step over the sample status art. Beside it pixman
// composites the same layers (SRC, then OVER) as recorded from one frame of
// the screen (RecordedFrame.h). The screen's own frame is aimed at no more
// than pixman's.
#include <benchmark/benchmark.h>

#include <cstdint>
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
#include "game/screens/ExclScreenCall.h"
#include "game/screens/ExclScreenManager.h"
#include "game/screens/ExclScreenWork.h"
#include "game/screens/ScreenHelpers.h"
#include "game/screens/ScreenStatus.h"
#include "game/screens/ScreenStatusLeft.h"
#include "game/data/CharaInfo.h"
#include "lib/archive/ArchiveMember.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Runtime.h"

namespace talvenia::game {

namespace {

constexpr std::uint32_t kFrameMs = 16;

std::uint32_t g_now = 0;
std::uint32_t Clock() {
    return g_now;
}
bool NoSe(std::int32_t) {
    return true;
}

// The screen takes no input here.
class NoInput : public engine::ITaskInput {
public:
    void FeedInput() override {}
    void RaiseInputLayer() override {}
    void LowerInputLayer() override {}
};

class Screen {
public:
    Screen() {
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

        // One character, its pictures in the sample archive.
        chara_.SetNumber(1);
        chara_.SetDataName("Chara01");
        chara_.SetFlagsA(1);
        chara_.SetLevel(42);
        chara_.SetMaxHpBase(100);
        chara_.SetHp(80);
        chara_.SetAttack(999);
        chara_.SetDefence(500);
        chara_.SetIntellect(250);
        chara_.SetResistance(120);
        chara_.SetIp(42);
        chara_.SetMana(1234);
        request_.Init();
        if (Failed(request_.PushChara(&chara_, 1)))
            return;
        if (Failed(TMakeExclScreen(&manager_, &request_, controller_.GetRootTask())))
            return;
        // Open, loaded and every entrance motion over.
        for (int i = 0; i < 400 && !AtRest(); ++i)
            if (!Frame())
                return;
        for (int i = 0; i < 100; ++i)
            (void)Frame();
        ready_ = AtRest();
    }
    ~Screen() {
        controller_.Clear();
        engine::SetTaskController(nullptr);
        ResetScreensState();
        SetScreenSeHook(nullptr);
        lib::SetAppWorker(nullptr);
        worker_.Stop();
        engine::ReleaseFonts();
        lib::ResetFrameTimerState();
        lib::SetHdDataFolder("");
        engine::g_Graphics.Release();
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;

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

private:
    CExclScreenManager* Manager() const {
        return manager_ ? dynamic_cast<CExclScreenManager*>(manager_->GetWork()) : nullptr;
    }
    CScreenStatusInputWork* Work() const {
        CExclScreenManager* m = Manager();
        engine::CTaskInfo* node = m ? m->GetScreenNode() : nullptr;
        return node && engine::IsTaskAlive(node)
                   ? dynamic_cast<CScreenStatusInputWork*>(node->GetWork())
                   : nullptr;
    }
    // Faded in, the panel loaded and the portrait's entrance over.
    bool AtRest() const {
        CScreenStatusInputWork* w = Work();
        CScreenStatusLeftWork* panel = Manager() ? Manager()->LeftPanel() : nullptr;
        return w && w->GetWorkStatus() == kExclWorkRunning && panel && panel->IsReady() &&
               w->GetFadeValue() == 255 && Manager()->GetBackgroundAlpha() == 255;
    }

    gpu::Runtime runtime_{{gpu::MakeTestDisplay("Bench")}};
    int window_ = 0;
    fixtures::TempDir dir_;
    std::string folder_;
    lib::CThreadWorker worker_;
    NoInput input_;
    app::CTaskDevice device_{&engine::g_Graphics};
    engine::CTaskController controller_;
    CCharaInfo chara_;
    engine::CTaskInfo* manager_ = nullptr;
    CExclScreenCall request_;
    app::benchrun::RecordingRasteriser* recorder_ = nullptr;
    bool ready_ = false;
};

Screen* g_screen = nullptr;
app::benchrun::RecordingRasteriser* g_recorded = nullptr;

void StatusFrame_Project(benchmark::State& state) {
    if (g_screen == nullptr || !g_screen->Ready()) {
        state.SkipWithError("the status screen did not open");
        return;
    }
    for (auto _ : state)
        if (!g_screen->Frame())
            state.SkipWithError("the screen ended");
}
BENCHMARK(StatusFrame_Project)->Unit(benchmark::kMicrosecond);

void StatusFrame_Pixman(benchmark::State& state) {
    app::benchrun::ReplayWithPixman(state, g_recorded, app::benchrun::Replay::NoPresent);
}
BENCHMARK(StatusFrame_Pixman)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace talvenia::game

int main(int argc, char** argv) {
    using namespace talvenia::game;
    Screen screen;
    g_screen = &screen;
    if (!screen.Ready() || (g_recorded = screen.Record()) == nullptr)
        return 1;
    return talvenia::bench::RunPaired(argc, argv, {"StatusFrame_Project"});
}
