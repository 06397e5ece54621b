#pragma once
// The frame of every chunk of the strategy map's save run, and the plain
// records the chunks carry:
//   tag (4 bytes in file order), u32 body size, body,
//   CRC-16 of the body alone, stored low byte first.
// Integers are little-endian; texts are zero-filled after their NUL.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lib/base/HResult.h"
#include "platform/os/File.h"

namespace talvenia::lib {
class IRFile;
class IRWFile;
}  // namespace talvenia::lib

namespace talvenia::game::slg {

constexpr std::uint32_t kFrameBytes = 10;  // tag, size and CRC around a body

// A chunk body being built or read.
class CSaveBody {
public:
    explicit CSaveBody(std::uint32_t size = 0) : bytes_(size, 0) {}
    std::uint8_t* Data() { return bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }
    void Resize(std::uint32_t size) { bytes_.assign(size, 0); }

    void PutU32(std::uint32_t at, std::uint32_t v);
    void PutI32(std::uint32_t at, std::int32_t v) { PutU32(at, static_cast<std::uint32_t>(v)); }
    void PutF32(std::uint32_t at, float v);
    // At most capacity bytes: a text that fills the field has no NUL.
    void PutText(std::uint32_t at, std::uint32_t capacity, const char* text);
    void PutBytes(std::uint32_t at, const void* from, std::uint32_t count);

    std::uint32_t U32(std::uint32_t at) const;
    std::int32_t I32(std::uint32_t at) const { return static_cast<std::int32_t>(U32(at)); }
    float F32(std::uint32_t at) const;
    // The field's text up to its NUL, or to its last byte when it has none.
    std::string Text(std::uint32_t at, std::uint32_t capacity) const;

private:
    std::vector<std::uint8_t> bytes_;
};

HRESULT SLGWriteSaveData_Common(lib::IRWFile* file, const char* tag, const void* body,
                                std::uint32_t size);
inline HRESULT SLGWriteSaveData_Common(lib::IRWFile* file, const char* tag, const CSaveBody& body) {
    return SLGWriteSaveData_Common(file, tag, body.Data(), body.Size());
}
// expected 0 takes the stored size, which must fit capacity; any size must
// fit the bytes left in the file. *got (when given) is the size read.
HRESULT SLGReadSaveData_Common(lib::IRFile* file, const char* tag, void* body,
                               std::uint32_t expected, std::uint32_t capacity,
                               std::uint32_t* got = nullptr);
// Reads a body of exactly body's size.
HRESULT ReadChunk(lib::IRFile* file, const char* tag, CSaveBody& body);

// Whether count items of at least itemBytes each fit in what is left.
HRESULT CheckCountFits(lib::IRFile* file, std::uint64_t count, std::uint64_t itemBytes);

// The records the game tables write through a handle, staged so that they
// reach the run's file at its position.
HRESULT WriteThroughHandle(lib::IRWFile* file, const std::function<HRESULT(os::FileHandle)>& write);
HRESULT ReadThroughHandle(lib::IRFile* file, const std::function<HRESULT(os::FileHandle)>& read);
// The same read straight from the run's own handle when the file is a whole
// file or a window of one (their position is the handle's), its small reads
// served a block of readAhead bytes at a time; with a block no larger than
// the smallest record a run of records reads each byte at most twice. Other
// files go through ReadThroughHandle. A record that runs past a window's end
// is damaged data.
HRESULT ReadInPlace(lib::IRFile* file, std::uint32_t readAhead,
                    const std::function<HRESULT(os::FileHandle)>& read);

}  // namespace talvenia::game::slg
