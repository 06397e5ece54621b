/*
 * Keeps values in a fixed array and names them by handles that pair an index with a generation.
 * Add searches circularly for a free entry and stamps it, Get checks a handle against that stamp,
 * and Remove goes through Get before it clears the in-use bit. Create must succeed before Add can
 * hand anything out.
 */
#include "lib/container/HandleList.h"

#include <new>

#include "lib/report/Report.h"

namespace talvenia::lib {

namespace {
constexpr std::uint32_t kInUse = 0x80000000u;
constexpr std::uint32_t kMaxGeneration = 0xFFFFE;
constexpr std::uint32_t kIndexMask = 0xFFF;
}  // namespace

bool CHandleList::Create(std::uint32_t capacity) {
    if (capacity == 0 || capacity > kMaxCapacity) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The old table goes first, so a failed allocation leaves capacity 0, which Add and Get both
    // refuse.
    Free();
    entries_.reset(new (std::nothrow) Entry[capacity]);
    if (!entries_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    for (std::uint32_t i = 0; i < capacity; ++i)
        entries_[i] = Entry{0, 1};
    capacity_ = capacity;
    nextStart_ = 0;
    return true;
}

std::uint32_t CHandleList::Add(std::uint32_t value) {
    if (capacity_ == 0) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return kInvalidHandle;
    }
    const std::uint32_t start = static_cast<std::uint32_t>(nextStart_);
    for (std::uint32_t i = 0; i < capacity_; ++i) {
        // With capacity 4 and start 3 the search visits 3, 0, 1, 2.
        const std::uint32_t index = (start + i) % capacity_;
        Entry& e = entries_[index];
        if (e.stamp & kInUse)
            continue;
        e.value = value;
        // The in-use bit is clear here, so the stamp is the bare last generation. Create stamps 1,
        // so the first handle of entry 0 is 2 << 12 = 0x2000.
        std::uint32_t generation = e.stamp + 1;
        if (generation > kMaxGeneration)
            generation = 1;
        e.stamp = generation | kInUse;
        // One step from the previous start, not from the entry found.
        nextStart_ = static_cast<std::int32_t>((start + 1) % capacity_);
        return (generation << 12) | index;
    }
    Report(SRCLOC, ReportLevel::Error, "error");
    return kInvalidHandle;
}

CHandleList::Entry* CHandleList::Get(std::uint32_t handle) {
    if (handle == kInvalidHandle)
        return nullptr;
    const std::uint32_t index = handle & kIndexMask;
    if (index >= capacity_)
        return nullptr;
    Entry& e = entries_[index];
    // One comparison refuses both a free entry and an outdated generation.
    if (e.stamp != ((handle >> 12) | kInUse))
        return nullptr;
    return &e;
}

bool CHandleList::Remove(std::uint32_t handle) {
    Entry* e = Get(handle);
    if (!e) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    // The generation stays in the stamp, so the next Add continues from it.
    e->stamp &= ~kInUse;
    return true;
}

void CHandleList::RemoveAll() {
    for (std::uint32_t i = 0; i < capacity_; ++i)
        entries_[i].stamp &= ~kInUse;
}

void CHandleList::Free() {
    entries_.reset();
    capacity_ = 0;
    nextStart_ = 0;
}

}  // namespace talvenia::lib
