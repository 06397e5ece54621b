/*
 * Implements integer file handles over POSIX descriptors, with a process-wide table that refuses
 * opens whose access and sharing clash. A handle below kFirstView is a descriptor itself; one from
 * there up selects a slot holding a View, which reads a KeptFile's descriptor at a position of its
 * own. The opening functions and DuplicateFile enter handles in the sharing table and CloseFile
 * takes them out; scratch files stay outside it. Where both tables are locked, the sharing table's
 * lock comes first, and a new function must keep that order or risk a deadlock.
 */
#include "platform/os/File.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/os/LastError.h"
#include "platform/os/Path.h"
#include "platform/os/Win32Error.h"

namespace talvenia::os {
namespace {

// The open files of this process, for the sharing rules. A duplicate shares
// the entry of the handle it duplicates (the same open description).
struct OpenEntry {
    // Device and inode name the file itself, so two paths that reach one file, such as hard links,
    // still meet in the sharing checks.
    dev_t dev;
    ino_t ino;
    std::uint32_t access;
    std::uint32_t share;
};

// The lock guards byFd, and the functions that open by sharing rules hold it from the conflict
// check until the new entry is in, so two threads cannot both pass the check and then both enter.
struct ShareTable {
    std::mutex lock;
    std::map<int, OpenEntry> byFd;
};

ShareTable& Shares() {
    static ShareTable table;
    return table;
}

// The test runs both ways: the new access against what the open handle shares, then the open
// handle's access against what the newcomer shares. With an open reader that shares reading (1,
// 1), a newcomer asking to write (2) fails the second test, since 1 & 2 is 0, even if it shares
// everything itself.
bool Conflicts(const OpenEntry& open, std::uint32_t access, std::uint32_t share) {
    if ((access & kAccessRead) && !(open.share & kShareRead))
        return true;
    if ((access & kAccessWrite) && !(open.share & kShareWrite))
        return true;
    if ((open.access & kAccessRead) && !(share & kShareRead))
        return true;
    if ((open.access & kAccessWrite) && !(share & kShareWrite))
        return true;
    return false;
}

// The caller holds the sharing table's lock, and keeps it for as long as the answer has to stay
// true.
bool FileIsOpen(dev_t dev, ino_t ino) {
    for (const auto& [fd, e] : Shares().byFd)
        if (e.dev == dev && e.ino == ino)
            return true;
    return false;
}

// Returns false whatever the code, so that a caller can set the last error and leave in one
// statement.
bool Fail(std::uint32_t code) {
    SetLastError(code);
    return false;
}

// Reads errno at once, so it has to come before any other call that may overwrite it, a close for
// instance.
bool FailErrno() {
    return Fail(Win32ErrorFromErrno(errno));
}

// The last error of an open that failed with err: a missing folder on the
// way is "path not found", as the system says it, whatever the disposition.
std::uint32_t OpenError(const std::string& native, int err) {
    if (err != ENOENT)
        return Win32ErrorFromErrno(err);
    const auto slash = native.find_last_of('/');
    struct stat parent {};
    // For "a/b/c.dat" this looks at "a/b". A bare name or one directly under the root has no
    // folder worth testing, so it counts as a missing file.
    const bool parentMissing = slash != std::string::npos && slash > 0 &&
                               ::stat(native.substr(0, slash).c_str(), &parent) != 0;
    return parentMissing ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
}

std::int64_t Nanoseconds(const timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The braces fill FileIdentity by position: the modification time goes to changedNs and the status
// time to statusNs. Both have the same type, so swapping them would compile without complaint.
FileIdentity IdentityOf(const struct stat& st) {
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::uint64_t>(st.st_size), Nanoseconds(st.st_mtim),
            Nanoseconds(st.st_ctim)};
}

// A handle of a kept file and its duplicates share one of these.
struct View {
    // Keeps the descriptor open for as long as a handle needs it, even after the caller has
    // dropped its own pointer to the kept file.
    std::shared_ptr<const KeptFile> file;
    std::mutex lock;  // one read or seek at a time, as on one open descriptor
    std::uint64_t position = 0;
};

// Handles of kept files are numbered from here: far above the descriptors a
// process is given (the kernel's own default cap is 2^20), so one
// comparison tells them apart.
constexpr int kFirstView = 0x70000000;

// A slot's index plus kFirstView is its handle. A closed slot holds null and its index waits in
// unused; slots are not erased, since that would shift the numbers of the handles behind them.
struct ViewTable {
    std::mutex lock;
    std::vector<std::shared_ptr<View>> slots;
    std::vector<std::size_t> unused;
};

ViewTable& Views() {
    static ViewTable table;
    return table;
}

// Negative handles answer false here, so callers turn those away first and do not take them for
// descriptors.
bool IsView(FileHandle h) {
    return h >= kFirstView;
}

// Hands out a counted copy, so the view outlives a CloseFile that another thread makes during a
// transfer. A freed slot and an index past the end both give null.
std::shared_ptr<View> FindView(FileHandle h) {
    ViewTable& t = Views();
    const auto at = static_cast<std::size_t>(h - kFirstView);
    std::lock_guard guard(t.lock);
    return at < t.slots.size() ? t.slots[at] : nullptr;
}

// A handle number for view; kInvalidFile with the last error set when none
// is left. The caller holds the sharing table's lock and enters the handle.
FileHandle AddView(std::shared_ptr<View> view) {
    ViewTable& t = Views();
    std::lock_guard guard(t.lock);
    std::size_t at = t.slots.size();
    if (!t.unused.empty()) {
        at = t.unused.back();
        // The test below caps the slots at 0x7FFFFFFF - 0x70000000 = 0x0FFFFFFF, so the sum in the
        // return statement stays within an int.
        t.unused.pop_back();
    } else if (at >= static_cast<std::size_t>(INT_MAX - kFirstView)) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return kInvalidFile;
    } else {
        t.slots.emplace_back();
    }
    t.slots[at] = std::move(view);
    return kFirstView + static_cast<int>(at);
}

// Frees the handle's number; its view is handed back to be let go outside
// the locks (the last one closes the kept descriptor).
std::shared_ptr<View> RemoveView(FileHandle h) {
    ViewTable& t = Views();
    const auto at = static_cast<std::size_t>(h - kFirstView);
    std::lock_guard guard(t.lock);
    if (at >= t.slots.size() || t.slots[at] == nullptr)
        return nullptr;
    // Moving the pointer out in the return leaves the slot null, which is what marks the handle
    // closed and makes a second close fail here.
    t.unused.push_back(at);
    return std::move(t.slots[at]);
}

}  // namespace

// Stands outside the unnamed namespace because KeptFile's friend declaration names
// talvenia::os::KeptFileAccess; inside it, this would be another type without access to fd_.
struct KeptFileAccess {
    static int Descriptor(const KeptFile& file) { return file.fd_; }
};

namespace {

// The descriptor that h reads: h itself, or the kept file's of a view
// (held alive by *view); -1 for a view that is not open.
int DescriptorOf(FileHandle h, std::shared_ptr<View>* view) {
    // With -1 the system call that follows fails with EBADF, so callers get their error for a
    // closed view without a test of their own. They must keep *view until that call is done, or
    // the descriptor may close under it.
    if (!IsView(h))
        return h;
    *view = FindView(h);
    return *view != nullptr ? KeptFileAccess::Descriptor(*(*view)->file) : -1;
}

// ReadFile and WriteFile of a view: positional transfers at its pointer.
bool TransferView(FileHandle h, unsigned char* bytes, std::uint32_t count, std::uint32_t* done,
                  bool write) {
    const std::shared_ptr<View> view = FindView(h);
    if (view == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    const int fd = KeptFileAccess::Descriptor(*view->file);
    // Held over the whole loop, so duplicates sharing this view get consecutive stretches of the
    // file and not interleaved ones.
    std::lock_guard guard(view->lock);
    std::uint32_t total = 0;
    while (total < count) {
        const auto at = static_cast<off_t>(view->position + total);
        const ssize_t n = write ? ::pwrite(fd, bytes + total, count - total, at)
                                : ::pread(fd, bytes + total, count - total, at);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Bytes moved before the failure still count: if 4096 of 10000 arrive and the next
            // call fails, the position and *done both advance by 4096.
            view->position += total;
            if (done)
                *done = total;
            return FailErrno();
        }
        // End of the file: the call still succeeds, and the caller learns of it from *done being
        // smaller than count.
        if (n == 0)
            break;
        total += static_cast<std::uint32_t>(n);
    }
    view->position += total;
    if (done)
        *done = total;
    SetLastError(ERROR_SUCCESS);
    return true;
}

}  // namespace

FileHandle CreateFile(const char* path, std::uint32_t access, std::uint32_t share,
                      FileDisposition disposition) {
    // Bits beyond read and write are ignored, but at least one of those two must be set.
    if (path == nullptr || (access & kAccessReadWrite) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kInvalidFile;
    }
    const std::string native = ResolvePathCase(path);
    int flags = O_CLOEXEC;
    switch (access & kAccessReadWrite) {
        case kAccessRead:
            flags |= O_RDONLY;
            break;
        case kAccessWrite:
            flags |= O_WRONLY;
            break;
        default:
            flags |= O_RDWR;
            break;
    }

    // Held until the handle is entered in the table, so the checks below and the open act as one
    // step towards the other threads of this process that use these functions.
    std::lock_guard guard(Shares().lock);
    struct stat st {};
    const bool existed = ::stat(native.c_str(), &st) == 0;
    // Saved now, because the calls in between may change errno before OpenError needs it.
    const int statError = existed ? 0 : errno;
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return kInvalidFile;
    }
    // A pipe or device is never data: opening one can block for ever (a FIFO
    // without a writer) or read without end (the zero device).
    if (existed && !S_ISREG(st.st_mode)) {
        SetLastError(ERROR_BAD_FILE_TYPE);
        return kInvalidFile;
    }
    if (existed) {
        // This has to come before the open: with CreateAlways, O_TRUNC would already have emptied
        // a file that another handle refuses to share. It also means that CreateNew on a file in
        // conflicting use reports the sharing violation and not that the file exists.
        for (const auto& [fd, e] : Shares().byFd) {
            if (e.dev == st.st_dev && e.ino == st.st_ino && Conflicts(e, access, share)) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return kInvalidFile;
            }
        }
    }
    switch (disposition) {
        case FileDisposition::CreateNew:
            if (existed) {
                SetLastError(ERROR_FILE_EXISTS);
                return kInvalidFile;
            }
            // O_EXCL makes the kernel repeat the check, so a file that appeared after the stat
            // fails the open and is not taken over.
            flags |= O_CREAT | O_EXCL;
            break;
        case FileDisposition::CreateAlways:
            flags |= O_CREAT | O_TRUNC;
            break;
        case FileDisposition::OpenExisting:
            if (!existed) {
                SetLastError(OpenError(native, statError));
                return kInvalidFile;
            }
            break;
        case FileDisposition::OpenAlways:
            flags |= O_CREAT;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return kInvalidFile;
    }
    // Not blocking, in case a FIFO took the file's place since the check.
    const int fd = ::open(native.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) {
        SetLastError(OpenError(native, errno));
        return kInvalidFile;
    }
    struct stat opened {};
    // Looks at what was really opened, since the path may have come to name something else after
    // the first check.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        SetLastError(ERROR_BAD_FILE_TYPE);
        return kInvalidFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The identity comes from the open descriptor, as a file that was just created had none when
    // the path was looked up.
    Shares().byFd[fd] =
        OpenEntry{opened.st_dev, opened.st_ino, access & kAccessReadWrite, share & kShareReadWrite};
    const bool reportsExisting = existed && (disposition == FileDisposition::CreateAlways ||
                                             disposition == FileDisposition::OpenAlways);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return fd;
}

// Keeps reading until count bytes are in or the file ends, because one system call may return
// fewer. *done is cleared first, so the early refusals report 0 bytes.
bool ReadFile(FileHandle h, void* buffer, std::uint32_t count, std::uint32_t* done) {
    if (done)
        *done = 0;
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (buffer == nullptr && count > 0)
        return Fail(ERROR_INVALID_PARAMETER);
    if (IsView(h))
        return TransferView(h, static_cast<unsigned char*>(buffer), count, done, false);
    std::uint32_t total = 0;
    auto* p = static_cast<unsigned char*>(buffer);
    while (total < count) {
        const ssize_t n = ::read(h, p + total, count - total);
        if (n < 0) {
            // A signal arrived before anything was read; the same request is simply made again.
            if (errno == EINTR)
                continue;
            if (done)
                *done = total;
            return FailErrno();
        }
        if (n == 0)
            break;
        total += static_cast<std::uint32_t>(n);
    }
    if (done)
        *done = total;
    SetLastError(ERROR_SUCCESS);
    return true;
}

// Repeats the system call until the whole of count is taken, each time from the first byte not yet
// written. On a failure *done tells how much had already gone out, and the file pointer stands
// after it.
bool WriteFile(FileHandle h, const void* bytes, std::uint32_t count, std::uint32_t* done) {
    if (done)
        *done = 0;
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    if (bytes == nullptr && count > 0)
        return Fail(ERROR_INVALID_PARAMETER);
    // The cast only fits the parameter that reading shares; with write set, TransferView passes
    // the bytes to pwrite, which does not change them.
    if (IsView(h))  // read-only: the kept descriptor refuses it as a reading one would
        return TransferView(h, static_cast<unsigned char*>(const_cast<void*>(bytes)), count, done,
                            true);
    std::uint32_t total = 0;
    const auto* p = static_cast<const unsigned char*>(bytes);
    while (total < count) {
        const ssize_t n = ::write(h, p + total, count - total);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            if (done)
                *done = total;
            return FailErrno();
        }
        total += static_cast<std::uint32_t>(n);
    }
    if (done)
        *done = total;
    SetLastError(ERROR_SUCCESS);
    return true;
}

// Turns every origin into an absolute target first, then stores it in the view or hands it to
// lseek. The target is checked before anything moves, so a refused seek leaves the pointer where
// it was.
bool SetFilePointer(FileHandle h, std::int64_t distance, std::uint32_t origin,
                    std::uint64_t* newPosition) {
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    // A view's pointer is its own, kept under its lock.
    std::shared_ptr<View> view;
    const int fd = DescriptorOf(h, &view);
    // Declared after view, so it is destroyed first: the mutex is unlocked before the last
    // reference to the View, which contains it, can go. It is held to the end so that two relative
    // seeks on duplicates both take effect.
    std::unique_lock<std::mutex> held;
    if (view != nullptr)
        held = std::unique_lock<std::mutex>(view->lock);
    else if (IsView(h))
        return Fail(ERROR_INVALID_HANDLE);
    std::int64_t base = 0;
    switch (origin) {
        case kSeekBegin:
            break;
        case kSeekCurrent: {
            const off_t cur =
                view != nullptr ? static_cast<off_t>(view->position) : ::lseek(fd, 0, SEEK_CUR);
            if (cur < 0)
                return FailErrno();
            base = cur;
            break;
        }
        case kSeekEnd: {
            struct stat st {};
            if (::fstat(fd, &st) != 0)
                return FailErrno();
            base = st.st_size;
            break;
        }
        default:
            return Fail(ERROR_INVALID_PARAMETER);
    }
    // The base is not negative, so only a positive distance can overflow, and the second half
    // tests that without adding. From base 100, -150 gives -50 and is refused, while +50 past the
    // end of a 100-byte file is allowed. An overflow reports the same error as a negative target.
    if ((distance < 0 && base + distance < 0) || (distance > 0 && base > INT64_MAX - distance))
        return Fail(ERROR_NEGATIVE_SEEK);
    off_t pos = static_cast<off_t>(base + distance);
    if (view != nullptr)
        view->position = static_cast<std::uint64_t>(pos);
    else
        pos = ::lseek(fd, pos, SEEK_SET);
    if (pos < 0)
        return FailErrno();
    if (newPosition)
        *newPosition = static_cast<std::uint64_t>(pos);
    SetLastError(ERROR_SUCCESS);
    return true;
}

// A seek by 0 from the current position, so it moves nothing, but it does reset the last error
// when it succeeds.
bool GetFilePointer(FileHandle h, std::uint64_t* position) {
    return SetFilePointer(h, 0, kSeekCurrent, position);
}

bool GetFileSize(FileHandle h, std::uint64_t* size) {
    return GetFileSizeAndChangeTime(h, size, nullptr);
}

// Size and time come from a single fstat, so they belong to the same moment. Success leaves the
// last error as it was.
bool GetFileSizeAndChangeTime(FileHandle h, std::uint64_t* size, std::int64_t* changedNs) {
    FileIdentity identity;
    if (!GetFileIdentity(h, &identity))
        return false;
    if (size)
        *size = identity.size;
    if (changedNs)
        *changedNs = identity.changedNs;
    return true;
}

bool GetFileIdentity(FileHandle h, FileIdentity* identity) {
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    std::shared_ptr<View> view;
    struct stat st {};
    // For a closed view the descriptor is -1, and fstat supplies the error. The local view keeps
    // an open one alive across the call.
    if (::fstat(DescriptorOf(h, &view), &st) != 0)
        return FailErrno();
    if (identity)
        *identity = IdentityOf(st);
    return true;
}

// Cuts or extends the file at the pointer: with 100 bytes and the pointer at 40 it ends with 40,
// and with the pointer at 150 it grows to 150, the new part reading as zeros.
bool SetEndOfFile(FileHandle h) {
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    std::shared_ptr<View> view;
    const int fd = DescriptorOf(h, &view);
    // A view's pointer is its own; the kept descriptor reads only, so the
    // truncation fails there as on any reading handle.
    off_t cur = 0;
    if (view != nullptr) {
        std::lock_guard guard(view->lock);
        cur = static_cast<off_t>(view->position);
    } else {
        cur = ::lseek(fd, 0, SEEK_CUR);
    }
    // A failed lseek skips the truncation, so errno still belongs to the lseek.
    if (cur < 0 || ::ftruncate(fd, cur) != 0)
        return FailErrno();
    return true;
}

bool FlushFile(FileHandle h) {
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    std::shared_ptr<View> view;
    if (::fsync(DescriptorOf(h, &view)) != 0)
        return FailErrno();
    return true;
}

bool CloseFile(FileHandle h) {
    if (h < 0)
        return Fail(ERROR_INVALID_HANDLE);
    // Declared outside the locked block, so that a KeptFile whose last reference this is closes
    // its descriptor after the sharing lock is released.
    std::shared_ptr<View> view;
    {
        std::lock_guard guard(Shares().lock);
        // The entry goes before the close and under the same lock. Once closed, the number may be
        // given to another open at once, and a later erase would remove that new handle's entry. A
        // failed close leaves the handle without an entry as well.
        Shares().byFd.erase(h);
        if (!IsView(h)) {
            if (::close(h) != 0)
                return FailErrno();
            return true;
        }
        view = RemoveView(h);
    }
    if (view == nullptr)
        return Fail(ERROR_INVALID_HANDLE);
    return true;
}

FileHandle CreateScratchFile() {
    // The file has no path that the other functions could open, and it gets no entry in the
    // sharing table.
    const int fd = ::memfd_create("scratch", MFD_CLOEXEC);
    if (fd < 0) {
        FailErrno();
        return kInvalidFile;
    }
    return fd;
}

FileHandle DuplicateFile(FileHandle h) {
    if (h < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return kInvalidFile;
    }
    // Keeps CloseFile from closing h, and its number from passing to another of these opens,
    // between the duplication and the copy of the entry.
    std::lock_guard guard(Shares().lock);
    int fd = -1;
    if (IsView(h)) {
        std::shared_ptr<View> view = FindView(h);
        if (view == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return kInvalidFile;
        }
        // Both numbers lead to the same View, so reading 10 bytes through one moves the other by
        // 10 too. A duplicated descriptor behaves alike, as the kernel keeps one offset for both.
        fd = AddView(std::move(view));
        if (fd == kInvalidFile)
            return kInvalidFile;
    } else {
        fd = ::fcntl(h, F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0) {
        FailErrno();
        return kInvalidFile;
    }
    // Each duplicate gets an entry of its own, so the file counts as open until the last one
    // closes. A scratch file has no entry to copy. Inserting into a map leaves the iterator valid.
    auto it = Shares().byFd.find(h);
    if (it != Shares().byFd.end())
        Shares().byFd[fd] = it->second;
    SetLastError(ERROR_SUCCESS);
    return fd;
}

bool ReadWholeFile(const char* path, std::uint64_t limit, std::string* out) {
    if (out == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // Closes on every way out. A close that succeeds does not touch the last error, so the code
    // set by a failure below reaches the caller.
    const ScopedHandle h(CreateFile(path, kAccessRead, kShareRead, FileDisposition::OpenExisting));
    std::uint64_t size = 0;
    if (!h.Valid() || !GetFileSize(h.Get(), &size))
        return false;
    // The second bound is there because ReadFile takes a 32-bit count; without it the cast below
    // would cut a larger size down.
    if (size > limit || size > UINT32_MAX)
        return Fail(ERROR_FILE_TOO_LARGE);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::uint32_t done = 0;
    if (!ReadFile(h.Get(), bytes.data(), static_cast<std::uint32_t>(size), &done))
        return false;
    if (done != size)
        return Fail(ERROR_READ_FAULT);  // it shrank while read
    *out = std::move(bytes);
    return true;
}

// Tries the path as written first and falls back to CreateFile for whatever that attempt does not
// settle. The sharing check can follow the open here, since opening for reading changes no
// contents.
FileHandle OpenForReading(const char* path, FileIdentity* identity) {
    // Opened first and checked after: not blocking, so a FIFO in the path's
    // place is seen as one rather than waited on.
    const int fd =
        path != nullptr ? ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY) : -1;
    if (fd >= 0) {
        struct stat st {};
        // Tells whether the descriptor is in the sharing table, and so which close it needs if the
        // attempt is given up: CloseFile drops the entry too, while a bare close would leave it
        // behind to block later opens.
        bool taken = false;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            std::lock_guard guard(Shares().lock);
            bool conflict = false;
            for (const auto& [open, e] : Shares().byFd)
                conflict = conflict || (e.dev == st.st_dev && e.ino == st.st_ino &&
                                        Conflicts(e, kAccessRead, kShareRead));
            if (!conflict) {
                Shares().byFd[fd] = OpenEntry{st.st_dev, st.st_ino, kAccessRead, kShareRead};
                taken = true;
            }
        }
        // Only O_NONBLOCK of the status flags was set.
        if (taken && ::fcntl(fd, F_SETFL, 0) == 0) {
            if (identity)
                *identity = IdentityOf(st);
            SetLastError(ERROR_SUCCESS);
            return fd;
        }
        if (taken)
            CloseFile(fd);
        else
            ::close(fd);
    }
    // A data name, a folder, a shared conflict or an error: the general path
    // resolves or refuses it as it always does.
    const FileHandle h = CreateFile(path, kAccessRead, kShareRead, FileDisposition::OpenExisting);
    if (h != kInvalidFile && !GetFileIdentity(h, identity)) {
        // Saved because CloseFile may fail and set an error of its own.
        const std::uint32_t err = GetLastError();
        CloseFile(h);
        SetLastError(err);
        return kInvalidFile;
    }
    return h;
}

// Both outputs stay untouched when the open fails.
FileHandle OpenForReading(const char* path, std::uint64_t* size, std::int64_t* changedNs) {
    FileIdentity identity;
    const FileHandle h = OpenForReading(path, &identity);
    if (h != kInvalidFile) {
        if (size)
            *size = identity.size;
        if (changedNs)
            *changedNs = identity.changedNs;
    }
    return h;
}

bool GetPathIdentity(const char* path, FileIdentity* identity) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // As OpenForReading: the path as written, else as CreateFile resolves it.
    struct stat st {};
    // The resolved path is worked out only if the first look fails, and the error reported is then
    // that of the second. Nothing is opened, so a file held by a handle that shares nothing still
    // gives its identity.
    if (::stat(path, &st) != 0 && ::stat(ResolvePathCase(path).c_str(), &st) != 0)
        return FailErrno();
    if (!S_ISREG(st.st_mode))
        return Fail(S_ISDIR(st.st_mode) ? ERROR_ACCESS_DENIED : ERROR_BAD_FILE_TYPE);
    if (identity)
        *identity = IdentityOf(st);
    return true;
}

std::shared_ptr<const KeptFile> KeptFile::Keep(FileHandle h) {
    if (h < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::shared_ptr<View> view;
    // A descriptor of its own, so the caller may close h at any time. It has the file offset in
    // common with h, but views pass their position with each transfer and so do not depend on it.
    const int fd = ::fcntl(DescriptorOf(h, &view), F_DUPFD_CLOEXEC, 0);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        // The error is taken before the close below, which could overwrite errno.
        FailErrno();
        if (fd >= 0)
            ::close(fd);
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach, so the object is created
    // here and handed to its pointer.
    return std::shared_ptr<const KeptFile>(new KeptFile(fd, IdentityOf(st)));
}

// Runs when the last reference goes, be it a caller's or that of a view whose handles are closed.
KeptFile::~KeptFile() {
    ::close(fd_);
}

FileHandle KeptFile::Open() const {
    // The identity taken by Keep still fits: the open descriptor holds on to the inode, so its
    // number cannot pass to another file meanwhile.
    const auto dev = static_cast<dev_t>(identity_.device);
    const auto ino = static_cast<ino_t>(identity_.inode);
    std::lock_guard guard(Shares().lock);
    for (const auto& [open, e] : Shares().byFd) {
        if (e.dev == dev && e.ino == ino && Conflicts(e, kAccessRead, kShareRead)) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return kInvalidFile;
        }
    }
    auto view = std::make_shared<View>();
    // Needs the object to be owned by a shared_ptr already, which holds because Keep is the one
    // place that creates it.
    view->file = shared_from_this();
    const FileHandle h = AddView(std::move(view));
    if (h == kInvalidFile)
        return kInvalidFile;
    Shares().byFd[h] = OpenEntry{dev, ino, kAccessRead, kShareRead};
    SetLastError(ERROR_SUCCESS);
    return h;
}

bool DeleteFile(const char* path) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string native = ResolvePathCase(path);
    // Covers the check and the unlink together, so no handle can be opened through this table in
    // between.
    std::lock_guard guard(Shares().lock);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0)
        return FailErrno();
    if (S_ISDIR(st.st_mode))
        return Fail(ERROR_ACCESS_DENIED);
    if (FileIsOpen(st.st_dev, st.st_ino))
        return Fail(ERROR_SHARING_VIOLATION);
    if (::unlink(native.c_str()) != 0)
        return FailErrno();
    return true;
}

std::uint32_t GetFileAttributes(const char* path) {
    if (path == nullptr) {
        Fail(ERROR_INVALID_PARAMETER);
        return kInvalidFileAttributes;
    }
    const std::string native = ResolvePathCase(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) != 0) {
        FailErrno();
        return kInvalidFileAttributes;
    }
    if (S_ISDIR(st.st_mode))
        return kFileAttributeDirectory;
    const bool writable = ::access(native.c_str(), W_OK) == 0;
    // A file that cannot be written gives 0x20 | 0x01 = 0x21. Folders left above with 0x10 alone,
    // whether writable or not.
    return writable ? kFileAttributeArchive : kFileAttributeArchive | kFileAttributeReadOnly;
}

bool ReplaceFile(const char* source, const char* target) {
    if (source == nullptr || target == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const std::string from = ResolvePathCase(source);
    const std::string to = ResolvePathCase(target);
    // Renaming works within one file system and fails across two. The sharing table is not asked:
    // handles open on the old target go on reading the old contents.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FailErrno();
    return true;
}

bool FlushFolder(const char* path) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    const int fd = ::open(ResolvePathCase(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return FailErrno();
    const bool ok = ::fsync(fd) == 0;
    // Taken before the close, which may change errno; it has meaning only if the flush failed.
    const int err = errno;
    ::close(fd);
    if (!ok)
        return Fail(Win32ErrorFromErrno(err));
    return true;
}

FileHandle CreateFileNoLink(const char* path, std::uint32_t access, std::uint32_t share,
                            FileDisposition disposition) {
    if (path == nullptr || (access & kAccessReadWrite) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return kInvalidFile;
    }
    const std::string native = ResolvePathCase(path);
    const std::uint32_t rw = access & kAccessReadWrite;
    // O_NOFOLLOW makes the open fail on a link in the last component. O_TRUNC is left out on
    // purpose of the later checks: a refused open must not have emptied the file.
    int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK |
                (rw == kAccessRead    ? O_RDONLY
                 : rw == kAccessWrite ? O_WRONLY
                                      : O_RDWR);
    std::lock_guard guard(Shares().lock);
    struct stat st {};
    // Looks at the entry itself and not through a link, so a link that leads nowhere also counts
    // as existing.
    const bool existed = ::lstat(native.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return kInvalidFile;
    }
    switch (disposition) {
        case FileDisposition::CreateAlways:
            if (existed) {
                // Entries hold the inodes of regular files, so a link's own inode matches none of
                // them and the link can be removed while its target is open.
                if (FileIsOpen(st.st_dev, st.st_ino)) {
                    SetLastError(ERROR_SHARING_VIOLATION);
                    return kInvalidFile;
                }
                // If the entry vanished in the meantime the goal is reached, so that one error is
                // let pass.
                if (::unlink(native.c_str()) != 0 && errno != ENOENT) {
                    FailErrno();
                    return kInvalidFile;
                }
            }
            flags |= O_CREAT | O_EXCL;
            break;
        case FileDisposition::CreateNew:
            flags |= O_CREAT | O_EXCL;
            break;
        case FileDisposition::OpenExisting:
            break;
        case FileDisposition::OpenAlways:
            flags |= O_CREAT;
            break;
        default:
            SetLastError(ERROR_INVALID_PARAMETER);
            return kInvalidFile;
    }
    const int fd = ::open(native.c_str(), flags, 0644);
    if (fd < 0) {
        const int err = errno;
        // ELOOP is how O_NOFOLLOW reports a link. With O_CREAT a missing file would have been
        // made, so ENOENT then points to a folder on the way.
        if (err == ELOOP)
            SetLastError(ERROR_ACCESS_DENIED);
        else if (err == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else if (err == ENOENT)
            SetLastError((flags & O_CREAT) ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND);
        else
            SetLastError(Win32ErrorFromErrno(err));
        return kInvalidFile;
    }
    struct stat opened {};
    // Collects the first reason to refuse, so the later checks are skipped and one exit below
    // closes the descriptor, which has no table entry yet.
    std::uint32_t refused = ERROR_SUCCESS;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
        refused = ERROR_ACCESS_DENIED;
    for (const auto& [other, e] : Shares().byFd)
        if (refused == ERROR_SUCCESS && e.dev == opened.st_dev && e.ino == opened.st_ino &&
            Conflicts(e, access, share))
            refused = ERROR_SHARING_VIOLATION;
    // Goes back to blocking transfers. F_SETFL ignores the access mode and the creation flags, so
    // the flags of the open can be passed again.
    if (refused == ERROR_SUCCESS && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        refused = Win32ErrorFromErrno(errno);
    if (refused != ERROR_SUCCESS) {
        ::close(fd);
        SetLastError(refused);
        return kInvalidFile;
    }
    Shares().byFd[fd] = OpenEntry{opened.st_dev, opened.st_ino, rw, share & kShareReadWrite};
    const bool reportsExisting = existed && (disposition == FileDisposition::CreateAlways ||
                                             disposition == FileDisposition::OpenAlways);
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return fd;
}

// The result is also left as the last error. Reading goes on to the real end of the file and does
// not rely on the size seen at first.
std::uint32_t ReadSmallFile(const char* path, std::size_t limit, std::string* text) {
    const FileHandle h = CreateFile(path, kAccessRead, kShareRead, FileDisposition::OpenExisting);
    if (h == kInvalidFile)
        return GetLastError();
    std::uint32_t err = ERROR_SUCCESS;
    std::uint64_t size = 0;
    if (!GetFileSize(h, &size))
        err = GetLastError();
    else if (size > limit)
        err = ERROR_FILE_TOO_LARGE;
    std::string bytes;
    // One byte past the limit tells a file that grew since its size was taken.
    while (err == ERROR_SUCCESS) {
        // With a limit of 5000, a file of 5000 bytes comes as 4096, 904 and then 0, which ends the
        // loop. Had it grown to 5001, the second read could bring 905, and 4096 + 905 exceeds the
        // limit.
        char buffer[4096];
        std::uint32_t done = 0;
        if (!ReadFile(h, buffer, sizeof buffer, &done))
            err = GetLastError();
        else if (bytes.size() + done > limit)
            err = ERROR_FILE_TOO_LARGE;
        else if (done == 0)
            break;
        else
            bytes.append(buffer, done);
    }
    // Comes before SetLastError, so a failing close cannot replace the result. *text is changed
    // only on success.
    CloseFile(h);
    if (err == ERROR_SUCCESS && text != nullptr)
        *text = std::move(bytes);
    SetLastError(err);
    return err;
}

// Any failed look counts as Missing, a refused one included, and anything that is not a folder
// counts as File, even a pipe or a device.
PathKind GetPathKind(const char* path) {
    if (path == nullptr)
        return PathKind::Missing;
    struct stat st {};
    if (::stat(ResolvePathCase(path).c_str(), &st) != 0) {
        SetLastError(Win32ErrorFromErrno(errno));
        return PathKind::Missing;
    }
    return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

std::uint32_t DataOpenError(const char* path, std::uint32_t error) {
    // The path is looked at only for this one error, as CreateFile uses it for folders and for
    // real refusals alike.
    if (error == ERROR_ACCESS_DENIED && GetPathKind(path) == PathKind::Folder)
        return ERROR_FILE_NOT_FOUND;
    return error;
}

bool CreateFolder(const char* path) {
    if (path == nullptr)
        return Fail(ERROR_INVALID_PARAMETER);
    // Makes the last component only, so a missing parent is an error. The process's umask may take
    // rights away from 0755.
    if (::mkdir(path, 0755) != 0)
        return FailErrno();
    return true;
}

}  // namespace talvenia::os
