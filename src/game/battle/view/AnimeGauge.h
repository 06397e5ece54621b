#pragma once
// A fixed-point value (11 fraction bits) that moves toward its target at a
// constant speed per second: the places' fades and the cockpit's bars.
#include <cstdint>

#include "lib/base/HResult.h"

namespace talvenia::game::battle {

class SAnimeGauge {
public:
    static constexpr std::int32_t kLimit = 1 << 21;  // magnitudes below it are accepted

    // 1..kLimit-1; else E_INVALIDARG and nothing changes.
    HRESULT SetSpeed(std::int32_t perSecond);
    HRESULT SetTarget(std::int32_t target);
    // Value and target both, so the gauge rests there.
    HRESULT SetValue(std::int32_t value);
    void Step(std::int32_t milliseconds);
    bool IsAtRest() const { return (target_ >> 11) == value_; }
    std::int32_t Value() const { return value_; }
    std::int32_t Target() const { return target_ >> 11; }

private:
    std::int32_t speed_ = 1;
    std::int32_t target_ = 0;
    std::int32_t value_ = 0;
    std::int32_t fixed_ = 0;
};

}  // namespace talvenia::game::battle
