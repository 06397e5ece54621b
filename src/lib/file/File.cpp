/*
 * Carries out file access through one HRESULT interface, for whole files and for windows that
 * cover a byte range of a file. The base classes build the 32-bit, CRC and MD5 forms out of a few
 * virtual primitives, so those forms work unchanged on both kinds. The primitives check their
 * arguments and the owned handle, then call the system; a window also translates between its own
 * offsets and absolute ones. Neither kind stores a position: it lives in the handle, so each read,
 * write or seek moves it for whatever follows.
 */
#include "lib/file/File.h"

#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {

// Reports at the caller's source location and hands hr back, so a check can refuse in a single
// return statement. The report text is fixed; the code itself travels only in the return value.
HRESULT Fail(const CSourceLocation& where, HRESULT hr) {
    Report(where, ReportLevel::Error, "error");
    return hr;
}

// For use right after a system call has failed. If the last error does not translate to a failure
// code, E_FAIL takes its place, so a failed call can't come back to the caller as success.
HRESULT LastErrorHr() {
    const HRESULT hr = HResultFromLastError();
    return Failed(hr) ? hr : E_FAIL;
}

// Why a file the system opened is still unusable; empty where the code says it.
const char* FileRefusal(std::uint32_t win32) {
    switch (win32) {
        case os::ERROR_BAD_FILE_TYPE:
            return "(not a regular file)";
        case os::ERROR_FILE_TOO_LARGE:
            return "(too large)";
        default:
            return "";
    }
}

}  // namespace

// ---- IRFile / IRWFile -------------------------------------------------------

HRESULT IRFile::GetSize(std::uint32_t* size) {
    if (size == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    std::uint64_t v = 0;
    // The uint64_t pointer selects the pure virtual overload, which the concrete class supplies;
    // passing a 32-bit pointer here would call this method again.
    if (const HRESULT hr = GetSize(&v); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The limit is 2^31, not 2^32: 0x7FFFFFFF is returned and 0x80000000 is refused, so an
    // accepted size also fits a signed 32-bit integer. *size is left untouched on refusal.
    if (v >= 0x80000000u)
        return Fail(SRCLOC, E_OUTOFMEMORY);
    *size = static_cast<std::uint32_t>(v);
    return S_OK;
}

HRESULT IRFile::GetPosition(std::uint32_t* position) {
    if (position == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    std::uint64_t v = 0;
    if (const HRESULT hr = GetPosition(&v); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (v >= 0x80000000u)
        return Fail(SRCLOC, E_OUTOFMEMORY);
    *position = static_cast<std::uint32_t>(v);
    return S_OK;
}

// Lets callers pass a plain value; the address of the local parameter goes to the virtual form,
// which does the work.
HRESULT IRFile::Seek(std::int64_t offset, std::uint32_t origin) {
    const HRESULT hr = Seek(&offset, origin);
    if (Failed(hr))
        ReportHResultError(SRCLOC, hr);
    return hr;
}

HRESULT IRFile::ReadWithCrc(void* buffer, std::uint32_t count, std::uint16_t* crc) {
    if (crc == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = Read(buffer, count); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Runs only once the whole count has arrived, so a failed read leaves *crc as it was. The file
    // position may have moved all the same.
    Crc16Update(buffer, count, crc);
    return S_OK;
}

HRESULT IRFile::ReadAndHash(void* buffer, std::uint32_t count, CMD5* md5) {
    if (md5 == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = Read(buffer, count); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // By now the bytes are in the buffer and the position has advanced, so a refusal by the hash
    // does not undo the read.
    if (!md5->Update(buffer, count))
        return Fail(SRCLOC, E_FAIL);
    return S_OK;
}

// Rewinds, then hashes in pieces until the size taken at the start is used up. The position is not
// restored: after success it stands at the end of the content. Empty content skips the loop and
// yields the digest of zero bytes.
HRESULT IRFile::ComputeMD5(std::uint8_t digest[16]) {
    if (digest == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    // The typed zero matters: a bare 0 converts equally well to an integer and to a null pointer,
    // which would make the two Seek overloads ambiguous.
    HRESULT hr = Seek(std::int64_t{0}, os::kSeekBegin);
    // The 32-bit size makes content of 2^31 bytes or more fail with E_OUTOFMEMORY before anything
    // is hashed.
    std::uint32_t size = 0;
    if (Succeeded(hr))
        hr = GetSize(&size);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    CMD5 md5;
    md5.Init();
    std::uint8_t buffer[1024];
    while (size > 0) {
        // The last piece is cut to what is left, because Read treats a short read as a failure. A
        // size of 2500 gives pieces of 1024, 1024 and 452.
        const std::uint32_t n = size < sizeof buffer ? size : sizeof buffer;
        if (hr = ReadAndHash(buffer, n, &md5); Failed(hr)) {
            ReportHResultError(SRCLOC, hr);
            return hr;
        }
        size -= n;
    }
    if (!md5.GetDigest(digest))
        return Fail(SRCLOC, E_FAIL);
    return S_OK;
}

HRESULT IRWFile::WriteWithCrc(const void* bytes, std::uint32_t count, std::uint16_t* crc) {
    if (crc == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = Write(bytes, count); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // Folded after the write succeeds, so *crc covers just the bytes of complete writes.
    Crc16Update(bytes, count, crc);
    return S_OK;
}

HRESULT IRWFile::WriteAndHash(const void* bytes, std::uint32_t count, CMD5* md5) {
    if (md5 == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (const HRESULT hr = Write(bytes, count); Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    if (!md5->Update(bytes, count))
        return Fail(SRCLOC, E_FAIL);
    return S_OK;
}

// ---- raw handles -----------------------------------------------------------

HRESULT OpenFileHandle(os::FileHandle* out, const char* path, bool read, bool write, bool create) {
    if (out == nullptr || path == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    *out = os::kInvalidFile;
    std::uint32_t access = os::kAccessNone;
    std::uint32_t share = os::kShareNone;
    os::FileDisposition disposition = os::FileDisposition::OpenExisting;
    // Read-only access is the one case that shares the file and ignores create. In both writing
    // cases sharing stays off, and create decides between replacing the content and keeping what
    // is there.
    if (read && !write) {
        access = os::kAccessRead;
        share = os::kShareRead;
    } else if (write) {
        access = read ? os::kAccessReadWrite : os::kAccessWrite;
        disposition = create ? os::FileDisposition::CreateAlways : os::FileDisposition::OpenAlways;
    }
    const os::FileHandle h = os::CreateFile(path, access, share, disposition);
    if (h == os::kInvalidFile) {
        // Taken before the report is made, since later calls may replace the thread's last error.
        // The raw code picks the explanatory text, while hr is what the caller receives.
        const std::uint32_t err = os::GetLastError();
        const HRESULT hr = LastErrorHr();
        Report(SRCLOC, ReportLevel::Error, "error : hr=0x%08x, file=\"%s\" %s",
               static_cast<unsigned>(hr), path, FileRefusal(err));
        return hr;
    }
    *out = h;
    return S_OK;
}

HRESULT SeekFileHandle(os::FileHandle h, const std::int64_t* offset, std::uint32_t origin) {
    if (offset == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!os::SetFilePointer(h, *offset, origin, nullptr)) {
        const HRESULT hr = LastErrorHr();
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

HRESULT GetFilePosition64(os::FileHandle h, std::uint64_t* position) {
    if (position == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!os::GetFilePointer(h, position)) {
        const HRESULT hr = LastErrorHr();
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

HRESULT GetFileSize64(os::FileHandle h, std::uint64_t* size) {
    if (size == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!os::GetFileSize(h, size)) {
        const HRESULT hr = LastErrorHr();
        return ReportHr(hr, SRCLOC, ReportLevel::Error, "error");
    }
    return S_OK;
}

HRESULT GetRemainingSize(IRFile& file, std::uint64_t* remaining) {
    if (remaining == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    std::uint64_t size = 0;
    std::uint64_t position = 0;
    // Both values come from the same object, so for a window they are relative to the window: size
    // 100 at position 30 leaves 70. A position at or past the end gives 0 instead of wrapping
    // round in the unsigned subtraction.
    HRESULT hr = file.GetSize(&size);
    if (Succeeded(hr))
        hr = file.GetPosition(&position);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    *remaining = position < size ? size - position : 0;
    return S_OK;
}

// ---- CRWFile ---------------------------------------------------------------

CRWFile::CRWFile(os::FileHandle h) {
    // A constructor has no result to return, so a failure shows only in the report and in the
    // object staying closed; later operations then give E_HANDLE.
    if (const HRESULT hr = AttachHandle(h); Failed(hr))
        ReportHResultError(SRCLOC, hr);
}

CRWFile::~CRWFile() {
    (void)CRWFile::Close();  // never fails
}

HRESULT CRWFile::Open(const char* path, bool read, bool write, bool create) {
    (void)Close();  // never fails
    // Refused here because OpenFileHandle would accept this combination and open with no access
    // rights. The previous file is already closed at this point.
    if (!read && !write)
        return Fail(SRCLOC, E_INVALIDARG);
    return OpenFileHandle(handle_.Put(), path, read, write, create);
}

HRESULT CRWFile::AttachHandle(os::FileHandle h) {
    (void)Close();  // never fails
    if (h == os::kInvalidFile)
        return Fail(SRCLOC, E_INVALIDARG);
    // The object owns the duplicate alone; the caller keeps h and remains responsible for closing
    // it.
    const os::FileHandle dup = os::DuplicateFile(h);
    if (dup == os::kInvalidFile)
        return ReportHr(LastErrorHr(), SRCLOC, ReportLevel::Error, "error");
    handle_.Reset(dup);
    return S_OK;
}

HRESULT CRWFile::Close() {
    handle_.Reset();
    return S_OK;
}

HRESULT CRWFile::GetSize(std::uint64_t* size) {
    if (size == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    return GetFileSize64(handle_.Get(), size);
}

HRESULT CRWFile::GetPosition(std::uint64_t* position) {
    if (position == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    return GetFilePosition64(handle_.Get(), position);
}

HRESULT CRWFile::Seek(const std::int64_t* offset, std::uint32_t origin) {
    if (offset == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    if (!os::SetFilePointer(handle_.Get(), *offset, origin, nullptr))
        return ReportHr(LastErrorHr(), SRCLOC, ReportLevel::Error, "error");
    return S_OK;
}

HRESULT CRWFile::Read(void* buffer, std::uint32_t count) {
    if (buffer == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    std::uint32_t done = 0;
    // A system failure is returned without a report at this level; the CRC and MD5 wrappers add
    // one when they pass it on.
    if (!os::ReadFile(handle_.Get(), buffer, count, &done))
        return LastErrorHr();
    // The system call can succeed with fewer bytes at the end of the file. Asking for 10 with 4
    // left fails here, yet those 4 are already in the buffer and the position has moved past them.
    if (done != count)
        return Fail(SRCLOC, HR_HANDLE_EOF);
    return S_OK;
}

HRESULT CRWFile::Write(const void* bytes, std::uint32_t count) {
    if (bytes == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    std::uint32_t done = 0;
    if (!os::WriteFile(handle_.Get(), bytes, count, &done))
        return LastErrorHr();
    if (done != count)
        return Fail(SRCLOC, E_FAIL);
    return S_OK;
}

// ---- CPartialFile ----------------------------------------------------------

CPartialFile::~CPartialFile() {
    (void)CPartialFile::Close();  // never fails
}

// Everything is measured on h first, and the members are set only after the duplicate exists. A
// failure after the close therefore leaves an empty, closed window, whereas an invalid h returns
// earlier and keeps the old one.
HRESULT CPartialFile::Attach(os::FileHandle h, std::uint32_t size) {
    if (h == os::kInvalidFile)
        return Fail(SRCLOC, E_INVALIDARG);
    (void)Close();  // never fails
    std::uint64_t fileSize = 0;
    std::uint64_t position = 0;
    HRESULT hr = GetFileSize64(h, &fileSize);
    if (Succeeded(hr))
        hr = GetFilePosition64(h, &position);
    if (Failed(hr)) {
        ReportHResultError(SRCLOC, hr);
        return hr;
    }
    // The first test protects the subtraction from wrapping. In a file of 1000 bytes with the
    // position at 900, a size of 100 is accepted and 101 is refused.
    if (position > fileSize || fileSize - position < size)
        return Fail(SRCLOC, E_INVALIDARG);
    const os::FileHandle dup = os::DuplicateFile(h);
    if (dup == os::kInvalidFile)
        return ReportHr(LastErrorHr(), SRCLOC, ReportLevel::Error, "error");
    handle_.Reset(dup);
    // No seek follows, so the window relies on the duplicate standing where h stood, which is
    // window offset 0.
    start_ = position;
    size_ = size;
    return S_OK;
}

// Clears the bounds along with the handle, so GetStart gives 0 on a closed window.
HRESULT CPartialFile::Close() {
    handle_.Reset();
    start_ = 0;
    size_ = 0;
    return S_OK;
}

HRESULT CPartialFile::GetSize(std::uint64_t* size) {
    if (size == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    *size = size_;
    return S_OK;
}

// Answers from the stored size without going through the 64-bit form, but keeps the same 2^31
// limit. A larger window can be attached and still be refused here.
HRESULT CPartialFile::GetSize(std::uint32_t* size) {
    if (size == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    if (size_ >= 0x80000000u)
        return Fail(SRCLOC, E_OUTOFMEMORY);
    *size = size_;
    return S_OK;
}

HRESULT CPartialFile::GetPosition(std::uint64_t* position) {
    if (position == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    std::uint64_t absolute = 0;
    if (const HRESULT hr = GetFilePosition64(handle_.Get(), &absolute); Failed(hr))
        return hr;
    // The handle's pointer can be moved from outside through GetHandle, so it is checked against
    // both bounds. Standing exactly at the end is valid and gives size_.
    if (absolute < start_)
        return Fail(SRCLOC, HR_NEGATIVE_SEEK);
    if (absolute - start_ > size_)
        return Fail(SRCLOC, HR_HANDLE_EOF);
    *position = absolute - start_;
    return S_OK;
}

HRESULT CPartialFile::Seek(const std::int64_t* offset, std::uint32_t origin) {
    if (offset == nullptr)
        return Fail(SRCLOC, E_INVALIDARG);
    if (!handle_.Valid())
        return Fail(SRCLOC, E_HANDLE);
    std::int64_t base = 0;
    switch (origin) {
        case os::kSeekBegin:
            base = static_cast<std::int64_t>(start_);
            break;
        case os::kSeekCurrent: {
            // The absolute position is used rather than GetPosition, so a relative seek can still
            // bring back a pointer that has strayed outside the window.
            std::uint64_t absolute = 0;
            if (const HRESULT hr = GetFilePosition64(handle_.Get(), &absolute); Failed(hr))
                return hr;
            base = static_cast<std::int64_t>(absolute);
            break;
        }
        case os::kSeekEnd:
            base = static_cast<std::int64_t>(start_ + size_);
            break;
        default:
            return Fail(SRCLOC, E_INVALIDARG);
    }
    // Windows never exceed 2^32 bytes past a 63-bit start, so base + offset
    // only overflows for absurd offsets; those are past the end either way.
    const std::int64_t start = static_cast<std::int64_t>(start_);
    // Both bounds are expressed as offsets from base, so the limits are tested before *offset is
    // added to anything. With start 1000, size 100 and the pointer at 1040, a seek from the
    // current position accepts -40 to 60; from the end it accepts -100 to 0. Seeking exactly to
    // the end is allowed.
    if (*offset < start - base)
        return Fail(SRCLOC, HR_NEGATIVE_SEEK);
    if (*offset > start + static_cast<std::int64_t>(size_) - base)
        return Fail(SRCLOC, HR_HANDLE_EOF);
    const std::int64_t target = base + *offset;
    return SeekFileHandle(handle_.Get(), &target, os::kSeekBegin);
}

HRESULT CPartialFile::Read(void* buffer, std::uint32_t count) {
    if (buffer == nullptr)
        return E_INVALIDARG;
    if (!handle_.Valid())
        return E_HANDLE;
    std::uint64_t position = 0;
    // Also rejects a pointer outside the window, so position is at most size_ from here on and the
    // 64-bit sum below can't overflow.
    if (const HRESULT hr = GetPosition(&position); Failed(hr))
        return hr;
    // The whole request is refused before any byte is read, so the position stays put. This is
    // what keeps a reader from running on into the data behind the window.
    if (position + count > size_)
        return Fail(SRCLOC, HR_HANDLE_EOF);
    std::uint32_t done = 0;
    if (!os::ReadFile(handle_.Get(), buffer, count, &done))
        return ReportHr(LastErrorHr(), SRCLOC, ReportLevel::Error, "error");
    // The range was checked against the window, so a short count here is not the window's end and
    // gets E_FAIL instead of HR_HANDLE_EOF.
    if (done != count)
        return Fail(SRCLOC, E_FAIL);
    return S_OK;
}

}  // namespace talvenia::lib
