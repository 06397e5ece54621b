#pragma once
// Files as handles, with the semantics the engine was designed against:
// open modes with access, sharing and disposition; exact 64-bit positions; a
// duplicate that shares the file position; and a per-thread last error in
// Win32 numbering (see LastError.h).
//
// Sharing is enforced between the handles of this process: an open that
// conflicts with the access or sharing of an open handle of the same file
// fails with ERROR_SHARING_VIOLATION, and so does deleting a file that is open.
//
// Paths are mapped by ResolvePathCase (Path.h): the part that exists as
// written is used as it is; below it a data name may use backslashes and any
// letter case.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace talvenia::os {

using FileHandle = int;
constexpr FileHandle kInvalidFile = -1;

enum FileAccess : std::uint32_t {
    kAccessNone = 0,
    kAccessRead = 1,
    kAccessWrite = 2,
    kAccessReadWrite = 3,
};

enum FileShare : std::uint32_t {
    kShareNone = 0,
    kShareRead = 1,
    kShareWrite = 2,
    kShareReadWrite = 3,
};

enum class FileDisposition : std::uint32_t {
    CreateNew = 1,     // fails with ERROR_FILE_EXISTS when present
    CreateAlways = 2,  // truncates; last error ERROR_ALREADY_EXISTS when it existed
    OpenExisting = 3,  // fails with ERROR_FILE_NOT_FOUND when missing
    OpenAlways = 4,    // creates when missing; last error ERROR_ALREADY_EXISTS when it existed
};

enum SeekOrigin : std::uint32_t {
    kSeekBegin = 0,
    kSeekCurrent = 1,
    kSeekEnd = 2,
};

// Opens or creates a file. Access kAccessNone is refused with
// ERROR_INVALID_PARAMETER; a missing folder on the way fails with
// ERROR_PATH_NOT_FOUND for every disposition; a folder with
// ERROR_ACCESS_DENIED; anything else that is not a regular file (a FIFO, a
// device, a socket) with ERROR_BAD_FILE_TYPE, without waiting on it. On
// success the last error is 0 or ERROR_ALREADY_EXISTS as described above.
FileHandle CreateFile(const char* path, std::uint32_t access, std::uint32_t share,
                      FileDisposition disposition);

// Reads up to count bytes; *done receives the number read (fewer only at the
// end of the file). False with the last error set on a system failure.
bool ReadFile(FileHandle h, void* buffer, std::uint32_t count, std::uint32_t* done);
bool WriteFile(FileHandle h, const void* bytes, std::uint32_t count, std::uint32_t* done);

// Moves the file pointer. A target before the start fails with
// ERROR_NEGATIVE_SEEK and leaves the pointer unchanged.
bool SetFilePointer(FileHandle h, std::int64_t distance, std::uint32_t origin,
                    std::uint64_t* newPosition);
bool GetFilePointer(FileHandle h, std::uint64_t* position);
bool GetFileSize(FileHandle h, std::uint64_t* size);
// Size and last change time (nanoseconds since 1970, UTC) in one look at
// the open file; either pointer may be null.
bool GetFileSizeAndChangeTime(FileHandle h, std::uint64_t* size, std::int64_t* changedNs);
bool SetEndOfFile(FileHandle h);
bool FlushFile(FileHandle h);
bool CloseFile(FileHandle h);

// A second handle to the same open file with the same access; it shares the
// file pointer with h.
FileHandle DuplicateFile(FileHandle h);

// A read-write file that lives in memory only and goes with its last handle:
// a stage for records whose writers and readers take a handle.
FileHandle CreateScratchFile();

// Owns one handle: closes it at the end of its scope unless released.
class ScopedHandle {
public:
    ScopedHandle() = default;
    explicit ScopedHandle(FileHandle h) : h_(h) {}
    ~ScopedHandle() { Reset(); }
    ScopedHandle(ScopedHandle&& other) noexcept : h_(other.Release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other)
            Reset(other.Release());
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    // Closes the handle held (if any) and takes h.
    void Reset(FileHandle h = kInvalidFile) {
        if (h_ != kInvalidFile)
            CloseFile(h_);
        h_ = h;
    }
    // Closes the handle held and gives the slot to a function that opens one
    // through an out-parameter.
    FileHandle* Put() {
        Reset();
        return &h_;
    }
    FileHandle Get() const { return h_; }
    bool Valid() const { return h_ != kInvalidFile; }
    // Closes the handle held now, for a written file whose close can still
    // lose data: false with the last error set when the close fails; true
    // when nothing is held.
    bool Close() { return h_ == kInvalidFile || CloseFile(Release()); }
    // Hands the handle over; the caller closes it.
    FileHandle Release() {
        const FileHandle h = h_;
        h_ = kInvalidFile;
        return h;
    }

private:
    FileHandle h_ = kInvalidFile;
};

// A whole file of at most limit bytes into *out. False with the last error
// set: the open's or read's, or ERROR_FILE_TOO_LARGE.
bool ReadWholeFile(const char* path, std::uint64_t limit, std::string* out);

// CreateFile(path, kAccessRead, kShareRead, FileDisposition::OpenExisting),
// with the file's size and change time (as GetFileSizeAndChangeTime gives
// them; either pointer may be null) from the look the open makes anyway.
// A path that opens as written costs one open, one status query and one
// flag change; any other goes through CreateFile, so the handle and the
// last errors are the same.
FileHandle OpenForReading(const char* path, std::uint64_t* size, std::int64_t* changedNs);

// Which file a path or handle reaches and the state it was in: two looks
// that give the same identity saw the same file, unchanged in between (a
// write, a truncation, a new time or new rights all move statusNs; a file
// put in the path's place has another inode while the old one is open).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t changedNs = 0;  // contents, as GetFileSizeAndChangeTime gives it
    std::int64_t statusNs = 0;   // contents or status
    bool operator==(const FileIdentity&) const = default;
};

// OpenForReading, with the identity of the file it opened.
FileHandle OpenForReading(const char* path, FileIdentity* identity);
bool GetFileIdentity(FileHandle h, FileIdentity* identity);
// The identity of the regular file OpenForReading(path) would open now, from
// one status query when the path exists as written; false with the last
// error set when there is none (missing, a folder, not a regular file).
bool GetPathIdentity(const char* path, FileIdentity* identity);

// A file kept open so that handles to it are made without opening its path
// again. The kept descriptor is no handle for the sharing rules: the file
// can still be deleted, replaced or opened without sharing. Each handle Open
// gives counts as a reading handle that shares reading (OpenForReading's)
// until it is closed, and works with every function here: it has a file
// pointer of its own (shared with its duplicates) and reads at it with
// positional reads of the kept descriptor, so handles of one kept file never
// move each other.
class KeptFile : public std::enable_shared_from_this<KeptFile> {
public:
    // Keeps the file open as h, which stays the caller's; null with the
    // last error set when no descriptor is left.
    static std::shared_ptr<const KeptFile> Keep(FileHandle h);
    ~KeptFile();
    KeptFile(const KeptFile&) = delete;
    KeptFile& operator=(const KeptFile&) = delete;

    // The identity when kept.
    const FileIdentity& Identity() const { return identity_; }
    // A handle for reading at position 0; kInvalidFile with
    // ERROR_SHARING_VIOLATION when a handle of this process refuses
    // reading, as OpenForReading would.
    FileHandle Open() const;

private:
    friend struct KeptFileAccess;
    KeptFile(int fd, const FileIdentity& identity) : fd_(fd), identity_(identity) {}
    int fd_;
    FileIdentity identity_;
};

bool DeleteFile(const char* path);

constexpr std::uint32_t kInvalidFileAttributes = 0xFFFFFFFF;
constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
constexpr std::uint32_t kFileAttributeDirectory = 0x10;
constexpr std::uint32_t kFileAttributeArchive = 0x20;
// The attributes of what is at path (a file: archive, and read-only when it
// cannot be written); kInvalidFileAttributes with the last error set when
// nothing is there.
std::uint32_t GetFileAttributes(const char* path);
// Replaces target by source in one step (crash-safe saving).
bool ReplaceFile(const char* source, const char* target);
// Makes the folder's entries (a rename or a new file in it) durable.
bool FlushFolder(const char* path);

// CreateFile for the files the program writes, which never goes through a
// symbolic link at the path's last component: a link there (even one
// dangling) fails with ERROR_ACCESS_DENIED, as do a folder and anything
// that is not a regular file (a FIFO never blocks the open). CreateAlways
// first removes whatever entry is at the path (a stale file, or the link
// itself, never its target), then creates the file exclusively, so a link
// planted in between fails the create instead of being written through.
FileHandle CreateFileNoLink(const char* path, std::uint32_t access, std::uint32_t share,
                            FileDisposition disposition);

// Reads the whole of a small text file (a configuration or a list) that may
// hold at most limit bytes. ERROR_SUCCESS; the open's error (see
// CreateFile); ERROR_FILE_TOO_LARGE when the file holds more than limit
// bytes, which are not read; or the error of a failed read.
std::uint32_t ReadSmallFile(const char* path, std::size_t limit, std::string* text);

enum class PathKind { Missing, File, Folder };
PathKind GetPathKind(const char* path);
// The error of a failed open for reading, as a reader of data files tells
// it: a folder standing at path is no file there (ERROR_FILE_NOT_FOUND)
// rather than a refusal; any other error comes back unchanged.
std::uint32_t DataOpenError(const char* path, std::uint32_t error);
// Creates one folder at a native path, taken exactly as written;
// ERROR_ALREADY_EXISTS when it exists.
bool CreateFolder(const char* path);

}  // namespace talvenia::os
