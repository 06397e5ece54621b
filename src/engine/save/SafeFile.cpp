#include "engine/save/SafeFile.h"

#include "lib/report/Report.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::engine {

namespace {

struct SStopPoint {
    int stopAt = -1;
    int taken = 0;
    bool stopped = false;
};

SStopPoint& StopPoint() {
    static SStopPoint point;
    return point;
}

// One system step of a writer; false once the test hook has stopped the
// writers.
bool Step() {
    SStopPoint& p = StopPoint();
    if (p.stopped || (p.stopAt >= 0 && p.taken == p.stopAt)) {
        p.stopped = true;
        os::SetLastError(os::ERROR_WRITE_FAULT);
        return false;
    }
    ++p.taken;
    return true;
}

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

std::string FolderOf(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? path.substr(0, 1) : path.substr(0, cut);
}

bool IsFile(const std::string& path) {
    return os::GetPathKind(path.c_str()) == os::PathKind::File;
}

}  // namespace

std::string BackupPathOf(const std::string& path) {
    return path + ".bak";
}

std::string TemporaryPathOf(const std::string& path) {
    return path + ".tmp";
}

int SetSafeWriteStopStep(int step) {
    SStopPoint& p = StopPoint();
    const int taken = p.taken;
    p = SStopPoint{step, 0, false};
    return taken;
}

CSafeFileWriter::~CSafeFileWriter() {
    if (open_)
        Abandon();
}

HRESULT CSafeFileWriter::Begin(const char* path) {
    if (path == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_INVALIDARG;
    }
    if (open_)
        Abandon();
    path_ = path;
    if (const HRESULT hr = temp_.Open(TemporaryPathOf(path_).c_str(), true, true, true);
        Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    open_ = true;
    return S_OK;
}

void CSafeFileWriter::Abandon() {
    (void)temp_.Close();  // never fails
    // A stopped writer leaves its files as a killed program would.
    if (open_ && !StopPoint().stopped)
        os::DeleteFile(TemporaryPathOf(path_).c_str());
    open_ = false;
}

HRESULT CSafeFileWriter::Commit() {
    if (!open_) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return E_HANDLE;
    }
    const std::string temp = TemporaryPathOf(path_);
    if (!Step() || !os::FlushFile(temp_.GetHandle())) {
        const HRESULT hr = StepFailed(SRCLOC, temp);
        Abandon();
        return hr;
    }
    (void)temp_.Close();  // never fails
    if (IsFile(path_)) {
        const std::string backup = BackupPathOf(path_);
        if (!Step() || !os::ReplaceFile(path_.c_str(), backup.c_str())) {
            const HRESULT hr = StepFailed(SRCLOC, backup);
            Abandon();
            return hr;
        }
    }
    if (!Step() || !os::ReplaceFile(temp.c_str(), path_.c_str())) {
        const HRESULT hr = StepFailed(SRCLOC, path_);
        Abandon();
        return hr;
    }
    open_ = false;
    const std::string folder = FolderOf(path_);
    if (!Step() || !os::FlushFolder(folder.c_str()))
        return StepFailed(SRCLOC, folder);
    return S_OK;
}

HRESULT CSafeFileWriter::Close() {
    return temp_.Close();
}

HRESULT CSafeFileWriter::GetSize(std::uint64_t* size) {
    return temp_.GetSize(size);
}

HRESULT CSafeFileWriter::GetPosition(std::uint64_t* position) {
    return temp_.GetPosition(position);
}

HRESULT CSafeFileWriter::Seek(const std::int64_t* offset, std::uint32_t origin) {
    return temp_.Seek(offset, origin);
}

HRESULT CSafeFileWriter::Read(void* buffer, std::uint32_t count) {
    return temp_.Read(buffer, count);
}

HRESULT CSafeFileWriter::Write(const void* bytes, std::uint32_t count) {
    if (!Step())
        return StepFailed(SRCLOC, TemporaryPathOf(path_));
    return temp_.Write(bytes, count);
}

HRESULT ReadWithBackup(const std::string& path, const std::function<HRESULT(const char*)>& read,
                       bool* usedBackup) {
    if (usedBackup)
        *usedBackup = false;
    const std::string backup = BackupPathOf(path);
    const bool hasBackup = IsFile(backup);
    HRESULT hr = S_OK;
    if (IsFile(path) || !hasBackup) {
        hr = read(path.c_str());
        if (Succeeded(hr) || !hasBackup)
            return hr;
    }
    if (const HRESULT hrBackup = read(backup.c_str()); Failed(hrBackup))
        return Failed(hr) ? hr : hrBackup;
    Report(SRCLOC, ReportLevel::Information, "read from the backup : file=\"%s\"", backup.c_str());
    if (usedBackup)
        *usedBackup = true;
    return S_OK;
}

bool SavedFileExists(const std::string& path) {
    return IsFile(path) || IsFile(BackupPathOf(path));
}

}  // namespace talvenia::engine
