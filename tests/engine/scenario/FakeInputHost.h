#pragma once
// An input host for the skip state whose held and newly pressed command
// bits a test sets frame by frame.
#include <cstdint>

#include "engine/scenario/SkipState.h"

namespace talvenia::engine::scenariotest {

class FakeInputHost : public ISkipStateHost {
public:
    std::uint32_t held = 0, pressed = 0;
    bool IsHeld(std::uint32_t mask) const override { return (held & mask) != 0; }
    bool IsPressed(std::uint32_t mask) const override { return (pressed & mask) != 0; }
    std::int32_t GetWheelNotches() const override { return 0; }
    bool GetWheelAdvancesText() const override { return false; }
    bool GetClickCancelsSkip() const override { return false; }
    bool GetClickCancelsAuto() const override { return false; }
    bool GetSkipFlag() const override { return false; }
    void SetSkipFlag(bool) override {}
    bool GetSkipMode() const override { return false; }
    void SetSkipMode(bool) override {}
    bool GetAutoMode() const override { return false; }
    void SetAutoMode(bool) override {}
};

}  // namespace talvenia::engine::scenariotest
