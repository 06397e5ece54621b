#pragma once
// The calling thread's last system error, in Win32 numbering. Every platform
// call that fails sets it; callers turn it into an HRESULT.
#include <cstdint>

namespace talvenia::os {

std::uint32_t GetLastError();
void SetLastError(std::uint32_t code);

// Maps a POSIX errno value onto the Win32 number the rest of the program
// expects (ENOENT -> 2, EACCES -> 5, EEXIST -> 183, ...).
std::uint32_t Win32ErrorFromErrno(int err);

// Saves the last error on construction and puts it back on destruction, for
// code (the log writer) that must not disturb what its caller is reporting.
class LastErrorKeeper {
public:
    LastErrorKeeper() : saved_(GetLastError()) {}
    ~LastErrorKeeper() { SetLastError(saved_); }
    LastErrorKeeper(const LastErrorKeeper&) = delete;
    LastErrorKeeper& operator=(const LastErrorKeeper&) = delete;

private:
    std::uint32_t saved_;
};

}  // namespace talvenia::os
