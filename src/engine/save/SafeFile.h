#pragma once
// Files the player keeps (the settings file, the global save) are written so
// that a crash or a failed write at any moment leaves the previous content
// or the new one readable whole:
//   1. write "<path>.tmp" in the same folder, flush it to the disk, close it;
//   2. rename the previous "<path>" to "<path>.bak" (the backup);
//   3. rename "<path>.tmp" to "<path>";
//   4. flush the folder, so that the renames are durable.
// Reading tries "<path>" and, when it is missing or damaged, its backup.
#include <cstdint>
#include <functional>
#include <string>

#include "lib/file/File.h"

namespace talvenia::engine {

std::string BackupPathOf(const std::string& path);
std::string TemporaryPathOf(const std::string& path);

class CSafeFileWriter : public IRWFile {
public:
    CSafeFileWriter() = default;
    // An uncommitted write is abandoned: the temporary file is removed.
    ~CSafeFileWriter() override;
    CSafeFileWriter(const CSafeFileWriter&) = delete;
    CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

    // Creates the temporary file beside path.
    HRESULT Begin(const char* path);
    // Steps 1 to 4 above; the first failure is returned (reported) and the
    // file at path keeps its previous content.
    HRESULT Commit();
    // Closes and removes the temporary file.
    void Abandon();

    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    HRESULT Close() override;
    HRESULT GetSize(std::uint64_t* size) override;
    HRESULT GetPosition(std::uint64_t* position) override;
    HRESULT Seek(const std::int64_t* offset, std::uint32_t origin) override;
    HRESULT Read(void* buffer, std::uint32_t count) override;
    HRESULT Write(const void* bytes, std::uint32_t count) override;

private:
    CRWFile temp_;
    std::string path_;
    bool open_ = false;
};

// Runs read on path and, when that fails, on its backup (when present).
// Returns the first success, else the failure of path; *usedBackup (when
// given) tells which file was taken.
HRESULT ReadWithBackup(const std::string& path, const std::function<HRESULT(const char*)>& read,
                       bool* usedBackup = nullptr);
// True when path or its backup exists.
bool SavedFileExists(const std::string& path);

// Test hook: the step-th system step of the writers from now on (0-based:
// every write, the flush, each rename, the folder flush) fails as if the
// program had been stopped there, leaving every file as it is. -1 is off.
// Returns the number of steps taken since the last call.
int SetSafeWriteStopStep(int step);

}  // namespace talvenia::engine
