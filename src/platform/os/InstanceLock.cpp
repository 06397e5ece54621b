#include "platform/os/InstanceLock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/os/LastError.h"
#include "platform/os/Process.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {
namespace {

constexpr char kRequest = 'R';
constexpr int kPollMs = 100;
// How long the listener waits for a request that was connected.
constexpr int kRequestWaitMs = 2000;
// How long a second start waits for the running copy to take the connection
// and answer: a copy that is stopped (or hangs) must not hold it.
constexpr int kAnswerWaitMs = 1000;

// Sets the last error from errno; false, for the failing path.
bool FailErrno() {
    SetLastError(Win32ErrorFromErrno(errno));
    return false;
}

std::string RuntimeFolder() {
    std::string dir = GetEnvironment("XDG_RUNTIME_DIR");
    if (dir.empty() || dir[0] != '/')
        return {};
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    return dir;
}

// Creates the missing folders of path for this user only, and takes group
// and other access away from the last one.
bool MakePrivateFolder(const std::string& path) {
    for (std::size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string prefix = path.substr(0, pos);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return FailErrno();
    }
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FailErrno();
    if (S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) != 0)
        ::chmod(path.c_str(), st.st_mode & 0700);
    return true;
}

enum class LockResult { Taken, Held, Failed };

LockResult TryLock(const std::string& path, int* fd) {
    *fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (*fd < 0) {
        FailErrno();
        return LockResult::Failed;
    }
    // Only a lock file of our own counts: anything else there is not ours to
    // hold or to wait on.
    struct stat st {};
    if (::fstat(*fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(*fd);
        *fd = -1;
        SetLastError(ERROR_ACCESS_DENIED);
        return LockResult::Failed;
    }
    if (::flock(*fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        const std::uint32_t code = held ? ERROR_ALREADY_EXISTS : Win32ErrorFromErrno(errno);
        ::close(*fd);
        *fd = -1;
        SetLastError(code);
        return held ? LockResult::Held : LockResult::Failed;
    }
    return LockResult::Taken;
}

// A short, fixed name for the socket of name: the folder may be long, and
// the address holds little more than a hundred bytes.
std::string SocketName(const char* name) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char* p = name; *p != '\0'; ++p)
        h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
    char text[32];
    std::snprintf(text, sizeof text, "%016llx.sock", static_cast<unsigned long long>(h));
    return text;
}

// The address of a socket file. One whose path does not fit is reached
// through the folder's descriptor (/proc/self/fd/N/<file>), held open here.
class SocketAddress {
public:
    SocketAddress() = default;
    ~SocketAddress() {
        if (dirFd_ >= 0)
            ::close(dirFd_);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool Fill(const std::string& folder, const std::string& file) {
        std::string path = folder + "/" + file;
        if (path.size() >= sizeof addr_.sun_path) {
            dirFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (dirFd_ < 0)
                return FailErrno();
            path = "/proc/self/fd/" + std::to_string(dirFd_) + "/" + file;
        }
        if (folder.empty() || path.size() >= sizeof addr_.sun_path) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        std::memset(&addr_, 0, sizeof addr_);
        addr_.sun_family = AF_UNIX;
        std::memcpy(addr_.sun_path, path.c_str(), path.size());
        return true;
    }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&addr_); }
    const char* Path() const { return addr_.sun_path; }

private:
    sockaddr_un addr_{};
    int dirFd_ = -1;
};

}  // namespace

bool IsPrivateFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

int CreateInstanceLock(const char* name, const std::string& userFolder, InstanceLock* lock) {
    *lock = {};
    if (name == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    std::uint32_t error = ERROR_PATH_NOT_FOUND;
    int fd = -1;
    if (const std::string runtime = RuntimeFolder(); IsPrivateFolder(runtime)) {
        lock->folder = runtime;
        switch (TryLock(runtime + "/" + name + ".lock", &fd)) {
            case LockResult::Taken:
                lock->fd = fd;
                break;
            case LockResult::Held:
                return -1;
            case LockResult::Failed:
                error = GetLastError();
                break;
        }
    }
    // Always the per-user folder too: copies started with different runtime
    // folders share it, and its saves.
    if (!userFolder.empty()) {
        if (lock->fd < 0)
            lock->folder = userFolder;
        if (!MakePrivateFolder(userFolder)) {
            error = GetLastError();
        } else if (!IsPrivateFolder(userFolder)) {
            error = ERROR_ACCESS_DENIED;
        } else {
            switch (TryLock(userFolder + "/" + name + ".lock", &fd)) {
                case LockResult::Taken:
                    (lock->fd < 0 ? lock->fd : lock->userFd) = fd;
                    break;
                case LockResult::Held:
                    CloseInstanceLock(lock);
                    lock->folder = userFolder;
                    SetLastError(ERROR_ALREADY_EXISTS);
                    return -1;
                case LockResult::Failed:
                    error = GetLastError();
                    break;
            }
        }
    }
    if (lock->fd >= 0) {
        SetLastError(ERROR_SUCCESS);
        return 0;
    }
    SetLastError(error);
    return -1;
}

void CloseInstanceLock(InstanceLock* lock) {
    for (int* fd : {&lock->fd, &lock->userFd}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::string InstanceSocketPath(const std::string& folder, const char* name) {
    return folder + "/" + SocketName(name);
}

bool PeerIsOwnUser(int socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           size == sizeof peer && peer.uid == ::geteuid();
}

CInstanceChannel::~CInstanceChannel() {
    Stop();
}

bool CInstanceChannel::Listen(const std::string& folder, const char* name, Handler handler) {
    Stop();
    SocketAddress addr;
    if (name == nullptr || !addr.Fill(folder, SocketName(name)))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return FailErrno();
    // The socket file takes the mode of the socket: only we may connect,
    // whatever the umask.
    ::fchmod(fd, 0600);
    // The lock is ours, so a socket file left there belongs to a copy that died.
    ::unlink(addr.Path());
    if (::bind(fd, addr.Get(), sizeof(sockaddr_un)) != 0 || ::chmod(addr.Path(), 0600) != 0 ||
        ::listen(fd, 4) != 0) {
        FailErrno();
        ::unlink(addr.Path());
        ::close(fd);
        return false;
    }
    socket_ = fd;
    path_ = InstanceSocketPath(folder, name);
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
        if (PeerIsOwnUser(client) && ::poll(&c, 1, kRequestWaitMs) > 0 &&
            ::read(client, &request, 1) == 1 && request == kRequest) {
            const char answer = handler_ && handler_() ? '1' : '0';
            // A caller that has gone must not end this process with SIGPIPE.
            [[maybe_unused]] const ssize_t n = ::send(client, &answer, 1, MSG_NOSIGNAL);
        }
        ::close(client);
    }
}

AskResult AskRunningInstance(const std::string& folder, const char* name) {
    SocketAddress addr;
    if (name == nullptr || !addr.Fill(folder, SocketName(name)))
        return AskResult::NotShown;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return AskResult::NotShown;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
    // A local connect blocks while the listener's queue is full (a stopped
    // copy takes nobody); the send time-out bounds that wait.
    timeval limit{kAnswerWaitMs / 1000, (kAnswerWaitMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    AskResult result = AskResult::NotShown;
    if (::connect(fd, addr.Get(), sizeof(sockaddr_un)) != 0) {
        if (errno == EAGAIN || errno == EINPROGRESS || errno == EINTR)
            result = AskResult::NoAnswer;
    } else if (PeerIsOwnUser(fd) && ::send(fd, &kRequest, 1, MSG_NOSIGNAL) == 1) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd p{fd, POLLIN, 0};
        char answer = 0;
        const int ready = ::poll(&p, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
        if (ready == 0)
            result = AskResult::NoAnswer;
        else if (ready > 0 && ::read(fd, &answer, 1) == 1 && answer == '1')
            result = AskResult::Shown;
    }
    ::close(fd);
    return result;
}

}  // namespace talvenia::os
