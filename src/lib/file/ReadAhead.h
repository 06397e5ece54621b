#pragma once
// A read-ahead for the many small field reads of records stored one after
// another in a file. While a CHandleReadAhead lives, ReadFromHandle of its
// handle (the table readers and ReadWithCrc use it) takes the bytes from a
// buffer refilled a block at a time; when it goes, the handle is put back
// where those reads ended, as if the fields had been read one by one. With
// a block no larger than the smallest record, each byte of a run of records
// is read at most twice.
#include <cstdint>
#include <vector>

#include "platform/os/File.h"

namespace talvenia::lib {

class CHandleReadAhead {
public:
    CHandleReadAhead(os::FileHandle h, std::uint32_t block);
    ~CHandleReadAhead();
    CHandleReadAhead(const CHandleReadAhead&) = delete;
    CHandleReadAhead& operator=(const CHandleReadAhead&) = delete;

    bool Read(void* buffer, std::uint32_t count, std::uint32_t* done);
    os::FileHandle Handle() const { return handle_; }

    // The one of this thread's handle h, or null.
    static CHandleReadAhead* For(os::FileHandle h);

private:
    os::FileHandle handle_;
    std::uint32_t block_;
    std::vector<std::uint8_t> buffer_;
    std::uint32_t next_ = 0;
    std::uint32_t end_ = 0;
    CHandleReadAhead* outer_;
};

// os::ReadFile, through the read-ahead of h when one lives.
bool ReadFromHandle(os::FileHandle h, void* buffer, std::uint32_t count, std::uint32_t* done);

}  // namespace talvenia::lib
