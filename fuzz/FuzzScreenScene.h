#pragma once
// What the screen targets share: the input read byte by byte (zeros once it
// runs out), the key each command bit is bound to, and the headless scene
// (task controller, software device, worker) the screens run on.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "FuzzFile.h"
#include "FuzzGraphics.h"
#include "FuzzTaskServices.h"
#include "engine/draw2d/VirtualScreen.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/input/Input.h"
#include "lib/thread/WorkerCalls.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/Process.h"

namespace talvenia::game {

class CFuzzReader {
public:
    CFuzzReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t U8() { return at_ < size_ ? data_[at_++] : 0; }
    std::int32_t I32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{U8()} << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    bool More() const { return at_ < size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

inline std::uint8_t FuzzKeyOf(std::uint32_t bit) {
    return static_cast<std::uint8_t>(bit == 0 ? 1u : bit == 1 ? 2u : 0x41u + bit);
}

// Pixels are the cost of a frame in software (a full-screen fade alone
// blends 480,000 of them): a map window's frames make and check their draw
// calls, but only every kFuzzDrawnEvery-th writes pixels.
inline constexpr int kFuzzDrawnEvery = 64;

// Whether a status, party edit, skill swap or skill card run writes pixels
// on its last frame: bit 1 of its style byte asks for it, and one input in
// four of those that ask gets it, by a hash of the whole input. Inputs made
// from one that draws nearly all keep its style byte, and the drawn frame
// was three quarters of such a run.
inline bool FuzzDrawsPixels(std::uint8_t style, const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    return (style & 2) != 0 && std::hash<std::string_view>{}(bytes) % 4 == 0;
}

// The clock the frame timer reads; the targets advance it a frame at a time.
inline std::uint32_t& FuzzScreenClock() {
    static std::uint32_t now = 0;
    return now;
}

struct SFuzzScreenScene {
    engine::fuzztask::CQuietDevice device;
    engine::fuzztask::CQuietInput input;
    engine::fuzztask::CQuietHooks hooks;
    engine::CTaskController controller;
    lib::CThreadWorker worker;
    bool ready = false;

    SFuzzScreenScene() {
        FuzzFilesDatedBack() = true;
        engine::SetMainThreadId(os::GetCurrentThreadId());
        lib::TheFrameTimer().SetClock([] { return FuzzScreenClock(); });
        engine::SetTaskAppHooks(&hooks);
        (void)controller.Init(&input, &device);  // a fresh controller always starts
        engine::SetTaskController(&controller);
        engine::GetRootTask()->SetMoveFunc(engine::NullMove, nullptr);
        engine::g_ScreenFit = {0, 0, 800, 600, 1.0, 1.0};
        ready = engine::StartFuzzGraphics() && worker.Start(nullptr, 0) == lib::WorkerResult::Done;
        lib::SetAppWorker(&worker);
    }

    // Runs the screens under manager for up to frames frames of frameMs, a
    // frame of input per three bytes of in: the pressed command bits (bit i
    // presses commands[i]) and the mouse; a few frames after the input runs
    // out end the run. manager is the task's owner slot, which the task
    // clears when it ends, so it is taken by reference. Then it ends what is
    // left, lets the ended tasks go and waits for the worker.
    //
    // Every frame makes and checks its draw calls; pixels are written only
    // on the run's last frame, and only when drawnLast (a bit of the input):
    // one full screen drawn in software costs more than all the moves of a
    // run, so the inputs that draw are the fuzzer's own choice.
    void RunFrames(CFuzzReader& in, engine::CTaskInfo*& manager, const std::uint32_t (&commands)[8],
                   int frames, std::uint32_t frameMs, bool drawnLast) {
        constexpr int kIdleFrames = 8;
        lib::CInputPlus& keys = lib::GlobalInput();
        for (const std::uint32_t bit : commands)
            keys.Bind(1u << bit, 0, FuzzKeyOf(bit));
        gpu::Device* gpu = engine::g_Graphics.GetDevicePointer();
        int idle = 0;
        for (int frame = 0; frame < frames && manager != nullptr && idle <= kIdleFrames; ++frame) {
            idle = in.More() ? 0 : idle + 1;
            const bool drawn = drawnLast && (frame + 1 == frames || idle == kIdleFrames);
            if (gpu != nullptr)
                gpu->SetDrawsHidden(!drawn);
            const std::uint8_t pressed = in.U8();
            for (std::uint32_t i = 0; i < 8; ++i)
                if (pressed & (1u << i))
                    keys.LatchKey(FuzzKeyOf(commands[i]));
            const std::uint32_t x = std::uint32_t{in.U8()} * 800 / 255;
            const std::uint32_t y = std::uint32_t{in.U8()} * 600 / 255;
            keys.SetMousePos(y << 16 | x);
            keys.Update(true, false, frameMs);
            (void)worker.WaitJob(lib::CThreadWorker::kAllJobs);  // loads land in order
            lib::TheFrameTimer().Update();
            (void)controller.RunFrame();  // a failed frame ends a frame, not the run
            FuzzScreenClock() += frameMs;
            lib::TheFrameTimer().MarkFrameEnd();
            keys.ClearTriggers();
        }
        if (gpu != nullptr)
            gpu->SetDrawsHidden(true);  // the frame that releases draws what is left
        if (manager != nullptr)
            engine::EndTask(manager);
        ReleaseLeftTasks();
        if (gpu != nullptr)
            gpu->SetDrawsHidden(false);
    }

    // Ends what a run leaves under the root (a screen's closing fade outlives
    // its manager, and one can be left in the draw ring alone), so that every
    // input starts from the same empty scene and frees what it made: an input
    // that keeps blocks past its end is run once more under the leak
    // checker, and a fade left drawing slows every later input.
    static void EndLeftTasks() {
        engine::CTaskInfo* root = engine::GetRootTask();
        for (lib::CChain* c = root->FirstChild(); c != root->ChildEnd(); c = c->NextInRing())
            engine::EndTask(engine::CTaskInfo::FromMoveLink(c));
        for (lib::CChain* c = root->DrawLink().NextInRing(); c != &root->DrawLink();
             c = c->NextInRing())
            engine::EndTask(engine::CTaskInfo::FromDrawLink(c));
    }

    // Ends what is left, lets it go and waits for the worker.
    void ReleaseLeftTasks() {
        EndLeftTasks();
        (void)controller.RunFrame();  // releases the ended tasks
        (void)worker.WaitJob(lib::CThreadWorker::kAllJobs);
    }
};

}  // namespace talvenia::game
