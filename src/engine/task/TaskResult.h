#pragma once
// The result of every task move, draw and release function.
#include <cstdint>

namespace talvenia::engine {

struct TaskResult {
    std::int32_t value;

    // The function failed; also what a node without a function returns.
    static const TaskResult Error;
    // Done for this frame.
    static const TaskResult Continue;
    // Stop the frame and end the program without an error record.
    static const TaskResult Exit;
    // Call the same move function again within this frame.
    static const TaskResult Repeat;

    friend constexpr bool operator==(TaskResult a, TaskResult b) { return a.value == b.value; }
};

inline constexpr TaskResult TaskResult::Error{-1};
inline constexpr TaskResult TaskResult::Continue{0};
inline constexpr TaskResult TaskResult::Exit{1};
inline constexpr TaskResult TaskResult::Repeat{2};

}  // namespace talvenia::engine
