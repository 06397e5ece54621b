/*
 * Moves bytes to and from files and memory buffers while carrying a running CRC-16. The file
 * functions share Transfer, which turns a failed or short transfer into a report and a last-error
 * code. The buffer functions advance a cursor and count down the remaining bytes, and the list
 * versions repeat this field by field. Passing the same crc through successive calls yields one
 * checksum over all their bytes.
 */
#include "lib/file/CrcIo.h"

#include <cstring>

#include "lib/file/ReadAhead.h"
#include "lib/hash/Crc16.h"
#include "lib/report/Report.h"
#include "platform/os/LastError.h"
#include "platform/os/Win32Error.h"

namespace talvenia::lib {

namespace {

// Shared by both directions: a failing system call is reported with its
// code; a short transfer without one is reported and given shortCode.
bool Transfer(bool ok, std::uint32_t done, std::uint32_t count, std::uint32_t shortCode) {
    if (ok && done == count)
        return true;
    // Fetched before any reporting, which could replace the last error. It is set again afterwards
    // for the caller.
    const std::uint32_t code = ok ? os::ERROR_SUCCESS : os::GetLastError();
    if (code != os::ERROR_SUCCESS) {
        ReportHResultError(SRCLOC, HResultFromWin32(code));
        os::SetLastError(code);
    } else {
        Report(SRCLOC, ReportLevel::Error, "error");
        os::SetLastError(shortCode);
    }
    return false;
}

}  // namespace

bool ReadWithCrc(os::FileHandle h, void* buffer, std::uint32_t count, std::uint16_t* crc) {
    std::uint32_t done = 0;
    const bool ok = ReadFromHandle(h, buffer, count, &done);
    if (!Transfer(ok, done, count, os::ERROR_HANDLE_EOF))
        return false;
    // The checksum advances only after a complete transfer, so a failed call leaves it as it was.
    if (crc)
        Crc16Update(buffer, count, crc);
    return true;
}

bool WriteWithCrc(os::FileHandle h, const void* bytes, std::uint32_t count, std::uint16_t* crc) {
    std::uint32_t done = 0;
    const bool ok = os::WriteFile(h, bytes, count, &done);
    if (!Transfer(ok, done, count, os::ERROR_WRITE_FAULT))
        return false;
    if (crc)
        Crc16Update(bytes, count, crc);
    return true;
}

// All tests come before the first change, so a failure leaves cursor, count, destination and
// checksum untouched. Reading 4 of 10 remaining bytes leaves 6. With a null remaining no length is
// checked, and the caller must know that size bytes are there.
bool ReadFieldFromBuffer(const std::uint8_t** cursor, std::uint32_t* remaining, void* destination,
                         std::uint32_t size, std::uint16_t* crc) {
    if (cursor == nullptr || *cursor == nullptr || destination == nullptr) {
        Report(SRCLOC, ReportLevel::Error, "error");
        return false;
    }
    if (remaining) {
        if (*remaining < size) {
            Report(SRCLOC, ReportLevel::Error, "error");
            return false;
        }
        *remaining -= size;
    }
    std::memcpy(destination, *cursor, size);
    if (crc)
        Crc16Update(destination, size, crc);
    *cursor += size;
    return true;
}

// Stops at the first field that fails. Earlier fields are already stored and counted, so the
// caller must discard the whole group.
bool ReadFieldsFromBuffer(const SCrcField* fields, std::uint32_t count, const std::uint8_t** cursor,
                          std::uint32_t* remaining, std::uint16_t* crc) {
    if (fields == nullptr && count > 0)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!ReadFieldFromBuffer(cursor, remaining, fields[i].address, fields[i].size, crc))
            return false;
    return true;
}

// Mirrors ReadFieldFromBuffer, but fails without a report.
bool WriteFieldToBuffer(std::uint8_t** cursor, std::uint32_t* remaining, const void* source,
                        std::uint32_t size, std::uint16_t* crc) {
    if (cursor == nullptr || *cursor == nullptr || source == nullptr)
        return false;
    if (remaining) {
        if (*remaining < size)
            return false;
        *remaining -= size;
    }
    if (crc)
        Crc16Update(source, size, crc);
    std::memcpy(*cursor, source, size);
    *cursor += size;
    return true;
}

// Fields are packed back to back in list order, so the same list given to ReadFieldsFromBuffer
// restores them.
bool WriteFieldsToBuffer(const SCrcField* fields, std::uint32_t count, std::uint8_t** cursor,
                         std::uint32_t* remaining, std::uint16_t* crc) {
    if (fields == nullptr && count > 0)
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!WriteFieldToBuffer(cursor, remaining, fields[i].address, fields[i].size, crc))
            return false;
    return true;
}

}  // namespace talvenia::lib
