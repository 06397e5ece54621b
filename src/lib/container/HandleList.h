#pragma once
// A fixed table that hands out 32-bit handles for stored values.
//
// A handle is the entry index (bits 0-11) plus the entry's generation (bits
// 12-31, 1 to 0xFFFFE); it is never 0 and never kInvalidHandle. Every use of
// an entry gives it a new generation, so a handle of a removed entry, or of
// an entry used again, is refused. At most 4095 entries. Not locked: used by
// one thread at a time.
#include <cstdint>
#include <memory>

namespace talvenia::lib {

class CHandleList {
public:
    static constexpr std::uint32_t kInvalidHandle = 0xFFFFFFFFu;
    static constexpr std::uint32_t kMaxCapacity = 4095;

    struct Entry {
        std::uint32_t value;
        std::uint32_t stamp;  // bit 31 in use, bits 0-30 generation
    };

    CHandleList() = default;
    virtual ~CHandleList() = default;
    CHandleList(const CHandleList&) = delete;
    CHandleList& operator=(const CHandleList&) = delete;

    // Capacity 1 to 4095; frees any earlier table. Reports and fails otherwise.
    bool Create(std::uint32_t capacity);
    // The new handle, or kInvalidHandle (reported) when there is no free entry.
    std::uint32_t Add(std::uint32_t value);
    // The entry in use that the handle names, or null (silent).
    Entry* Get(std::uint32_t handle);
    // Frees the entry; a handle that names no entry in use is reported.
    bool Remove(std::uint32_t handle);
    void RemoveAll();
    void Free();

    std::uint32_t Capacity() const { return capacity_; }

private:
    std::unique_ptr<Entry[]> entries_;
    std::uint32_t capacity_ = 0;
    std::int32_t nextStart_ = 0;
};

}  // namespace talvenia::lib
