#pragma once
// Arrays whose allocation may fail without throwing, for callers that have
// a failure path of their own. Tests make the next one fail to walk it.
#include <cstddef>
#include <memory>
#include <new>

namespace talvenia::lib {

namespace detail {
inline thread_local bool failNextArrayAllocation = false;
}  // namespace detail

// The calling thread's next TryAllocateArray answers null (tests).
inline void FailNextArrayAllocation() {
    detail::failNextArrayAllocation = true;
}

// count value-initialised elements, or null when there is no memory.
template <class T>
std::unique_ptr<T[]> TryAllocateArray(std::size_t count) {
    if (detail::failNextArrayAllocation) {
        detail::failNextArrayAllocation = false;
        return nullptr;
    }
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

}  // namespace talvenia::lib
