#pragma once
// One frame of a map window's fuzz run: command keys and the mouse from
// three input bytes, the worker's jobs finished, the widget control fed,
// then the task controller's frame on the fuzz clock.
#include <cstdint>

#include "FuzzScreenScene.h"
#include "engine/ui/UIFControl.h"
#include "lib/input/Input.h"
#include "lib/thread/ThreadWorker.h"
#include "lib/timer/FrameTimer.h"

namespace talvenia::game {

// The command bits the eight bits of a frame's key byte press.
inline constexpr std::uint32_t kFuzzWindowCommands[8] = {0, 1, 3, 4, 5, 6, 7, 8};

inline void BindFuzzWindowKeys() {
    for (const std::uint32_t bit : kFuzzWindowCommands)
        lib::GlobalInput().Bind(1u << bit, 0, FuzzKeyOf(bit));
}

// Whether a window's run goes on: until 8 frames after the input ran out.
inline bool FuzzWindowRunsOn(const CFuzzReader& in, int* idle) {
    *idle = in.More() ? 0 : *idle + 1;
    return *idle <= 8;
}

// Pixels are the cost of a frame in software: every frame makes its calls,
// but only every 16th writes pixels (the first of a run among them).
inline void RunFuzzWindowFrame(SFuzzScreenScene& scene, CFuzzReader& in, std::uint32_t ms) {
    static std::uint32_t frames = 0;
    if (gpu::Device* gpu = engine::g_Graphics.GetDevicePointer())
        gpu->SetDrawsHidden(frames++ % 16 != 0);
    lib::CInputPlus& keys = lib::GlobalInput();
    const std::uint8_t pressed = in.U8();
    for (std::uint32_t i = 0; i < 8; ++i)
        if (pressed & (1u << i))
            keys.LatchKey(FuzzKeyOf(kFuzzWindowCommands[i]));
    const std::uint32_t x = std::uint32_t{in.U8()} * 800 / 255;
    const std::uint32_t y = std::uint32_t{in.U8()} * 600 / 255;
    keys.SetMousePos(y << 16 | x);
    keys.Update(true, false, ms);
    (void)scene.worker.WaitJob(lib::CThreadWorker::kAllJobs);
    const std::int32_t wheel = 0;
    (void)engine::GsUIF::g_UIControl.FeedInput(&keys, &wheel);
    lib::TheFrameTimer().Update();
    (void)scene.controller.RunFrame();  // a failed frame ends a frame, not the run
    FuzzScreenClock() += ms;
    lib::TheFrameTimer().MarkFrameEnd();
    keys.ClearTriggers();
}

}  // namespace talvenia::game
