#pragma once
// One running copy per user: a lock file (flock) stands for the
// single-instance mutex, and a local socket beside it lets a second start ask
// the first to bring its window to the front.
//
// Both live in a folder only the user can enter: $XDG_RUNTIME_DIR when it is
// a folder of ours that nobody else may enter, else the per-user folder the
// caller names (created, or narrowed to mode 0700, when needed); the per-user
// folder holds a lock (and a socket) in any case. The socket
// has a short name and mode 0600, and serves only peers of our own user.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace talvenia::os {

// True when path is a folder owned by this process's user with no access
// for group or others.
bool IsPrivateFolder(const std::string& path);

struct InstanceLock {
    int fd = -1;         // the held lock; -1 when none
    std::string folder;  // where the lock is (ours or the running copy's), or the last folder tried
    int userFd = -1;     // the per-user folder's lock, held beside one in the runtime folder
};

// Locks in $XDG_RUNTIME_DIR when it is private, and in userFolder in any
// case: two copies with different runtime folders still meet in the per-user
// one. 0 when this is the first instance (lock->fd holds the lock of
// lock->folder, the runtime folder when there is one; lock->userFd the
// per-user one beside it). -1 otherwise: the last error is
// ERROR_ALREADY_EXISTS when another process holds a lock in lock->folder,
// else the error of the last folder tried (no lock could be made anywhere).
int CreateInstanceLock(const char* name, const std::string& userFolder, InstanceLock* lock);
void CloseInstanceLock(InstanceLock* lock);

// The socket of name in folder.
std::string InstanceSocketPath(const std::string& folder, const char* name);

// True when the process at the other end of a connected local socket runs
// as this process's user.
bool PeerIsOwnUser(int socket);

// The first instance's end of the socket. Each request of a second start runs
// the handler on the channel's own thread; its answer (true: a window was
// brought to the front) goes back to the asker. A peer of another user is
// not served.
class CInstanceChannel {
public:
    using Handler = std::function<bool()>;
    CInstanceChannel() = default;
    ~CInstanceChannel();
    CInstanceChannel(const CInstanceChannel&) = delete;
    CInstanceChannel& operator=(const CInstanceChannel&) = delete;

    // Listens under name in folder (the lock's); false (last error set) when
    // the socket cannot be made.
    bool Listen(const std::string& folder, const char* name, Handler handler);
    void Stop();

private:
    void Serve();
    int socket_ = -1;
    std::string path_;
    Handler handler_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

enum class AskResult {
    Shown,     // the running copy answered that it brought its window to the front
    NotShown,  // nobody listens, no window yet, or the peer is of another user
    NoAnswer,  // a copy listens but took no connection or gave no answer within a second
};

// One attempt: asks the instance listening under name in folder to show its
// window; connecting and the exchange together take a second at most. An
// answer from a process of another user is not taken.
AskResult AskRunningInstance(const std::string& folder, const char* name);

}  // namespace talvenia::os
