/*
 * Serves a borrowed byte range through the IRFile interface, with one position shared by Read and
 * Seek. Both keep that position between 0 and the size, and a failed call leaves it unchanged. The
 * bytes are not copied on construction, so they must outlive the object.
 */
#pragma once
// A read-only IRFile over the fuzzer's input, so that the readers see the
// bytes exactly as a file would give them, without touching the disk.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "lib/file/File.h"

namespace talvenia::lib {

class CMemoryFile : public IRFile {
public:
    CMemoryFile(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    // Nothing is owned, so closing changes no state.
    HRESULT Close() override { return S_OK; }
    HRESULT GetSize(std::uint64_t* size) override {
        *size = size_;
        return S_OK;
    }
    HRESULT GetPosition(std::uint64_t* position) override {
        *position = position_;
        return S_OK;
    }
    HRESULT Seek(const std::int64_t* offset, std::uint32_t origin) override {
        const std::int64_t base = origin == os::kSeekEnd ? static_cast<std::int64_t>(size_)
                                  : origin == os::kSeekCurrent
                                      ? static_cast<std::int64_t>(position_)
                                      : 0;
        // Any origin other than end or current counts from the start. Landing exactly on the end
        // is allowed; from position 4, an offset of -5 gives -1 and is refused.
        const std::int64_t target = base + *offset;
        if (target < 0)
            return HR_NEGATIVE_SEEK;
        if (static_cast<std::uint64_t>(target) > size_)
            return HR_HANDLE_EOF;
        position_ = static_cast<std::size_t>(target);
        return S_OK;
    }
    HRESULT Read(void* buffer, std::uint32_t count) override {
        // All or nothing: with 2 bytes left, a request for 3 copies none. The subtraction cannot
        // wrap because the position never passes the size.
        if (count > size_ - position_)
            return HR_HANDLE_EOF;
        std::memcpy(buffer, data_ + position_, count);
        position_ += count;
        return S_OK;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

}  // namespace talvenia::lib
