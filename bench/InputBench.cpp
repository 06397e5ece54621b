// One input update per frame: the whole key table, 16 game pads read through
// the joystick layer, 48 bindings. The reference does the same edge and
// repeat work on plain std::array and std::bitset state, so the difference
// is the cost of the engine's byte arrays, bindings and pad reads.
#include <benchmark/benchmark.h>

#include <array>
#include <bitset>
#include <memory>
#include <vector>

#include "Ratios.h"
#include "lib/input/Input.h"
#include "lib/input/JoyStick.h"
#include "platform/input/KeyboardState.h"
#include "platform/input/ScriptedGamePad.h"

namespace talvenia::lib {

namespace {

constexpr int kPads = 16;

input::InputEvent Ev(input::EventType t, std::uint16_t code, std::int32_t x) {
    input::InputEvent e;
    e.type = t;
    e.code = code;
    e.x = x;
    return e;
}

void InputUpdate_Project(benchmark::State& state) {
    input::CKeyboardState keyboard;
    std::vector<std::unique_ptr<input::CScriptedGamePad>> pads;
    std::vector<std::unique_ptr<CJoyStick>> joys;
    CInputPlus in;
    in.SetKeyboard(&keyboard);
    in.SetRepeatTimes(400, 33);
    for (int p = 0; p < kPads; ++p) {
        pads.push_back(std::make_unique<input::CScriptedGamePad>());
        joys.push_back(std::make_unique<CJoyStick>());
        joys.back()->Attach(pads.back().get(), false);
        in.SetJoystick(p, joys.back().get());
        in.Bind(1u << (p % 32), static_cast<std::uint8_t>(p + 1), 32);
        in.Bind(1u << ((p + 7) % 32), static_cast<std::uint8_t>(p + 1), 2);
    }
    for (int k = 0; k < 16; ++k)
        in.Bind(1u << k, 0, static_cast<std::uint8_t>('A' + k));
    std::uint32_t frame = 0;
    for (auto _ : state) {
        const std::uint16_t key = static_cast<std::uint16_t>('A' + frame % 26);
        keyboard.Apply(Ev(frame & 1 ? input::EventType::KeyUp : input::EventType::KeyDown, key, 0));
        for (int p = 0; p < kPads; ++p) {
            pads[p]->Apply(Ev(input::EventType::PadButton, 0, int(frame & 1)));
            pads[p]->Apply(Ev(input::EventType::PadAxis, 1, (frame & 2) ? 4096 : 0));
        }
        in.Update(true, false, 16);
        benchmark::DoNotOptimize(in.CurrentKeys());
        in.ClearTriggers();
        ++frame;
    }
}
BENCHMARK(InputUpdate_Project);

// The same edges and repeat counters over bitsets, with the pads' states
// written straight into the arrays.
void InputUpdate_Bitset(benchmark::State& state) {
    constexpr std::size_t kInputs = 256 + kPads * 64;
    std::bitset<kInputs> now, before, triggered, released, repeat;
    std::array<std::int16_t, kInputs> counters{};
    std::array<std::uint32_t, kInputs> masks{};
    for (std::size_t i = 0; i < kInputs; ++i)
        masks[i] = 1u << (i % 32);
    std::uint32_t frame = 0;
    for (auto _ : state) {
        before = now;
        now.set('A' + frame % 26, !(frame & 1));
        for (int p = 0; p < kPads; ++p) {
            now.set(256 + p * 64 + 32, frame & 1);
            now.set(256 + p * 64 + 2, (frame & 2) != 0);
        }
        triggered = now & ~before;
        released = before & ~now;
        repeat = triggered;
        std::uint32_t held = 0;
        for (std::size_t i = 0; i < kInputs; ++i) {
            if (now[i] && before[i]) {
                if ((counters[i] -= 16) <= 0) {
                    counters[i] = 33;
                    repeat.set(i);
                }
            } else {
                counters[i] = 400;
            }
            if (now[i])
                held |= masks[i];
        }
        benchmark::DoNotOptimize(held);
        benchmark::DoNotOptimize(repeat);
        benchmark::DoNotOptimize(released);
        ++frame;
    }
}
BENCHMARK(InputUpdate_Bitset);

}  // namespace

}  // namespace talvenia::lib

int main(int argc, char** argv) {
    return talvenia::bench::RunPaired(argc, argv);
}
