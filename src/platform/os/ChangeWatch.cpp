/*
 * Turns inotify events into one process-wide counter. No thread listens: pending events wait in
 * the kernel until a call drains them under the lock, and only then does the counter move. All
 * watched paths share it, so a change to one file makes the counts held for the others stale too.
 */
#include "platform/os/ChangeWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <string>

namespace talvenia::os {

namespace {

// Watches the table may hold, well below the usual per-user limit.
constexpr std::size_t kMaxWatches = 256;

constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// A file watch follows the inode, not the name, so a new file renamed over the path shows up only
// through the folder's events.
constexpr std::uint32_t kFolderEvents = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                        IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF |
                                        IN_MOVE_SELF | IN_ONLYDIR;

class Watches {
public:
    Watches() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~Watches() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Watches(const Watches&) = delete;
    Watches& operator=(const Watches&) = delete;

    std::uint64_t Watch(const char* path) {
        const std::string file(path);
        const std::size_t slash = file.rfind('/');
        // "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".".
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : file.substr(0, slash);
        std::lock_guard g(lock_);
        if (fd_ < 0 || !Add(file, kFileEvents) || !Add(folder, kFolderEvents))
            return 0;
        // Events queued earlier are counted now, after both watches are set: with the count at 5
        // and one read's worth pending, the caller gets 6, and those events cannot make it stale
        // later.
        Drain();
        return count_;
    }

    // The count steps: nothing watched any longer, no earlier count holds.
    void Drop() {
        std::lock_guard g(lock_);
        for (const int wd : watches_)
            (void)::inotify_rm_watch(fd_, wd);
        watches_.clear();
        // Removing a watch queues IN_IGNORED; left unread, it would step the count after a later
        // Watch.
        Drain();
        ++count_;
    }

    bool Unchanged(std::uint64_t count) {
        std::lock_guard g(lock_);
        Drain();
        return count != 0 && count == count_;
    }

private:
    bool Add(const std::string& path, std::uint32_t mask) {
        if (watches_.size() >= kMaxWatches)
            return false;
        const int wd = ::inotify_add_watch(fd_, path.c_str(), mask);
        if (wd < 0)
            return false;
        watches_.insert(wd);
        return true;
    }

    // Reads every pending event; any one of them is a change.
    void Drain() {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                return;
            }
            // Steps once per read, not per event; comparison needs only a different value. A queue
            // overflow arrives as an event, so it counts as well.
            ++count_;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                // The kernel has dropped this watch, as after its file was deleted, so its place
                // under kMaxWatches is freed.
                if ((e->mask & IN_IGNORED) != 0)
                    watches_.erase(e->wd);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    std::mutex lock_;
    const int fd_;
    std::set<int> watches_;
    // Starts above 0, which stands for no watch.
    std::uint64_t count_ = 1;
};

Watches& Table() {
    static Watches watches;
    return watches;
}

}  // namespace

std::uint64_t WatchFile(const char* path) {
    return path == nullptr ? 0 : Table().Watch(path);
}

void DropWatches() {
    Table().Drop();
}

bool UnchangedSince(std::uint64_t count) {
    return count != 0 && Table().Unchanged(count);
}

}  // namespace talvenia::os
