/*
 * Writes and reads bare fields under a running CRC, then stores that CRC or compares it. Nothing
 * in the data marks the fields, so a reader has to repeat the writer's order and sizes.
 */
#include "lib/table/SaveRecordIo.h"

#include "lib/file/CrcIo.h"
#include "lib/report/Report.h"

namespace talvenia::lib {

void CSaveRecordIo::Write(os::FileHandle h, const void* data, std::uint32_t size) {
    --step_;
    if (!WriteWithCrc(h, data, size, &crc_))
        throw step_;
}

void CSaveRecordIo::Read(os::FileHandle h, void* data, std::uint32_t size) {
    --step_;
    if (!ReadWithCrc(h, data, size, &crc_))
        throw step_;
}

void CSaveRecordIo::WriteCrc(os::FileHandle h) {
    --step_;
    const std::uint8_t stored[2] = {static_cast<std::uint8_t>(crc_),
                                    static_cast<std::uint8_t>(crc_ >> 8)};
    // crc_ is not passed on, so storing the sum leaves it unchanged.
    if (!WriteWithCrc(h, stored, 2, nullptr))
        throw step_;
}

void CSaveRecordIo::ReadCheckCrc(os::FileHandle h) {
    --step_;
    std::uint8_t stored[2] = {};
    if (!ReadWithCrc(h, stored, 2, nullptr))
        throw step_;
    // The comparison is a step of its own: after two fields, -3 means the CRC could not be read
    // and -4 that it differs.
    --step_;
    if (static_cast<std::uint16_t>(stored[0] | (stored[1] << 8)) != crc_)
        throw step_;
}

HRESULT SaveRecordFailed(const CSourceLocation& where, std::int32_t step) {
    Report(where, ReportLevel::Error, "error : param=0x%08X, (0n%d)", static_cast<unsigned>(step),
           step);
    return HR_DAMAGED_DATA;
}

}  // namespace talvenia::lib
