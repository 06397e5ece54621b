/*
 * Asks the kernel and the environment about the running thread and process, and tunes or ends that
 * process. The folder and executable lookups return an empty string on failure and leave the
 * reason in the last error; a plain environment read gives an empty string without setting it.
 */
#include "platform/os/Process.h"

#include <malloc.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {

std::uint32_t GetCurrentThreadId() {
    // The system call runs once per thread, at that thread's first use.
    thread_local const std::uint32_t id = static_cast<std::uint32_t>(::syscall(SYS_gettid));
    return id;
}

std::string GetEnvironment(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string GetDocumentsFolder() {
    std::string data = GetEnvironment("XDG_DATA_HOME");
    // A relative value counts as unset and falls back to HOME.
    if (data.empty() || data[0] != '/') {
        const std::string home = GetEnvironment("HOME");
        if (home.empty() || home[0] != '/') {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return {};
        }
        data = home + "/.local/share";
    }
    // The size test keeps a lone "/" from shrinking to the empty string that means failure.
    while (data.size() > 1 && data.back() == '/')
        data.pop_back();
    return data;
}

std::string GetExecutablePath() {
    std::vector<char> buf(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return {};
    }
    // readlink writes no terminating NUL, so its result gives the length.
    return std::string(buf.data(), static_cast<std::size_t>(n));
}

void WriteStandardError(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void ConfigureHeap() {
    (void)mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}

void KillCurrentProcess() {
    std::raise(SIGKILL);
    std::_Exit(137);  // not reached: SIGKILL cannot be caught
}

}  // namespace talvenia::os
