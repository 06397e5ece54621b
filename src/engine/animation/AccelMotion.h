#pragma once
// A float moving from a start to an end value over a time: at constant
// speed (mode 0), accelerating from rest (mode > 0) or decelerating to rest
// (mode < 0). The arithmetic (float fields, double intermediates) is the
// visible timing of every animated element, so it is kept exact.
#include <cstdint>

namespace talvenia::engine {

class CAccelMotion {
public:
    void Start(float duration, float start, float end, int mode);
    void StartMs(int milliseconds, float start, float end, int mode);
    void StartMs(std::uint32_t milliseconds, float start, float end, int mode);
    // 1 while running, 0 once finished.
    int Update(float seconds);
    int UpdateMs(std::uint32_t milliseconds);
    void Finish();
    float GetValue() const { return value_; }
    float GetPrevious() const { return previous_; }
    float GetStartValue() const { return start_; }
    float GetEndValue() const { return end_; }
    bool IsRunning() const { return duration_ > elapsed_; }

private:
    float duration_ = 0;
    float elapsed_ = 0;
    float rate_ = 0;
    float acceleration_ = 0;
    float value_ = 0;
    float previous_ = 0;
    float start_ = 0;
    float end_ = 0;
    float offset_ = 0;
};

// An integer stepping linearly in 16.16 fixed point.
class CLinearCounter {
public:
    void Start(int steps, int from, int to);
    // 1 while steps remain after the call.
    int Step(int n);
    void Finish();
    int GetValue() const { return current_ >> 16; }
    bool IsRunning() const { return remaining_ > 0; }

private:
    std::int32_t remaining_ = 0;
    std::int32_t step_ = 0;
    std::int32_t current_ = 0;
    std::int16_t target_ = 0;
};

}  // namespace talvenia::engine
