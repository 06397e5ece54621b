#pragma once
// The file interfaces every data reader is written against. IRFile reads
// (size, position, seek, exact reads, reads that feed a CRC-16 or an MD5);
// IRWFile adds writing. CRWFile is a whole file; CPartialFile is a window (a
// byte range) of a file, which is how an archive member reaches its reader,
// so a reader cannot tell a loose file from a member.
//
// Every operation returns an HRESULT and reports its own failure:
//   E_INVALIDARG      null argument, bad origin
//   E_HANDLE          the object is closed
//   E_OUTOFMEMORY     a size or position that does not fit the 32-bit form
//   HR_HANDLE_EOF     reading or seeking past the end
//   HR_NEGATIVE_SEEK  a position before a window's start
//   E_FAIL            a short read of a window, a short write, a refused MD5
//   other             HResultFromWin32 of the system error
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/hash/Md5.h"
#include "platform/os/File.h"

namespace talvenia::lib {

class IRFile {
public:
    virtual ~IRFile() = default;

    // Never fails: S_OK, also when nothing is open.
    virtual HRESULT Close() = 0;
    virtual HRESULT GetSize(std::uint64_t* size) = 0;
    // The 64-bit value when it is below 2^31, else E_OUTOFMEMORY.
    virtual HRESULT GetSize(std::uint32_t* size);
    virtual HRESULT GetPosition(std::uint64_t* position) = 0;
    virtual HRESULT GetPosition(std::uint32_t* position);
    // origin: os::kSeekBegin, kSeekCurrent or kSeekEnd.
    virtual HRESULT Seek(const std::int64_t* offset, std::uint32_t origin) = 0;
    virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin);
    // Reads exactly count bytes.
    virtual HRESULT Read(void* buffer, std::uint32_t count) = 0;
    // Read, then fold the bytes into *crc (unchanged on failure).
    virtual HRESULT ReadWithCrc(void* buffer, std::uint32_t count, std::uint16_t* crc);
    // Read, then feed the bytes to md5.
    virtual HRESULT ReadAndHash(void* buffer, std::uint32_t count, CMD5* md5);

    // MD5 of the whole content, read from the start.
    HRESULT ComputeMD5(std::uint8_t digest[16]);
};

class IRWFile : public IRFile {
public:
    // Writes exactly count bytes.
    virtual HRESULT Write(const void* bytes, std::uint32_t count) = 0;
    virtual HRESULT WriteWithCrc(const void* bytes, std::uint32_t count, std::uint16_t* crc);
    virtual HRESULT WriteAndHash(const void* bytes, std::uint32_t count, CMD5* md5);
};

// A whole file.
class CRWFile final : public IRWFile {
public:
    CRWFile() = default;
    // Constructs closed and attaches; a failure is reported and leaves it closed.
    explicit CRWFile(os::FileHandle h);
    ~CRWFile() override;
    CRWFile(const CRWFile&) = delete;
    CRWFile& operator=(const CRWFile&) = delete;

    // Closes, then opens path:
    //   read+write: no sharing, create always when create is set, else open always
    //   read only:  shared reading, open existing (create is ignored)
    //   write only: no sharing, create always when create is set, else open always
    //   neither:    E_INVALIDARG
    HRESULT Open(const char* path, bool read, bool write, bool create);
    // Closes, then owns a duplicate of h.
    HRESULT AttachHandle(os::FileHandle h);
    os::FileHandle GetHandle() const { return handle_.Get(); }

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
    os::ScopedHandle handle_;
};

// A window of a file. It keeps no position of its own: the position is the
// handle's file pointer, so raw reads from GetHandle() move it too.
class CPartialFile : public IRFile {
public:
    CPartialFile() = default;
    ~CPartialFile() override;
    CPartialFile(const CPartialFile&) = delete;
    CPartialFile& operator=(const CPartialFile&) = delete;

    // Closes, then owns a duplicate of h as a window that starts at h's
    // current position and is size bytes long (which must remain in the file).
    HRESULT Attach(os::FileHandle h, std::uint32_t size);
    os::FileHandle GetHandle() const { return handle_.Get(); }
    std::uint64_t GetStart() const { return start_; }

    using IRFile::GetPosition;
    using IRFile::GetSize;
    using IRFile::Seek;
    HRESULT Close() override;
    HRESULT GetSize(std::uint64_t* size) override;
    HRESULT GetSize(std::uint32_t* size) override;
    HRESULT GetPosition(std::uint64_t* position) override;
    HRESULT Seek(const std::int64_t* offset, std::uint32_t origin) override;
    HRESULT Read(void* buffer, std::uint32_t count) override;

private:
    os::ScopedHandle handle_;
    std::uint64_t start_ = 0;
    std::uint32_t size_ = 0;
};

// The window type callers put on the stack for an archive member.
class CArchiveReader : public CPartialFile {};

// Opens a raw handle with the modes of CRWFile::Open; reports the path on failure.
HRESULT OpenFileHandle(os::FileHandle* out, const char* path, bool read, bool write, bool create);
HRESULT SeekFileHandle(os::FileHandle h, const std::int64_t* offset, std::uint32_t origin);
HRESULT GetFilePosition64(os::FileHandle h, std::uint64_t* position);
HRESULT GetFileSize64(os::FileHandle h, std::uint64_t* size);

// Size minus position: the bytes a reader can still take from file, which
// bounds the counts and lengths it reads.
HRESULT GetRemainingSize(IRFile& file, std::uint64_t* remaining);

}  // namespace talvenia::lib
