/*
 * Fills the screen with one colour whose alpha rises, holds and falls, for a given number of
 * cycles. Start turns the three durations into a short list of phases, Step walks the list by
 * elapsed time and computes the alpha, and Render draws with the alpha that Step left. The task
 * disables itself after the last cycle.
 */
#include "engine/draw2d/QuadDraw.h"
#include "engine/screenfx/EffectTask.h"
#include "engine/screenfx/ScreenEffects.h"

namespace talvenia::engine {

void CTaskWork_Flash::Start(std::uint32_t colour, std::uint16_t alpha, std::uint32_t blend,
                            std::uint32_t rise, std::uint32_t hold, std::uint32_t fall,
                            std::uint32_t repeat) {
    colour_ = colour;
    maxAlpha_ = alpha;
    blend_ = blend;
    repeat_ = repeat;
    count_ = 0;
    // Appends a phase; phases of 0 ms are left out, so op_ and length_ hold one to three entries,
    // counted by count_.
    auto add = [&](Op op, std::uint32_t length) {
        op_[count_] = op;
        length_[count_] = length;
        ++count_;
    };
    if (rise > 0)
        add(kRise, rise);
    // A flash has at least one phase, even one of 0 ms.
    if (hold > 0 || rise == 0)
        add(kHold, hold);
    if (fall > 0)
        add(kFall, fall);
    for (bool& e : entered_)
        e = false;
    index_ = time_ = done_ = alpha_ = 0;
}

HRESULT CTaskWork_Flash::Step(CTaskInfo* node, std::uint32_t ms) {
    // Kept because index_ may move on below while the alpha is still computed for the phase that
    // was current on entry.
    const std::uint32_t p = index_;
    const std::uint32_t n = length_[p];
    std::uint32_t t = time_ + ms;
    if (t >= n) {
        // The end value shows for one frame; time beyond it is dropped.
        t = n;
        // Without this flag, a flash shorter than one frame would be disabled before it was drawn.
        // A single hold of 0 ms gets full alpha in the first step and ends in the second.
        if (entered_[p]) {
            time_ = 0;
            if (++index_ >= count_) {
                if (++done_ >= repeat_) {
                    (void)node->Disable();  // the flash ends either way; reported inside
                    return S_OK;
                }
                index_ = 0;
                for (bool& e : entered_)
                    e = false;
            }
        } else {
            time_ = n;
        }
    } else {
        time_ = t;
    }
    entered_[p] = true;
    // The product is 64-bit because a long time multiplied by the alpha can exceed 32 bits. With a
    // maximum of 200, 40 ms into a phase of 100 ms gives 80: a rise shows 80, a fall 120.
    const std::uint64_t a = n ? std::uint64_t{t} * maxAlpha_ / n : maxAlpha_;
    switch (op_[p]) {
        case kRise:
            alpha_ = static_cast<std::uint32_t>(a);
            break;
        case kHold:
            alpha_ = maxAlpha_;
            break;
        case kFall:
            alpha_ = maxAlpha_ - static_cast<std::uint32_t>(a);
            break;
    }
    return S_OK;
}

HRESULT CTaskWork_Flash::Render() {
    const HRESULT hr = draw2d::FillRectangle(&g_Graphics, nullptr, 0, 0, 1.0f, 1.0f, 0.0f, colour_,
                                             static_cast<std::uint16_t>(alpha_), blend_);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT TMakeFlash(CTaskInfo** slot, CTaskInfo* parent, std::uint32_t colour, std::uint16_t alpha,
                   std::uint32_t blend, std::uint32_t rise, std::uint32_t hold, std::uint32_t fall,
                   std::uint32_t repeat, std::uint32_t movePriority, std::uint32_t drawPriority) {
    // Refused before a node exists, so there is nothing to release.
    if (repeat == 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    CTaskInfo* node = nullptr;
    auto* work = screenfx::CreateEffectTask<CTaskWork_Flash>(slot, &node);
    if (!work)
        return E_FAIL;
    // The phase list has to be filled before the task is enabled, since Step reads it at once.
    work->Start(colour, alpha, blend, rise, hold, fall, repeat);
    return screenfx::StartEffectTask(node, parent, movePriority, drawPriority,
                                     &screenfx::EffectMove<CTaskWork_Flash>,
                                     &screenfx::EffectDraw<CTaskWork_Flash>);
}

}  // namespace talvenia::engine
