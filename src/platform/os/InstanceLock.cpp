#include "platform/os/InstanceLock.h"

#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {
namespace {

constexpr char kRequest = 'R';
constexpr int kPollMs = 100;
constexpr int kAnswerWaitMs = 2000;

std::string PathOf(const char* name, const char* suffix) {
    const std::string folder = GetRuntimeFolder();
    if (folder.empty() || name == nullptr)
        return {};
    return folder + "/" + name + suffix;
}

bool FillAddress(const std::string& path, sockaddr_un* addr) {
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr->sun_path) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return false;
    }
    std::memcpy(addr->sun_path, path.c_str(), path.size());
    return true;
}

}  // namespace

std::string GetRuntimeFolder() {
    std::string dir = GetEnvironment("XDG_RUNTIME_DIR");
    if (dir.empty() || dir[0] != '/')
        return GetDocumentsFolder();
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

int CreateInstanceLock(const char* name, InstanceLock* lock) {
    *lock = kNoInstanceLock;
    const std::string path = PathOf(name, ".lock");
    if (path.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return -1;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0 && errno == ENOENT) {
        // The fallback folder may not exist yet on a fresh account.
        std::error_code ec;
        std::filesystem::create_directories(GetRuntimeFolder(), ec);
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    }
    if (fd < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return -1;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        SetLastError(errno == EWOULDBLOCK ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno));
        ::close(fd);
        return -1;
    }
    SetLastError(ERROR_SUCCESS);
    *lock = fd;
    return 0;
}

void CloseInstanceLock(InstanceLock* lock) {
    if (*lock != kNoInstanceLock)
        ::close(*lock);
    *lock = kNoInstanceLock;
}

CInstanceChannel::~CInstanceChannel() {
    Stop();
}

bool CInstanceChannel::Listen(const char* name, Handler handler) {
    Stop();
    sockaddr_un addr;
    const std::string path = PathOf(name, ".sock");
    if (!FillAddress(path, &addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return false;
    }
    // The lock is ours, so a socket file left there belongs to a copy that died.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 4) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        ::close(fd);
        return false;
    }
    socket_ = fd;
    path_ = path;
    handler_ = std::move(handler);
    stop_ = false;
    thread_ = std::thread([this] { Serve(); });
    return true;
}

void CInstanceChannel::Stop() {
    if (socket_ < 0)
        return;
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(socket_);
    ::unlink(path_.c_str());
    socket_ = -1;
}

void CInstanceChannel::Serve() {
    while (!stop_) {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0)
            continue;
        const int client = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        pollfd c{client, POLLIN, 0};
        char request = 0;
        if (::poll(&c, 1, kAnswerWaitMs) > 0 && ::read(client, &request, 1) == 1 &&
            request == kRequest) {
            const char answer = handler_ && handler_() ? '1' : '0';
            [[maybe_unused]] const ssize_t n = ::write(client, &answer, 1);
        }
        ::close(client);
    }
}

bool AskRunningInstance(const char* name) {
    sockaddr_un addr;
    if (!FillAddress(PathOf(name, ".sock"), &addr))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool shown = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::write(fd, &kRequest, 1) == 1) {
        pollfd p{fd, POLLIN, 0};
        char answer = 0;
        shown = ::poll(&p, 1, kAnswerWaitMs) > 0 && ::read(fd, &answer, 1) == 1 && answer == '1';
    }
    ::close(fd);
    return shown;
}

}  // namespace talvenia::os
