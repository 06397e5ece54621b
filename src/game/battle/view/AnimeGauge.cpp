/*
 * Moves a fixed-point gauge toward its target. SetValue places value and target together, while
 * SetTarget moves the target alone. Step then closes the gap by speed and elapsed time, never
 * passing the target.
 */
#include "game/battle/view/AnimeGauge.h"

namespace talvenia::game::battle {

namespace {

bool InRange(std::int32_t v) {
    return v > -SAnimeGauge::kLimit && v < SAnimeGauge::kLimit;
}

}  // namespace

HRESULT SAnimeGauge::SetSpeed(std::int32_t perSecond) {
    if (perSecond < 1 || perSecond >= kLimit)
        return E_INVALIDARG;
    speed_ = perSecond;
    return S_OK;
}

HRESULT SAnimeGauge::SetTarget(std::int32_t target) {
    if (!InRange(target))
        return E_INVALIDARG;
    target_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(target) << 11);
    return S_OK;
}

HRESULT SAnimeGauge::SetValue(std::int32_t value) {
    if (!InRange(value))
        return E_INVALIDARG;
    value_ = value;
    fixed_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) << 11);
    target_ = fixed_;
    return S_OK;
}

void SAnimeGauge::Step(std::int32_t milliseconds) {
    if (speed_ < 1 || IsAtRest() || milliseconds <= 0)
        return;
    // Speed 100 for 16 ms gives 3276 parts of 1/2048, about 1.6 units. Speed 1 for 1 ms still
    // gives 2, so truncation cannot stall the gauge. The product needs 64 bits.
    const std::int64_t move = static_cast<std::int64_t>(speed_) * milliseconds * 2048 / 1000;
    const std::int64_t gap = static_cast<std::int64_t>(target_) - fixed_;
    if (gap > 0)
        fixed_ += static_cast<std::int32_t>(gap < move ? gap : move);
    else
        fixed_ -= static_cast<std::int32_t>(-gap < move ? -gap : move);
    // The shift rounds down, so a falling gauge can rest with fixed_ up to 2047 parts above the
    // target.
    value_ = fixed_ >> 11;
}

}  // namespace talvenia::game::battle
