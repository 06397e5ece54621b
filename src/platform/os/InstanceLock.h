#pragma once
// One running copy per user: a lock file (flock) in the user's runtime
// folder stands for the single-instance mutex, and a local socket beside it
// lets a second start ask the first to bring its window to the front.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

namespace talvenia::os {

// $XDG_RUNTIME_DIR, else the per-user data folder (GetDocumentsFolder; the
// lock creates it when missing). No final separator; empty when neither
// variable gives a folder.
std::string GetRuntimeFolder();

// The held lock; kNoInstanceLock when none.
using InstanceLock = int;
constexpr InstanceLock kNoInstanceLock = -1;

// 0 when this is the first instance (*lock holds the lock), -1 otherwise
// (*lock is kNoInstanceLock); the last error is ERROR_ALREADY_EXISTS when
// another process holds it.
int CreateInstanceLock(const char* name, InstanceLock* lock);
void CloseInstanceLock(InstanceLock* lock);

// The first instance's end of the socket. Each request of a second start runs
// the handler on the channel's own thread; its answer (true: a window was
// brought to the front) goes back to the asker.
class CInstanceChannel {
public:
    using Handler = std::function<bool()>;
    CInstanceChannel() = default;
    ~CInstanceChannel();
    CInstanceChannel(const CInstanceChannel&) = delete;
    CInstanceChannel& operator=(const CInstanceChannel&) = delete;

    // Listens under name; false (last error set) when the socket cannot be made.
    bool Listen(const char* name, Handler handler);
    void Stop();

private:
    void Serve();
    int socket_ = -1;
    std::string path_;
    Handler handler_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// One attempt: asks the instance listening under name to show its window.
// True when it answered that it did.
bool AskRunningInstance(const char* name);

}  // namespace talvenia::os
