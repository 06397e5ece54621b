#include "lib/cursor/AnimatedCursor.h"

#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {

// A step of rate 0 still lasts one jiffy, so time always moves the cursor on.
std::uint64_t StepLength(const SAniStep& s) {
    return std::uint64_t(s.jiffies ? s.jiffies : 1) * 1000;
}

}  // namespace

CAnimatedCursor::~CAnimatedCursor() {
    Destroy();
}

HRESULT CAnimatedCursor::Create(input::ICursorSystem* system, const CAniCursor& file) {
    Destroy();
    if (!system || file.frames().empty() || file.steps().empty())
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    system_ = system;
    for (const input::CursorImage& image : file.frames()) {
        const input::CursorId id = system->Create(image);
        if (id == 0) {
            Destroy();
            return ReportErrorHr(SRCLOC, E_FAIL);
        }
        frames_.push_back(id);
    }
    steps_ = file.steps();
    return S_OK;
}

void CAnimatedCursor::Destroy() {
    if (system_)
        for (input::CursorId id : frames_)
            system_->Destroy(id);
    frames_.clear();
    steps_.clear();
    step_ = 0;
    spent_ = 0;
    system_ = nullptr;
}

input::CursorId CAnimatedCursor::Current() const {
    return steps_.empty() ? 0 : frames_[steps_[step_].frame];
}

bool CAnimatedCursor::Advance(std::uint32_t elapsed) {
    if (steps_.empty())
        return false;
    const input::CursorId before = Current();
    std::uint64_t cycle = 0;
    for (const SAniStep& s : steps_)
        cycle += StepLength(s);
    spent_ += std::uint64_t(elapsed) * 60;
    // Whole cycles come back to the same step. The cycle is not zero: steps_
    // is not empty and every step lasts at least 1000.
    spent_ %= cycle;  // NOLINT(clang-analyzer-core.DivideZero)
    while (spent_ >= StepLength(steps_[step_])) {
        spent_ -= StepLength(steps_[step_]);
        step_ = (step_ + 1) % steps_.size();
    }
    return Current() != before;
}

}  // namespace talvenia::lib
