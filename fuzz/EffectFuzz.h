#pragma once
// The harness of the effect chunk targets: the fuzzer's bytes go to the
// chunk reader; a record that loads is started through its factory on a
// task controller with a stand-in device and moved a few frames, so the
// values a save brings reach the setters and the arithmetic. The closing CRC
// is renewed first, so mutated fields get past it (the refusal of a bad CRC
// is a unit test's case). No picture is drawn (the graphics object has no
// device), only the moves run.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzReports.h"
#include "FuzzTaskServices.h"
#include "MemoryFile.h"
#include "engine/screenfx/EffectChunk.h"
#include "engine/task/TaskController.h"
#include "engine/task/TaskUtility.h"
#include "lib/hash/Crc16.h"
#include "lib/random/Random15.h"
#include "lib/timer/FrameTimer.h"
#include "platform/os/Process.h"

namespace talvenia::engine {

namespace effectfuzz {

inline std::uint32_t g_now = 0;

using fuzztask::CQuietDevice;
using fuzztask::CQuietHooks;
using fuzztask::CQuietInput;

// load(file, record) reads the chunk; start(slot, parent, record) makes
// the effect. Frames of 1 to 100 ms follow, taken from the input's middle
// byte, so long and short frames both reach the steps.
template <class Record, class Load, class Start>
int RunChunk(const std::uint8_t* data, std::size_t size, Load load, Start start) {
    static const bool ready = [] {
        SetMainThreadId(os::GetCurrentThreadId());
        TheFrameTimer().SetClock([] { return g_now; });
        return true;
    }();
    (void)ready;
    std::vector<std::uint8_t> bytes(data, data + size);
    if (size >= 2)
        StoreBigEndian16(bytes.data() + size - 2, Crc16Update(bytes.data(), size - 2, nullptr));
    CMemoryFile file(bytes.data(), size);
    Record record{};
    if (Failed(load(&file, &record)))
        return 0;
    CQuietDevice device;
    CQuietInput input;
    CQuietHooks hooks;
    SetTaskAppHooks(&hooks);
    CTaskController controller;
    if (!controller.Init(&input, &device))
        __builtin_trap();
    SetTaskController(&controller);
    GetRootTask()->SetMoveFunc(NullMove, nullptr);
    TheRandom().Seed(1);
    const std::uint32_t frame = size ? data[size / 2] % 100 + 1 : 16;
    CTaskInfo* node = nullptr;
    if (Succeeded(start(&node, GetRootTask(), &record))) {
        for (int i = 0; i < 24 && IsTaskAlive(node); ++i) {
            TheFrameTimer().Update();
            (void)controller.RunFrame();  // the draws fail without a device, by design
            g_now += frame;
            TheFrameTimer().MarkFrameEnd();
        }
    }
    controller.Clear();
    SetTaskController(nullptr);
    SetTaskAppHooks(nullptr);
    return 0;
}

}  // namespace effectfuzz

}  // namespace talvenia::engine
