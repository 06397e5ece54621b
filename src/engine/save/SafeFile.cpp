/*
 * Holds a save's content in memory and puts it on disk in steps that can be cut anywhere, then
 * finds the best surviving copy when reading. Begin arms a writer, the file calls work on its byte
 * vector alone, and Commit writes the temporary file, refreshes the backup from the old file and
 * renames. ReadSavedFile falls back through the same names and may finish an interrupted rename.
 * Flushes, renames and whole-file writes pass through Step, whose hook state is one static object
 * shared by every writer and reader.
 */
#include "engine/save/SafeFile.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "lib/report/Report.h"
#include "platform/os/File.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::engine {

namespace {

// Content and seek targets stay below 2^31, as the file interfaces' 32-bit
// forms require.
constexpr std::uint64_t kContentLimit = 0x7FFFFFFF;

struct SHooks {
    int stopAt = -1;
    int taken = 0;
    bool stopped = false;
    std::function<void()> stopAction;
    // A Win32 error code that WriteBytes raises instead of writing; 0 lets writes through.
    std::uint32_t failure = 0;
};

SHooks& Hooks() {
    static SHooks hooks;
    return hooks;
}

// One system step of a writer; false once the test hook has stopped the
// writers. At the stop point leftover runs first, to leave what a kill in
// the middle of the step would.
bool Step(const std::function<void()>& leftover = {}) {
    SHooks& h = Hooks();
    // With stopAt 2, steps 0 and 1 succeed and the third call stops. The flag then stays set, so
    // leftover and the action run once and all later steps fail until SetSafeWriteStopStep clears
    // it.
    if (!h.stopped && h.stopAt >= 0 && h.taken == h.stopAt) {
        h.stopped = true;
        if (leftover)
            leftover();
        if (h.stopAction)
            h.stopAction();
    }
    if (h.stopped) {
        // Callers build their result from the last error, so a simulated stop has to set one too.
        os::SetLastError(os::ERROR_WRITE_FAULT);
        return false;
    }
    ++h.taken;
    return true;
}

// Falls back to E_FAIL when the last error converts to a success code, so a failed step can never
// be returned as success.
HRESULT LastErrorHr() {
    const HRESULT hr = HResultFromLastError();
    return Failed(hr) ? hr : E_FAIL;
}

HRESULT StepFailed(const CSourceLocation& where, const std::string& path) {
    const HRESULT hr = LastErrorHr();
    Report(where, ReportLevel::Error, "error : hr=0x%08x, file=\"%s\" ", static_cast<unsigned>(hr),
           path.c_str());
    return hr;
}

// Gives "saves" for "saves/a.bin", "/" for "/a.bin" and "." for a bare name, so there is a folder
// to flush in each case.
std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

bool IsFile(const std::string& path) {
    return os::GetPathKind(path.c_str()) == os::PathKind::File;
}

// A stopped writer leaves its files as a killed program would.
void RemoveUnlessStopped(const std::string& path) {
    if (!Hooks().stopped)
        os::DeleteFile(path.c_str());
}

// A folder at a name the writer needs (made by hand, or by a tool) would fail
// every save: it is renamed aside, to the first free "<name>.aside<n>", and
// reported; the writer then has the name. Nothing else is touched: other
// entries there are replaced by the writes themselves.
void MoveAsideIfFolder(const std::string& name) {
    if (os::GetPathKind(name.c_str()) != os::PathKind::Folder)
        return;
    for (int n = 0; n < 100; ++n) {
        const std::string aside = name + ".aside" + std::to_string(n);
        // Anything already at the candidate name, file or folder, makes it taken; the rename must
        // not replace it.
        if (os::GetPathKind(aside.c_str()) != os::PathKind::Missing)
            continue;
        if (os::ReplaceFile(name.c_str(), aside.c_str())) {
            Report(SRCLOC, ReportLevel::Warning,
                   "a folder stood at a name of the save; moved aside : file=\"%s\", to=\"%s\"",
                   name.c_str(), aside.c_str());
            return;
        }
        // A refused rename ends the search. It reaches the report below, as does finding all 100
        // names taken.
        break;
    }
    (void)StepFailed(SRCLOC, name);  // reported; the write at that name then fails on its own
}

// Creates path anew for writing; an invalid handle with the last error set
// when it cannot be made.
os::ScopedHandle CreateAnew(const std::string& path) {
    return os::ScopedHandle(os::CreateFileNoLink(path.c_str(), os::kAccessWrite, os::kShareNone,
                                                 os::FileDisposition::CreateAlways));
}

// The cast of count is lossless because both sources of content, Write and ReadPrefix, refuse more
// than kContentLimit bytes. A short write counts as a full disk, so a truncated file is not taken
// for a finished one.
bool WriteBytes(os::FileHandle h, const std::uint8_t* bytes, std::size_t count) {
    if (Hooks().failure != 0) {
        os::SetLastError(Hooks().failure);
        return false;
    }
    std::uint32_t done = 0;
    if (!os::WriteFile(h, bytes, static_cast<std::uint32_t>(count), &done))
        return false;
    if (done != count) {
        os::SetLastError(os::ERROR_HANDLE_DISK_FULL);
        return false;
    }
    return true;
}

// Creates path anew (never through a link) with bytes and flushes it.
HRESULT WriteWholeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The handle closes when this function returns, before the caller renames the file. On failure
    // it is still open while StepFailed reads the last error.
    os::ScopedHandle h;
    const auto create = [&] {
        h = CreateAnew(path);
        return h.Valid();
    };
    // Creating and writing are a single step. When the hook stops here, the lambda leaves half the
    // content, 50 bytes of 100, and the real write is skipped.
    const bool written = Step([&] {
                             if (create())
                                 WriteBytes(h.Get(), bytes.data(), bytes.size() / 2);
                         }) &&
                         create() && WriteBytes(h.Get(), bytes.data(), bytes.size());
    // The flush must come before the caller's rename; otherwise a crash could leave the final name
    // pointing at content that never reached the disk.
    const bool ok = written && Step() && os::FlushFile(h.Get());
    return ok ? S_OK : StepFailed(SRCLOC, path);
}

// The limit is tested before the buffer is sized, which also keeps the later cast to 32 bits
// exact.
HRESULT ReadPrefix(const std::string& path, std::uint64_t count, std::vector<std::uint8_t>* out) {
    if (count > kContentLimit)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    try {
        out->assign(static_cast<std::size_t>(count), 0);
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    CRWFile file;
    HRESULT hr = file.Open(path.c_str(), true, false, false);
    if (Succeeded(hr))
        hr = file.Read(out->data(), static_cast<std::uint32_t>(count));
    return Failed(hr) ? ReportFailedCall(SRCLOC, hr) : S_OK;
}

HRESULT FlushFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    if (!Step() || !os::FlushFolder(folder.c_str()))
        return StepFailed(SRCLOC, folder);
    return S_OK;
}

}  // namespace

std::string BackupPathOf(const std::string& path) {
    return path + ".bak";
}

// Applied to the backup's name it gives "a.bin.bak.tmp", so the two temporary files of a Commit
// never share a name. Staying in the same folder lets one folder flush cover both renames.
std::string TemporaryPathOf(const std::string& path) {
    return path + ".tmp";
}

// Clears the stopped state and restarts the count, but leaves the stop action and the write
// failure as they were set.
int SetSafeWriteStopStep(int step) {
    SHooks& h = Hooks();
    const int taken = h.taken;
    h.stopAt = step;
    h.taken = 0;
    h.stopped = false;
    return taken;
}

void SetSafeWriteStopAction(std::function<void()> action) {
    Hooks().stopAction = std::move(action);
}

void SetSafeWriteFailure(std::uint32_t win32Error) {
    Hooks().failure = win32Error;
}

HRESULT CSafeFileWriter::Begin(const char* path, SavedFileCheck check) {
    if (path == nullptr || !check) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    Abandon();
    path_ = path;
    check_ = std::move(check);
    open_ = true;
    return S_OK;
}

// path_ and check_ are kept on purpose: Commit still needs path_ for the folder flush after
// calling this.
void CSafeFileWriter::Abandon() {
    bytes_.clear();
    position_ = 0;
    open_ = false;
}

// Success also covers "nothing to back up", so a missing or damaged old file does not hold up the
// save. A real failure to copy is returned and ends Commit before the file at path is touched.
HRESULT CSafeFileWriter::BackUpPrevious() {
    if (!IsFile(path_))
        return S_OK;
    std::uint64_t validBytes = 0;
    if (Failed(check_(path_.c_str(), &validBytes))) {
        Report(SRCLOC, ReportLevel::Warning, "damaged, so the backup is kept : file=\"%s\"",
               path_.c_str());
        return S_OK;
    }
    std::vector<std::uint8_t> previous;
    // Only the bytes the check counted are copied, so anything trailing them does not enter the
    // backup.
    if (const HRESULT hr = ReadPrefix(path_, validBytes, &previous); Failed(hr))
        return ReportFailedCall(SRCLOC, hr);
    // Through a temporary file of its own, so that the backup is whole at
    // every moment too.
    const std::string backup = BackupPathOf(path_);
    const std::string copy = TemporaryPathOf(backup);
    HRESULT hr = WriteWholeFile(copy, previous);
    if (Succeeded(hr) && (!Step() || !os::ReplaceFile(copy.c_str(), backup.c_str())))
        hr = StepFailed(SRCLOC, backup);
    if (Failed(hr))
        RemoveUnlessStopped(copy);
    return hr;
}

HRESULT CSafeFileWriter::Commit() {
    if (!open_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_HANDLE;
    }
    // Cleared first, so after a Commit, successful or not, both Write and another Commit return
    // E_HANDLE until the next Begin.
    open_ = false;
    const std::string temp = TemporaryPathOf(path_);
    for (const std::string& name :
         {temp, BackupPathOf(path_), TemporaryPathOf(BackupPathOf(path_))})
        MoveAsideIfFolder(name);
    // The new content is on disk before the backup changes, so a full disk here costs neither old
    // copy. With a valid previous file a Commit takes seven steps: write and flush, write, flush
    // and rename for the backup, the final rename, the folder flush. Without one it takes four.
    HRESULT hr = WriteWholeFile(temp, bytes_);
    if (Succeeded(hr))
        hr = BackUpPrevious();
    if (Succeeded(hr) && (!Step() || !os::ReplaceFile(temp.c_str(), path_.c_str())))
        hr = StepFailed(SRCLOC, path_);
    if (Failed(hr)) {
        RemoveUnlessStopped(temp);
        Abandon();
        return hr;
    }
    Abandon();
    // The new content already stands at path here; a failed folder flush is returned, but nothing
    // is rolled back.
    return FlushFolderOf(path_);
}

HRESULT CSafeFileWriter::Close() {
    return S_OK;
}

HRESULT CSafeFileWriter::GetSize(std::uint64_t* size) {
    if (size == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *size = bytes_.size();
    return S_OK;
}

HRESULT CSafeFileWriter::GetPosition(std::uint64_t* position) {
    if (position == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    *position = position_;
    return S_OK;
}

// A target past the end is allowed up to kContentLimit; Read fails there and Write fills the gap
// with zeros. From the end of 100 bytes, offset -10 gives 90. A refused seek leaves the position
// alone.
HRESULT CSafeFileWriter::Seek(const std::int64_t* offset, std::uint32_t origin) {
    if (offset == nullptr)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    std::int64_t base = 0;
    switch (origin) {
        case os::kSeekBegin:
            break;
        case os::kSeekCurrent:
            base = static_cast<std::int64_t>(position_);
            break;
        case os::kSeekEnd:
            base = static_cast<std::int64_t>(bytes_.size());
            break;
        default:
            return ReportErrorHr(SRCLOC, E_INVALIDARG);
    }
    // Both terms are below 2^31 in magnitude or the offset is refused here.
    if (*offset < -static_cast<std::int64_t>(kContentLimit) ||
        *offset > static_cast<std::int64_t>(kContentLimit))
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    const std::int64_t target = base + *offset;
    if (target < 0)
        return ReportErrorHr(SRCLOC, HR_NEGATIVE_SEEK);
    if (static_cast<std::uint64_t>(target) > kContentLimit)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    position_ = static_cast<std::uint64_t>(target);
    return S_OK;
}

HRESULT CSafeFileWriter::Read(void* buffer, std::uint32_t count) {
    if (buffer == nullptr && count > 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // The position is compared first because the unsigned subtraction would wrap past the end.
    // There are no partial reads: at 90 of 100 bytes, asking for 20 fails and the position stays
    // 90.
    if (position_ > bytes_.size() || count > bytes_.size() - position_)
        return ReportErrorHr(SRCLOC, HR_HANDLE_EOF);
    if (count > 0)
        std::memcpy(buffer, bytes_.data() + position_, count);
    position_ += count;
    return S_OK;
}

HRESULT CSafeFileWriter::Write(const void* bytes, std::uint32_t count) {
    if (!open_)
        return ReportErrorHr(SRCLOC, E_HANDLE);
    if (bytes == nullptr && count > 0)
        return ReportErrorHr(SRCLOC, E_INVALIDARG);
    // Summed in 64 bits, so it cannot wrap before the limit test. Writing 10 bytes at 95 of 100
    // gives 105: five bytes replaced, five appended.
    const std::uint64_t end = position_ + count;
    if (end > kContentLimit)
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    try {
        // Growth alone can throw, and a failed resize leaves content and position unchanged. After
        // a seek past the end, even a zero-byte write extends the content to that position.
        if (end > bytes_.size())
            bytes_.resize(static_cast<std::size_t>(end));
    } catch (const std::bad_alloc&) {
        return ReportErrorHr(SRCLOC, E_OUTOFMEMORY);
    }
    if (count > 0)
        std::memcpy(bytes_.data() + position_, bytes, count);
    position_ = end;
    return S_OK;
}

// read may run up to three times, so it must cope with whatever its own failed attempt left
// behind.
HRESULT ReadSavedFile(const std::string& path, const std::function<HRESULT(const char*)>& read,
                      SavedCopy* copy) {
    const std::string temp = TemporaryPathOf(path);
    const std::string backup = BackupPathOf(path);
    const bool hasTemp = IsFile(temp);
    const bool hasBackup = IsFile(backup);
    const struct {
        SavedCopy which;
        const std::string& file;
        bool present;
    } copies[] = {
        // Without any copy the file is still tried, so that its absence reports.
        {SavedCopy::File, path, IsFile(path) || (!hasTemp && !hasBackup)},
        {SavedCopy::Temporary, temp, hasTemp},
        {SavedCopy::Backup, backup, hasBackup},
    };
    HRESULT first = S_OK;
    for (const auto& c : copies) {
        if (!c.present)
            continue;
        const HRESULT hr = read(c.file.c_str());
        if (Failed(hr)) {
            // Keeps the earliest failure, so damage in the main file is what the caller hears
            // about even if the backup fails differently.
            if (Succeeded(first))
                first = hr;
            continue;
        }
        if (copy)
            *copy = c.which;
        if (c.which == SavedCopy::Temporary) {
            Report(SRCLOC, ReportLevel::Information, "read from the unfinished write : file=\"%s\"",
                   temp.c_str());
            // Promotion matters because the next Commit creates the temporary file anew, which
            // would wipe this newest copy before its replacement is whole. A backup is left in
            // place instead, since Commit does not overwrite it from a missing or damaged file.
            HRESULT promoted = S_OK;
            if (!Step() || !os::ReplaceFile(temp.c_str(), path.c_str()))
                promoted = StepFailed(SRCLOC, path);
            else
                promoted = FlushFolderOf(path);
            // The content was read; where it stays is reported, the read stands.
            if (Failed(promoted))
                ReportHResultError(SRCLOC, promoted);
        } else if (c.which == SavedCopy::Backup) {
            Report(SRCLOC, ReportLevel::Information, "read from the backup : file=\"%s\"",
                   backup.c_str());
        }
        return S_OK;
    }
    return first;
}

// The file and its backup count by presence alone, so true does not promise that either reads
// back. With an empty check, a lone temporary file counts as not whole and is removed.
bool SavedFileExists(const std::string& path, const SavedFileCheck& check) {
    if (IsFile(path) || IsFile(BackupPathOf(path)))
        return true;
    const std::string temp = TemporaryPathOf(path);
    if (!IsFile(temp))
        return false;
    std::uint64_t validBytes = 0;
    if (check && Succeeded(check(temp.c_str(), &validBytes)))
        return true;
    // The very first write was cut short: nothing was ever saved here.
    Report(SRCLOC, ReportLevel::Information, "an unfinished first write is removed : file=\"%s\"",
           temp.c_str());
    if (!os::DeleteFile(temp.c_str()))
        (void)StepFailed(SRCLOC, temp);  // reported; the next write replaces it anyway
    return false;
}

}  // namespace talvenia::engine
