#pragma once
// The variable parts of save data that are no table record: a run of
// fields under one CRC-16 that is stored low byte first. Every operation
// counts one step down; a failure throws the step number (negative), which
// the user catches, logs with SaveRecordFailed and turns into 0x8007049C.
#include <cstdint>

#include "lib/base/HResult.h"
#include "lib/base/SourceLocation.h"
#include "platform/os/File.h"

namespace talvenia::lib {

class CSaveRecordIo {
public:
    void Begin() {
        crc_ = 0;
        step_ = 0;
    }
    void Write(os::FileHandle h, const void* data, std::uint32_t size);
    void Read(os::FileHandle h, void* data, std::uint32_t size);
    template <class V>
    void WriteValue(os::FileHandle h, const V& value) {
        Write(h, &value, sizeof value);
    }
    template <class V>
    void ReadValue(os::FileHandle h, V& value) {
        Read(h, &value, sizeof value);
    }
    void WriteCrc(os::FileHandle h);
    void ReadCheckCrc(os::FileHandle h);

private:
    std::uint16_t crc_ = 0;
    std::int32_t step_ = 0;
};

// "error : param=0x%08X, (0n%d)" with the step; 0x8007049C.
HRESULT SaveRecordFailed(const CSourceLocation& where, std::int32_t step);

}  // namespace talvenia::lib
