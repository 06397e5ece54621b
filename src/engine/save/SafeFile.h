#pragma once
// Files the player keeps (the settings file, the global save) are written so
// that a crash at any moment leaves the newest whole content readable. The
// content is gathered in memory; Commit then
//   1. creates "<path>.tmp" anew beside path (whatever is there, a stale
//      file or a link, is removed and never written through), writes the
//      content and flushes it to the disk;
//   2. when the previous "<path>" reads back valid, writes a copy of its
//      valid bytes to "<path>.bak.tmp" (created the same way), flushes it
//      and renames it over "<path>.bak"; a missing or damaged previous file
//      leaves the backup as it is, so a damaged file never replaces a good
//      backup;
//   3. renames "<path>.tmp" over "<path>", which replaces it in one step:
//      there is no moment without a file;
//   4. flushes the folder, so that the rename is durable.
// A folder standing at one of the names "<path>.tmp", "<path>.bak" or
// "<path>.bak.tmp" is renamed aside first (and reported), so the save goes on.
// Reading (ReadSavedFile) takes "<path>"; when that is missing or damaged, a
// whole "<path>.tmp" that a crash left behind (it is newer than the backup,
// and is renamed to "<path>" once read), then "<path>.bak".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/file/File.h"

namespace talvenia::engine {

std::string BackupPathOf(const std::string& path);
std::string TemporaryPathOf(const std::string& path);

// Reads the file at path as the program would, without changing anything
// live, and gives the number of bytes its content takes from the start
// (bytes after it are not part of it). A failure means the file is damaged.
using SavedFileCheck = std::function<HRESULT(const char* path, std::uint64_t* validBytes)>;

class CSafeFileWriter : public IRWFile {
public:
    CSafeFileWriter() = default;
    // An uncommitted write is abandoned: nothing reaches the disk.
    ~CSafeFileWriter() override = default;
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // Starts an empty content for path; check tells whether the previous
    // file there may become the backup.
    HRESULT Begin(const char* path, SavedFileCheck check);
    // Steps 1 to 4 above; the first failure is returned (reported), the
    // temporary file is removed and the file at path keeps its content.
    HRESULT Commit();
    // Drops the content.
    void Abandon();

    // The content in memory: positions and sizes below 2^31.
    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    // Keeps the content for Commit.
    HRESULT Close() override;
    HRESULT GetSize(std::uint64_t* size) override;
    HRESULT GetPosition(std::uint64_t* position) override;
    HRESULT Seek(const std::int64_t* offset, std::uint32_t origin) override;
    HRESULT Read(void* buffer, std::uint32_t count) override;
    HRESULT Write(const void* bytes, std::uint32_t count) override;

private:
    HRESULT BackUpPrevious();

    std::vector<std::uint8_t> bytes_;
    std::uint64_t position_ = 0;
    std::string path_;
    SavedFileCheck check_;
    bool open_ = false;
};

enum class SavedCopy { File, Temporary, Backup };

// Runs read (which loads into the live state) on path, then on its
// temporary file, then on its backup, each when present, until one
// succeeds; a temporary file that was read is renamed to path. Returns the
// first success, else the failure of the first file tried; *copy (when
// given) tells which file was taken.
HRESULT ReadSavedFile(const std::string& path, const std::function<HRESULT(const char*)>& read,
                      SavedCopy* copy = nullptr);
// True when path or its backup exists, or its temporary file when check
// finds it whole. A temporary file alone that is not whole is what a kill
// during the very first write leaves: nothing was saved, so it is removed
// and the answer is false.
bool SavedFileExists(const std::string& path, const SavedFileCheck& check);

// Test hooks of the writers' system steps, counted from the last call of
// SetSafeWriteStopStep (0-based): creating and writing a file, each flush,
// each rename.
//
// From the step-th step on every step fails as if the program had been
// stopped there, and every file stays as it is (a file stopped while being
// written keeps its first half). -1 is off. Returns the number of steps
// taken since the last call.
int SetSafeWriteStopStep(int step);
// Runs when the stop step is reached, after what it leaves is on the disk
// (a headless run kills the program there). Null: nothing.
void SetSafeWriteStopAction(std::function<void()> action);
// Every file write of the writers fails with this Win32 error code
// (ERROR_DISK_FULL: a full disk) and is cleaned up as a real failure would
// be. 0 is off.
void SetSafeWriteFailure(std::uint32_t win32Error);

}  // namespace talvenia::engine
