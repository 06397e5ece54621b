#pragma once
// Scheduling priority of a thread, by its system id (GetCurrentThreadId).
#include <cstdint>

namespace talvenia::os {

enum class ThreadPriority : std::int32_t {
    Lowest = -2,
    Normal = 0,
    AboveNormal = 1,
};

// Sets the thread's priority. Where the system does not permit the change
// (raising a lowered thread needs a privilege on some systems), nothing
// changes and the call still succeeds: priorities are a hint to the
// scheduler, never a condition for correctness. False only when the thread
// is unknown.
bool SetThreadPriority(std::uint32_t threadId, ThreadPriority priority);

// Reads the thread's priority; a value between the named ones reads as the
// nearer of them. False when the thread is unknown.
bool GetThreadPriority(std::uint32_t threadId, ThreadPriority* priority);

}  // namespace talvenia::os
