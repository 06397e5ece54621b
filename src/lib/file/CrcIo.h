#pragma once
// Reads and writes that fold the bytes they move into a running CRC-16
// (lib/hash/Crc16.h). A typical writer of a unit sets the running CRC to 0,
// writes every field with it, then writes the two bytes of StoreBigEndian16
// without it; a reader reads every field and the two stored bytes with it and
// accepts the unit when the running value is 0.
#include <cstdint>

#include "platform/os/File.h"

namespace talvenia::lib {

// Exactly count bytes from a raw handle. On failure: false after a report,
// the running CRC unchanged, and the thread's last error describing the
// cause (the system's, or ERROR_HANDLE_EOF for a short read).
bool ReadWithCrc(os::FileHandle h, void* buffer, std::uint32_t count, std::uint16_t* crc);
// The same for writing; a short write gives ERROR_WRITE_FAULT.
bool WriteWithCrc(os::FileHandle h, const void* bytes, std::uint32_t count, std::uint16_t* crc);

// One field of a record in a memory buffer.
struct SCrcField {
    void* address;
    std::uint32_t size;
};

// Copies size bytes from *cursor, folds them into *crc, advances the cursor
// and decreases *remaining (when given). Refuses, with a report, a null
// cursor or destination or a remaining count below size.
bool ReadFieldFromBuffer(const std::uint8_t** cursor, std::uint32_t* remaining, void* destination,
                         std::uint32_t size, std::uint16_t* crc);
bool ReadFieldsFromBuffer(const SCrcField* fields, std::uint32_t count, const std::uint8_t** cursor,
                          std::uint32_t* remaining, std::uint16_t* crc);
// The same towards the buffer; refusals are silent.
bool WriteFieldToBuffer(std::uint8_t** cursor, std::uint32_t* remaining, const void* source,
                        std::uint32_t size, std::uint16_t* crc);
bool WriteFieldsToBuffer(const SCrcField* fields, std::uint32_t count, std::uint8_t** cursor,
                         std::uint32_t* remaining, std::uint16_t* crc);

}  // namespace talvenia::lib
