/*
 * Serves small reads from a block buffer, found through a per-thread chain of live read-ahead
 * objects. While one lives, the handle's file pointer may stand ahead of the bytes handed out, so
 * reads and seeks that bypass ReadFromHandle start from the wrong place.
 */
#include "lib/file/ReadAhead.h"

#include <algorithm>
#include <cstring>

namespace talvenia::lib {

namespace {
thread_local CHandleReadAhead* t_innermost = nullptr;
}  // namespace

CHandleReadAhead::CHandleReadAhead(os::FileHandle h, std::uint32_t block)
    : handle_(h), block_(std::max<std::uint32_t>(block, 1)), buffer_(block_), outer_(t_innermost) {
    t_innermost = this;
}

CHandleReadAhead::~CHandleReadAhead() {
    // Restoring outer_ requires objects to end in reverse order of creation, on the thread that
    // made them.
    t_innermost = outer_;
    // Steps back over bytes fetched but not taken: 64 fetched and 10 used means a seek of -54.
    if (end_ > next_)
        (void)os::SetFilePointer(handle_, -static_cast<std::int64_t>(end_ - next_),
                                 os::kSeekCurrent, nullptr);
}

CHandleReadAhead* CHandleReadAhead::For(os::FileHandle h) {
    for (CHandleReadAhead* r = t_innermost; r != nullptr; r = r->outer_)
        if (r->handle_ == h)
            return r;
    return nullptr;
}

bool CHandleReadAhead::Read(void* buffer, std::uint32_t count, std::uint32_t* done) {
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::uint32_t got = 0;
    while (got < count) {
        // Buffered bytes go out first, which keeps the order. With block 16 and 4 bytes left, a
        // request for 40 copies 4 and reads 36 directly.
        if (next_ == end_) {
            const std::uint32_t want = count - got;
            // A read as large as a block goes straight to the caller.
            if (want >= block_) {
                std::uint32_t n = 0;
                const bool ok = os::ReadFile(handle_, out + got, want, &n);
                got += n;
                *done = got;
                return ok;
            }
            std::uint32_t n = 0;
            if (!os::ReadFile(handle_, buffer_.data(), block_, &n)) {
                *done = got;
                return false;
            }
            next_ = 0;
            end_ = n;
            if (n == 0)
                break;  // the end of the file: a short read
        }
        const std::uint32_t take = std::min(count - got, end_ - next_);
        std::memcpy(out + got, buffer_.data() + next_, take);
        next_ += take;
        got += take;
    }
    *done = got;
    return true;
}

bool ReadFromHandle(os::FileHandle h, void* buffer, std::uint32_t count, std::uint32_t* done) {
    if (CHandleReadAhead* r = CHandleReadAhead::For(h))
        return r->Read(buffer, count, done);
    return os::ReadFile(h, buffer, count, done);
}

}  // namespace talvenia::lib
